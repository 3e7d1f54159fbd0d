// Logo packs imported into a library on a folder drive and on a FAT16 image drive: the
// packs people download, made here in every shape they come in, hostile ones too. Each
// case checks the sets the library gets (names, files, bytes), the list the user reads,
// the exit status, and that nothing but the new sets was written.
#include "core/ImageCheck.h"
#include "core/Organizer.h"
#include "core/PackImport.h"
#include "core/PackPicture.h"
#include "logotool/Conversion.h"
#include "platform/files/FileServices.h"
#include "tests/support/DiskImages.h"
#include "tests/support/DriveKinds.h"
#include "tests/support/LogoPacks.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TreeSnapshot.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using logopacks::file;
using logopacks::PackFile;

namespace {

// The trailing backslash is part of the value: code below appends "*.*" or a set's name straight
// to it. SetUp makes the same folder by its name without the backslash and hands this string to
// the organizer as ProgramDir.
const QString Library = "C:\\Bootcur\\";

// What the library holds: "Name: LOGO.SYS LOGOW.SYS" for each set, in the order Dir
// gives them, and the bytes of every picture by "Name/FILE".
struct LibraryContents {
    QStringList sets;
    // The keys join set and file with a forward slash, unlike drive paths, and keep the letter
    // case Dir gives. The checks use at(), which throws for a missing key, so they run only once
    // the list of sets has matched.
    std::map<QString, QByteArray> bytes;
};

// Walks the library two levels deep through the platform calls, so the same code reads a folder
// drive and an image drive. A set without files still shows up, as its name followed by a colon
// and a space.
LibraryContents libraryContents()
{
    LibraryContents contents;
    // The import has just written to the drive, so earlier listings are dropped before Dir is
    // asked again.
    platform::forgetFolderListings();
    for (const QString &set : platform::Dir(Library + "*.*", platform::AttributeDirectory)) {
        // Asking for directories also brings the two dot entries; left in, they would be listed as
        // sets, and ".." would read the drive's root.
        if (set == "." || set == "..")
            continue;
        // Hidden and system files are asked for as well, so a picture carrying those attributes
        // still counts as part of its set.
        const QStringList files = platform::Dir(Library + set + "\\*.*", platform::AttributeHidden | platform::AttributeSystem);
        contents.sets << set + ": " + files.join(' ');
        for (const QString &name : files) {
            QByteArray bytes;
            platform::readFile(Library + set + "\\" + name, &bytes);
            contents.bytes[set + "/" + name] = bytes;
        }
    }
    return contents;
}

// The packs of one case, as host files beside the machine.
class Packs {
public:
    // mkpath also makes missing parents and succeeds when the folder is already there.
    explicit Packs(const QString &folder) : m_folder(folder) { QDir().mkpath(folder); }
    // The name may hold folders, as in "Clouds/clouds/logo.sys"; they are made first. The result
    // is the host path that the import takes, not a path on drive C.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_folder + "/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The file closes when it goes out of scope, so the bytes are on the disk before the
        // caller hands the path to the import.
        out.write(bytes);
        return path;
    }
    QString folder() const { return m_folder; }

private:
    QString m_folder;
};

// Has the shape that ImportOptions::convert takes, so a case can plug the real converter into the
// import. The first animated colour travels in the options; a failure is told through the error
// string.
QByteArray converted(const QByteArray &picture, int first, QString *error)
{
    logotool::ConvertOptions options;
    options.animateFrom = first;
    return logotool::convertPictureFile(picture, options, error);
}

// A zip whose entry states a size far below what its data inflates to.
QByteArray lyingAboutItsSize(QByteArray zip, const QByteArray &name)
{
    // The name occurs in front of the entry's data and again in the central directory, so the
    // search goes on after a match. A local header has 30 bytes before the name with the unpacked
    // size at offset 22; a central one has 46 with the size at 24. The signature test keeps a
    // chance match from being patched. In the case below, 3,145,728 bytes are then stated as 100
    // in both places.
    for (qsizetype at = zip.indexOf(name); at >= 0; at = zip.indexOf(name, at + 1)) {
        if (at >= 30 && zip.mid(at - 30, 4) == "PK\x03\x04")
            qToLittleEndian<quint32>(100, zip.data() + at - 30 + 22);
        if (at >= 46 && zip.mid(at - 46, 4) == "PK\x01\x02")
            qToLittleEndian<quint32>(100, zip.data() + at - 46 + 24);
    }
    return zip;
}

// A row of the table, filled in member order by brace lists. Rows may stop early: exitStatus then
// stays 0 and check stays empty, which the test takes as nothing more to look at.
struct ImportCase {
    // Shown in the trace of a failure and hashed into the name of the case's pack folder, so keep
    // it different from the other rows' texts.
    const char *what;
    // The packs' host paths; empty when a tool to make them is missing.
    std::function<QStringList(Packs &)> packs;
    // Changes the import's options before it runs; nullptr leaves the defaults.
    std::function<void(core::ImportOptions &)> options;
    // Compared as a whole, order included, so a missing set, an extra one or an extra file in a
    // set fails the case. An empty list means that nothing may be made.
    QStringList sets;  // what the library holds afterwards
    // Looked for anywhere in the joined list, so lines not named here don't fail a case.
    QStringList lines; // what the list must say, each a part of a line
    // In the rows below it is 1 where something is refused and 0 where entries are only skipped,
    // even if no set is made.
    int exitStatus = 0;
    // Checks of the pictures' bytes.
    std::function<void(const LibraryContents &)> check;
};

// The bytes are returned plain; they become small only when an archive packs them.
QByteArray deflatedZeros(qsizetype size) { return QByteArray(size, '\0'); }

// Builds the table afresh on each call, so the rows share no state between tests. The expected
// names show the rule for sets: a set with LOGO.SYS alone ends in ".sls", one with more pictures
// has no ending.
std::vector<ImportCase> importCases()
{
    using namespace logopacks;
    std::vector<ImportCase> cases;
    // Prefixes group the files whatever their letter case and whether "-" or "_" follows, so
    // E1_LOGOS.SYS joins e1-logo.sys. Of the eight entries six go into sets of three, two and one
    // pictures; e4 has no start-up logo to stand on and the text file is no picture, which gives
    // the 2 skipped.
    cases.push_back({"a flat pack with prefixes and incomplete sets",
                     [](Packs &p) {
                         return QStringList{p.write("BJ collection.zip",
                                                    zipOf({file("e1-logo.sys", bootPicture(1)),
                                                           file("e1-logow.sys", bootPicture(2)),
                                                           file("E1_LOGOS.SYS", bootPicture(3)),
                                                           file("e2-logo.sys", bootPicture(4)),
                                                           file("e2-logos.sys", bootPicture(5)),
                                                           file("e3-logo.sys", bootPicture(6)),
                                                           file("e4-logow.sys", bootPicture(7)),
                                                           file("readme.txt", "Enjoy these logos!\r\n")}))};
                     },
                     nullptr,
                     {"BJ collection e1: LOGO.SYS LOGOS.SYS LOGOW.SYS", "BJ collection e2: LOGO.SYS LOGOS.SYS",
                      "BJ collection e3.sls: LOGO.SYS"},
                     {"skipped BJ collection.zip: e4-logow.sys: a waiting screen without a start-up logo",
                      "skipped BJ collection.zip: readme.txt: not a picture", "(animated 236-255; no LOGOW.SYS)",
                      "3 sets made, 0 already in the library, 2 entries skipped, 0 refused"},
                     0,
                     [](const LibraryContents &library) {
                         // Pictures that are already plain must arrive byte for byte.
                         EXPECT_EQ(library.bytes.at("BJ collection e1/LOGOS.SYS"), bootPicture(3));
                         EXPECT_EQ(library.bytes.at("BJ collection e3.sls/LOGO.SYS"), bootPicture(6));
                     }});
    // Bare names take the set's name from what holds them: e1.zip gives "e1". The inner folder
    // "clouds" repeats the outer name in another letter case, so the set is "Clouds" and not
    // "Clouds clouds". The loose file takes its name from its own prefix, and its .bmp picture is
    // stored as LOGO.SYS.
    cases.push_back({"one zip per logo, and a folder, and loose pictures",
                     [](Packs &p) {
                         const QString e1 = p.write("e1.zip", zipOf({file("LOGO.SYS", bootPicture(1)),
                                                                      file("LOGOW.SYS", bootPicture(2)),
                                                                      file("LOGOS.SYS", bootPicture(3))}));
                         const QString e2 = p.write("e2.zip", zipOf({file("logo.sys", bootPicture(4))}));
                         p.write("Clouds/clouds/logo.sys", bootPicture(5));
                         p.write("Clouds/clouds/logos.sys", bootPicture(6));
                         const QString loose = p.write("loose/sunset-logo.bmp", bootPicture(7));
                         return QStringList{e1, e2, p.folder() + "/Clouds", loose};
                     },
                     nullptr,
                     {"Clouds: LOGO.SYS LOGOS.SYS", "e1: LOGO.SYS LOGOS.SYS LOGOW.SYS", "e2.sls: LOGO.SYS",
                      "sunset.sls: LOGO.SYS"},
                     {"made \"e1\"", "made \"sunset.sls\"", "4 sets made"}});
    // One archive inside a pack is read, and both names go into the set's: Space.zip in Outer.zip
    // gives "Outer Space". In the tar, a bare logo.sys takes the name of its folder, "dir".
    cases.push_back({"a zip inside a zip, and 7z, cab, lzh and tar.gz packs",
                     [](Packs &p) {
                         QString missing;
                         const QByteArray inner = zipOf({file("logo.sys", bootPicture(1)), file("logow.sys", bootPicture(2)),
                                                         file("logos.sys", bootPicture(3))});
                         const QByteArray cab = cabOf({file("cab-logo.sys", bootPicture(5))}, &missing);
                         const QByteArray lzh = lzhOf({file("lzh-logo.sys", bootPicture(6))}, &missing);
                         // An empty result means that the tool for that format is not installed.
                         // The empty list makes the test record a failure and go on to the next
                         // case, so a missing tool is not passed over in silence.
                         if (cab.isEmpty() || lzh.isEmpty())
                             return QStringList();
                         return QStringList{p.write("Outer.zip", zipOf({file("Space.zip", inner)})),
                                            p.write("Seven.7z", sevenZipOf({file("logo.sys", bootPicture(4))})),
                                            p.write("Cabinet.cab", cab), p.write("Dos.lzh", lzh),
                                            p.write("Tarred.tar", tarOf({file("dir/logo.sys", bootPicture(7))}))};
                     },
                     nullptr,
                     {"Cabinet cab.sls: LOGO.SYS", "Dos lzh.sls: LOGO.SYS", "Outer Space: LOGO.SYS LOGOS.SYS LOGOW.SYS",
                      "Seven.sls: LOGO.SYS", "Tarred dir.sls: LOGO.SYS"},
                     {"5 sets made"},
                     0,
                     [](const LibraryContents &library) {
                         EXPECT_EQ(library.bytes.at("Outer Space/LOGOW.SYS"), bootPicture(2));
                         EXPECT_EQ(library.bytes.at("Seven.sls/LOGO.SYS"), bootPicture(4));
                     }});
    // These are made into the plain form rather than refused, and the list must name what was
    // changed in each.
    cases.push_back({"RLE, top-down and short-palette pictures are made plain",
                     [](Packs &p) {
                         return QStringList{p.write("Old.zip", zipOf({file("rle-logo.sys", runLengthPicture(1)),
                                                                     file("down-logo.sys", topDownPicture(2)),
                                                                     file("few-logo.sys", shortPalettePicture(3, 16))}))};
                     },
                     nullptr,
                     {"Old down.sls: LOGO.SYS", "Old few.sls: LOGO.SYS", "Old rle.sls: LOGO.SYS"},
                     {"LOGO.SYS RLE-8 decoded", "LOGO.SYS turned bottom-up", "LOGO.SYS palette filled to 256 entries"},
                     0,
                     [](const LibraryContents &library) {
                         // The builders given the same first number draw the same picture, so
                         // runLengthPicture(1) decoded must equal bootPicture(1) to the byte. That
                         // pins the header and padding the import writes as well as the pixels.
                         EXPECT_EQ(library.bytes.at("Old rle.sls/LOGO.SYS"), bootPicture(1));
                         EXPECT_EQ(library.bytes.at("Old down.sls/LOGO.SYS"), bootPicture(2));
                         // The 16 is the palette length given to shortPalettePicture; the expected
                         // picture is built with the same 16, so the filled-up entries are
                         // compared too.
                         EXPECT_EQ(library.bytes.at("Old few.sls/LOGO.SYS"), bootPicture(3, 236, 16));
                     }});
    // The pictures are cut before they are packed, so the zip itself is whole and the refusal
    // names the entry, not the pack. Both the plain and the run-length reader have to notice the
    // missing end.
    cases.push_back({"a picture cut short is refused",
                     [](Packs &p) {
                         return QStringList{p.write("Cut.zip", zipOf({file("cut-logo.sys", bootPicture(1).left(60000)),
                                                                     file("rle-logo.sys", runLengthPicture(2).left(9000))}))};
                     },
                     nullptr,
                     {},
                     {"refused Cut.zip: cut-logo.sys: the picture is cut short",
                      "refused Cut.zip: rle-logo.sys: the picture is cut short"},
                     1});
    // The bitmap is valid but of another size, so it is skipped and not refused: the exit status
    // stays 0 and the line tells the user which command would take it.
    cases.push_back({"a PC-98 picture without --convert is listed with the command",
                     [](Packs &p) {
                         return QStringList{p.write("Japan.zip", zipOf({file("pc98-logo.sys", testbitmaps::bitmap(640, 400, 4))}))};
                     },
                     nullptr,
                     {},
                     {"skipped Japan.zip: pc98-logo.sys: a bitmap of 640 x 400 x 16, not a boot picture: "
                      "`logotool import --convert` converts it"},
                     0});
    cases.push_back({"a PC-98 picture with --convert and --animate-from",
                     [](Packs &p) {
                         return QStringList{p.write("Japan.zip", zipOf({file("pc98-logo.sys", testbitmaps::bitmap(640, 400, 4)),
                                                                       file("pc98-logos.sys", testbitmaps::bitmap(640, 400, 4))}))};
                     },
                     [](core::ImportOptions &options) {
                         // Setting this function is what turns conversion on; the case before
                         // leaves it unset and gets the same bitmap skipped.
                         options.convert = converted;
                         options.animateFrom = 200;
                     },
                     {"Japan pc98: LOGO.SYS LOGOS.SYS"},
                     {"LOGO.SYS converted from a bitmap of 640 x 400 x 16", "animated 200-255"},
                     0,
                     [](const LibraryContents &library) {
                         const QByteArray &logo = library.bytes.at("Japan pc98/LOGO.SYS");
                         // checkPicture reads from a device, so the bytes are wrapped in a buffer
                         // that has to be opened first. The converted picture must pass the same
                         // check as a boot picture, and its animation must start at the 200 asked
                         // for.
                         QBuffer buffer;
                         buffer.setData(logo);
                         buffer.open(QIODevice::ReadOnly);
                         EXPECT_EQ(core::checkPicture(&buffer).verdict, core::ImageVerdict::Accepted);
                         EXPECT_EQ(core::firstAnimatedOf(logo), 200);
                     }});
    // The second argument of bootPicture is the first animated colour. Both ends, 0 and 256, are
    // told as no animation, while 240 gives 240-255; without the argument the pictures report
    // 236-255.
    cases.push_back({"animation lost, kept, and set for every start-up logo",
                     [](Packs &p) {
                         return QStringList{p.write("Paint.zip", zipOf({file("zero-logo.sys", bootPicture(1, 0)),
                                                                       file("full-logo.sys", bootPicture(2, 256)),
                                                                       file("kept-logo.sys", bootPicture(3, 240))}))};
                     },
                     nullptr,
                     {"Paint full.sls: LOGO.SYS", "Paint kept.sls: LOGO.SYS", "Paint zero.sls: LOGO.SYS"},
                     {"made \"Paint zero.sls\": LOGO.SYS only (no animation)",
                      "made \"Paint full.sls\": LOGO.SYS only (no animation)",
                      "made \"Paint kept.sls\": LOGO.SYS only (animated 240-255)"},
                     0,
                     [](const LibraryContents &library) {
                         // Without animateFrom the loss is only reported: the picture keeps its 0
                         // and its bytes.
                         EXPECT_EQ(library.bytes.at("Paint zero.sls/LOGO.SYS"), bootPicture(1, 0));
                     }});
    // The option reaches LOGO.SYS alone. The waiting screen in the same set starts with the same 0
    // and must come out unchanged.
    cases.push_back({"--animate-from sets every start-up logo's range",
                     [](Packs &p) {
                         return QStringList{p.write("Paint.zip", zipOf({file("zero-logo.sys", bootPicture(1, 0)),
                                                                       file("zero-logow.sys", bootPicture(2, 0))}))};
                     },
                     [](core::ImportOptions &options) { options.animateFrom = 100; },
                     {"Paint zero: LOGO.SYS LOGOW.SYS"},
                     {"animated 100-255"},
                     0,
                     [](const LibraryContents &library) {
                         EXPECT_EQ(core::firstAnimatedOf(library.bytes.at("Paint zero/LOGO.SYS")), 100);
                         EXPECT_EQ(library.bytes.at("Paint zero/LOGOW.SYS"), bootPicture(2, 0));
                     }});
    // Three ways to have two pictures for one place. For e1 the bytes are equal, so the .bmp is a
    // mere copy. For e2 they differ and the .sys is taken although the .bmp comes first in the
    // archive. The last two names differ only in letter case, and there the earlier entry is kept.
    cases.push_back({"byte-identical pictures count once; of two different ones the .sys wins",
                     [](Packs &p) {
                         return QStringList{p.write("Copies.zip", zipOf({file("e1-logo.sys", bootPicture(1)),
                                                                        file("e1-logo.bmp", bootPicture(1)),
                                                                        file("e2-logo.bmp", bootPicture(2)),
                                                                        file("e2-logo.sys", bootPicture(3)),
                                                                        file("logo.sys", bootPicture(4)),
                                                                        file("LOGO.SYS", bootPicture(5))}))};
                     },
                     nullptr,
                     {"Copies e1.sls: LOGO.SYS", "Copies e2.sls: LOGO.SYS", "Copies.sls: LOGO.SYS"},
                     {"skipped Copies.zip: e1-logo.bmp: the same picture as Copies.zip: e1-logo.sys",
                      "skipped Copies.zip: e2-logo.bmp: another start-up logo for this set: Copies.zip: e2-logo.sys is taken",
                      "skipped Copies.zip: LOGO.SYS: another start-up logo for this set: Copies.zip: logo.sys is taken"},
                     0,
                     [](const LibraryContents &library) {
                         EXPECT_EQ(library.bytes.at("Copies e2.sls/LOGO.SYS"), bootPicture(3));
                         EXPECT_EQ(library.bytes.at("Copies.sls/LOGO.SYS"), bootPicture(4));
                     }});
    // The entries hold good pictures, so only their names can keep them out. None is refused,
    // hence exit status 0 with nothing made.
    cases.push_back({"the skip list",
                     [](Packs &p) {
                         return QStringList{p.write("Skip.zip", zipOf({file("LOGO1ST.SYS", bootPicture(1)),
                                                                      file("nlogo2.sys", bootPicture(2)),
                                                                      file("sulogo.sys", bootPicture(3)),
                                                                      file("logo0.sys", bootPicture(4)),
                                                                      file("LOGOS0.SYS", bootPicture(5)),
                                                                      file("logo.sys.bak", bootPicture(6)),
                                                                      file("logow.old", bootPicture(7))}))};
                     },
                     nullptr,
                     {},
                     {"skipped Skip.zip: LOGO1ST.SYS: on the skip list", "skipped Skip.zip: nlogo2.sys: on the skip list",
                      "skipped Skip.zip: sulogo.sys: on the skip list", "skipped Skip.zip: logo0.sys: on the skip list",
                      "skipped Skip.zip: LOGOS0.SYS: on the skip list", "skipped Skip.zip: logo.sys.bak: a backup copy",
                      "skipped Skip.zip: logow.old: a backup copy", "0 sets made, 0 already in the library, 7 entries skipped"},
                     0});
    // The refusal is for the single entry: the good picture after the four bad names is still made
    // into a set. Its folder "fine" is not in the set's name, because the file has a prefix of its
    // own.
    cases.push_back({"names outside the archive",
                     [](Packs &p) {
                         return QStringList{p.write("Evil.zip", zipOf({file("..\\..\\evil-logo.sys", bootPicture(1)),
                                                                      file("../../evil-logow.sys", bootPicture(2)),
                                                                      file("/etc/evil-logos.sys", bootPicture(3)),
                                                                      file("C:\\WINDOWS\\LOGO.SYS", bootPicture(4)),
                                                                      file("fine/good-logo.sys", bootPicture(5))}))};
                     },
                     nullptr,
                     {"Evil good.sls: LOGO.SYS"},
                     // A zip's backslashes are slashes to the reader.
                     {"refused Evil.zip: ../../evil-logo.sys: its name climbs out of the archive",
                      "refused Evil.zip: ../../evil-logow.sys: its name climbs out of the archive",
                      "refused Evil.zip: /etc/evil-logos.sys: its name is absolute",
                      "refused Evil.zip: C:/WINDOWS/LOGO.SYS: its name is absolute"},
                     1});
    // The names are those of proper pictures, so it is the kind of the entry that gets them
    // refused. The link is tried in both formats, since zip and tar record it in different ways;
    // the device is in the tar alone.
    cases.push_back({"links and devices",
                     [](Packs &p) {
                         PackFile link{"logo.sys", {}, PackFile::Kind::Link, "/etc/passwd"};
                         PackFile device{"logow.sys", {}, PackFile::Kind::Device};
                         return QStringList{p.write("Links.zip", zipOf({link})), p.write("Links.tar", tarOf({link, device}))};
                     },
                     nullptr,
                     {},
                     {"refused Links.zip: logo.sys: a link, not a file", "refused Links.tar: logo.sys: a link, not a file",
                      "refused Links.tar: logow.sys: a device or special file"},
                     1});
    // 70 MiB of zeros passes the limit of 64 MiB for the whole pack. Reading ends there, so e2
    // after it gives no set, while e1 before it is kept although the exit status is 1.
    cases.push_back({"a zip bomb stops the pack; what came before it is made",
                     [](Packs &p) {
                         return QStringList{p.write("Bomb.zip", zipOf({file("e1-logo.sys", bootPicture(1)),
                                                                      file("bomb.bin", deflatedZeros(70 * 1024 * 1024)),
                                                                      file("e2-logo.sys", bootPicture(2))}))};
                     },
                     nullptr,
                     {"Bomb e1.sls: LOGO.SYS"},
                     {"refused Bomb.zip: bomb.bin: the pack holds more than 64 MiB: the pack was read no further"},
                     1});
    // The good picture lies three archives deep: 42.zip, 0.zip, a.zip. One archive inside the pack
    // is allowed, as the "Outer Space" case shows, and the second is not opened. A refusal in
    // 0.zip must not end the reading, so the list has to name one in 1.zip too.
    cases.push_back({"nesting of the 42.zip kind",
                     [](Packs &p) {
                         const QByteArray deepest = zipOf({file("logo.sys", bootPicture(1))});
                         const QByteArray middle = zipOf({file("a.zip", deepest), file("b.zip", deepest)});
                         return QStringList{p.write("42.zip", zipOf({file("0.zip", middle), file("1.zip", middle)}))};
                     },
                     nullptr,
                     {},
                     {"refused 42.zip: 0.zip: a.zip: an archive inside an archive inside the pack",
                      "refused 42.zip: 1.zip: b.zip: an archive inside an archive inside the pack"},
                     1});
    // The expected text stops after the entry's name, so the case holds whichever reason is given,
    // so long as the entry is listed, no set is made and the exit status is 1.
    cases.push_back({"an entry that lies about its size",
                     [](Packs &p) {
                         return QStringList{p.write(
                             "Liar.zip", lyingAboutItsSize(zipOf({file("big-logo.sys", deflatedZeros(3 * 1024 * 1024))}),
                                                           "big-logo.sys"))};
                     },
                     nullptr,
                     {},
                     {"Liar.zip: big-logo.sys: "},
                     1});
    cases.push_back({"a truncated archive and an encrypted entry",
                     [](Packs &p) {
                         QByteArray cut = zipOf({file("e1-logo.sys", bootPicture(1)), file("e2-logo.sys", bootPicture(2)),
                                                 file("e3-logo.sys", bootPicture(3))});
                         // Half the file is gone, and with it the central directory, which a zip
                         // keeps at its end. The first entry is still complete and has to give its
                         // set; the other two must not.
                         cut.truncate(cut.size() / 2);
                         PackFile locked = file("e4-logo.sys", bootPicture(4));
                         locked.encrypted = true;
                         // Both packs go through one import, so this also shows that a damaged
                         // pack doesn't keep the next from being read.
                         return QStringList{p.write("Cut.zip", cut), p.write("Locked.zip", zipOf({locked}))};
                     },
                     nullptr,
                     {"Cut e1.sls: LOGO.SYS"},
                     {"refused Cut.zip", "damaged or cut short", "refused Locked.zip: e4-logo.sys: encrypted"},
                     1});
    cases.push_back({"CP437 names, box characters and all, and a UTF-8 one",
                     [](Packs &p) {
                         // The flag marks the name as UTF-8. The other names are taken as CP437,
                         // where the byte 82 is é, so "caf\x82" becomes "café". Box characters
                         // turn into underscores in a set's name but are shown as they are in the
                         // list.
                         PackFile utf8 = file("Ñandú-logo.sys", bootPicture(3));
                         utf8.utf8 = true;
                         return QStringList{p.write("Dos.zip", zipOf({file("\xc9\xcd\xbb-logo.sys", bootPicture(1)),
                                                                     file("caf\x82-logo.sys", bootPicture(2)), utf8,
                                                                     file("\xb0\xb1\xb2 read me.txt", "")}))};
                     },
                     nullptr,
                     {"Dos ___.sls: LOGO.SYS", "Dos café.sls: LOGO.SYS", "Dos Ñandú.sls: LOGO.SYS"},
                     {"skipped Dos.zip: ░▒▓ read me.txt: not a picture", "made \"Dos café.sls\""},
                     0});
    return cases;
}

class PackImport : public ::testing::TestWithParam<DriveKind> {
protected:
    // A failed ASSERT here keeps the test body from running; TearDown is still called.
    void SetUp() override
    {
        ASSERT_NE(machine.open(GetParam()), nullptr) << machine.problem().toStdString();
        ASSERT_TRUE(platform::MkDir("C:\\Bootcur").ok());
        // The organizer is shared by the whole program, so it is reset before its ProgramDir is
        // pointed at the library; otherwise a setting from an earlier test would carry over.
        core::organizer() = core::Organizer{};
        core::organizer().ProgramDir = Library;
    }
    void TearDown() override
    {
        // An offset of 0 or more means a drive kept in an image. Its file system is checked after
        // each test, so damage that the listings don't show still fails the test. A folder drive
        // has a negative offset and nothing to check.
        if (GetParam().volumeOffset >= 0) {
            EXPECT_EQ(diskimages::fsckProblems(machine.medium(), GetParam().volumeOffset), "");
        }
    }
    // The options start from their defaults on each call, so what one case sets doesn't reach the
    // next. An empty function counts as no tweak.
    core::ImportReport import(const QStringList &packs, const std::function<void(core::ImportOptions &)> &tweak = nullptr)
    {
        core::ImportOptions options;
        if (tweak)
            tweak(options);
        return core::importHostPacks(packs, options);
    }
    // Every entry of drive C but the library's sets, as it stands.
    QStringList outsideTheSets()
    {
        // Lists names only, of three folders and not below them. The library is one of the three,
        // so the caller has to take the new sets out of the result before comparing.
        platform::forgetFolderListings();
        QStringList entries;
        const unsigned every = platform::AttributeDirectory | platform::AttributeHidden | platform::AttributeSystem;
        for (const QString &folder : {QString("C:\\"), QString("C:\\WINDOWS\\"), Library})
            for (const QString &name : platform::Dir(folder + "*.*", every))
                entries << folder + name;
        return entries;
    }

    DriveMachine machine;
};

} // namespace

// Runs the whole table on one drive, in order: empty the library, write the packs, note the state,
// import, compare. Most comparisons are EXPECTs, so one failing case doesn't hide the results of
// the rest.
TEST_P(PackImport, EachPackGivesItsSetsAndItsList)
{
    for (const ImportCase &c : importCases()) {
        SCOPED_TRACE(c.what);
        // A library of its own for each case, emptied of the one before.
        for (const QString &set : platform::Dir(Library + "*.*", platform::AttributeDirectory)) {
            // Without this, the Kill below would also be given "..", which is the root of the
            // drive.
            if (set == "." || set == "..")
                continue;
            platform::Kill(Library + set + "\\*.*");
            // The folder has to be empty to be removed, hence the Kill before it. A set left
            // behind would falsify the later cases, so a failure here ends the test.
            ASSERT_TRUE(platform::RmDir(Library + set).ok()) << set.toStdString();
        }
        // The description is free text, so its hash serves as the folder's name. The folder is
        // inside the machine's own, which is why the packs must be written before the snapshot
        // below is taken.
        Packs packs(machine.test().hostPath(QString("packs/%1").arg(qHash(QString(c.what)))));
        const QStringList paths = c.packs(packs);
        if (paths.isEmpty()) {
            ADD_FAILURE() << "a tool that makes packs is missing (gcab, lha, python3)";
            continue;
        }
        const QStringList before = outsideTheSets();
        const TreeSnapshot host = TreeSnapshot::of(machine.test().folder());
        const core::ImportReport report = import(paths, c.options);
        const QString list = report.lines.join('\n');
        EXPECT_EQ(report.exitStatus(), c.exitStatus) << list.toStdString();
        const LibraryContents library = libraryContents();
        EXPECT_EQ(library.sets.join('\n').toStdString(), c.sets.join('\n').toStdString()) << list.toStdString();
        for (const QString &line : c.lines)
            EXPECT_TRUE(list.contains(line)) << "no line holds: " << line.toStdString() << "\n" << list.toStdString();
        // HasFailure looks at the whole test so far, not just this case. It keeps a check from
        // looking up pictures that are not there, and it also passes over the checks of the cases
        // after a failure.
        if (c.check && !testing::Test::HasFailure())
            c.check(library);
        // Nothing but the new sets: every other entry of the drive and of the machine's
        // folder is as it was, and no work folder is left.
        QStringList after = outsideTheSets();
        // Cuts the entry back to the set's name: "e2.sls: LOGO.SYS" gives "e2.sls".
        for (const QString &set : library.sets)
            after.removeAll(Library + set.section(": ", 0, 0));
        EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString());
        // Only a folder drive has its files on the host one by one, where a snapshot can tell them
        // apart.
        if (GetParam().volumeOffset < 0) {
            QStringList changed = TreeSnapshot::of(machine.test().folder()).differencesFrom(host);
            // Keeps the changes that are not expected. Dropped are those to the library folder
            // itself and to what lies in it, unless the name there starts with "~":
            // "C/Bootcur/e1/LOGO.SYS" goes, while "C/Bootcur/~work" would stay and fail the case.
            changed = changed.filter(QRegularExpression("^(?!C/Bootcur(: |/[^/~][^/]*))"));
            EXPECT_EQ(changed.join('\n').toStdString(), "");
        }
    }
}

// A pack imported twice gives no second copy of its sets, and says which set holds each;
// a set of a clashing name, in any letter case, gets the next free number and the one in
// the library stays as it was.
TEST_P(PackImport, AgainFindsItsSetsAndClashingNamesGetNumbers)
{
    using namespace logopacks;
    Packs packs(machine.test().hostPath("packs"));
    const QString pack = packs.write("Pack.zip", zipOf({file("e1-logo.sys", bootPicture(1)), file("e1-logos.sys", bootPicture(2)),
                                                        file("e2-logo.sys", bootPicture(3))}));
    // The name clashes in another letter case and the set holds a different picture, so it can be
    // neither reused nor written over. The second folder is empty: the name alone is enough for a
    // clash.
    ASSERT_TRUE(platform::MkDir(Library + "PACK E1").ok());
    ASSERT_TRUE(platform::writeFileReplacing(Library + "PACK E1\\LOGO.SYS", bootPicture(9)).ok());
    ASSERT_TRUE(platform::MkDir(Library + "pack e2.sls").ok());

    core::ImportReport first = import({pack});
    EXPECT_EQ(first.exitStatus(), 0);
    // This contains is asked of a list, so the whole line must match, not a part of it as in the
    // table. For a single picture the number goes before the ending: "Pack e2 (2).sls".
    EXPECT_TRUE(first.lines.contains("made \"Pack e1 (2)\": LOGO.SYS, LOGOS.SYS (animated 236-255; no LOGOW.SYS)"))
        << first.lines.join('\n').toStdString();
    EXPECT_TRUE(first.lines.contains("made \"Pack e2 (2).sls\": LOGO.SYS only (animated 236-255)"))
        << first.lines.join('\n').toStdString();
    LibraryContents library = libraryContents();
    EXPECT_EQ(library.bytes.at("PACK E1/LOGO.SYS"), bootPicture(9));

    const core::ImportReport again = import({pack});
    EXPECT_EQ(again.exitStatus(), 0);
    EXPECT_EQ(again.made, 0);
    EXPECT_EQ(again.alreadyThere, 2);
    // The second run finds the set by its pictures, not by its name: "Pack e1" is the name the
    // pack would give, but the pictures are in "Pack e1 (2)".
    EXPECT_TRUE(again.lines.contains("already in the library: \"Pack e1 (2)\" holds the pictures of Pack.zip: e1-logo.sys"))
        << again.lines.join('\n').toStdString();
    EXPECT_EQ(libraryContents().sets, library.sets);
}

// The limits stand on what is read, not on what the archive says: 100,000 empty entries
// stop at the 10,000th with the sets before them made.
TEST_P(PackImport, ManyEntriesStopAtTheLimit)
{
    using namespace logopacks;
    std::vector<PackFile> files{file("e1-logo.sys", bootPicture(1))};
    // The entry named n is number n + 2 in the archive, since e1-logo.sys is the first and "0" the
    // second. So "9999" is entry 10,001, the first one over the limit, and the one the refusal
    // below must name.
    for (int i = 0; i < 100000; ++i)
        files.push_back(file(QByteArray::number(i), {}));
    // Far behind the limit, so a set from it would show that reading went on.
    files.push_back(file("e2-logo.sys", bootPicture(2)));
    Packs packs(machine.test().hostPath("packs"));
    const QString pack = packs.write("Many.zip", zipOf(files));
    const core::ImportReport report = import({pack});
    EXPECT_EQ(report.exitStatus(), 1);
    EXPECT_EQ(libraryContents().sets, QStringList{"Many e1.sls: LOGO.SYS"});
    // The list can be thousands of lines long here, so a failure prints only its last three.
    EXPECT_TRUE(report.lines.join('\n').contains("refused Many.zip: 9999: the pack has more than 10000 entries"))
        << report.lines.mid(report.lines.size() - 3).join('\n').toStdString();
}

// Keeps two of the drive kinds, one of each sort: a plain folder and a FAT16 volume in an image.
// They are picked by name, and the same name becomes the test's suffix, where googletest allows
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drives, PackImport, ::testing::ValuesIn([] {
                             std::vector<DriveKind> kinds;
                             for (const DriveKind &kind : driveKinds())
                                 if (QString(kind.name) == "Folder" || QString(kind.name) == "PartitionedFat16")
                                     kinds.push_back(kind);
                             return kinds;
                         }()),
                         [](const ::testing::TestParamInfo<DriveKind> &info) { return std::string(info.param.name); });
