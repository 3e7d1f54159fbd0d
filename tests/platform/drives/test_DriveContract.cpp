// What every kind of drive promises the services, proven over each kind: the same
// calls, the same results, the same errno for each failure.
#include "platform/drives/Drive.h"
#include "platform/drives/MachineDrives.h"
#include "platform/files/FileServices.h"
#include "tests/support/DiskImages.h"
#include "tests/support/DriveKinds.h"

#include <QSet>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace platform;

namespace {

// Makes a source that hands out the bytes in pieces of at most `room`, returning 0 each time.
// "deep" asked with room for 4096 gives 4 bytes, then 0, and that zero count with a zero result is
// how the end is told.
ByteSource bytesOf(const QByteArray &bytes)
{
    // The count sits behind a shared pointer because the lambda's own captures are const, and
    // because copies of the source must go on from one position. A source therefore runs through
    // its bytes once; a second read needs a new one.
    auto given = std::make_shared<qint64>(0);
    return [bytes, given](char *buffer, qint64 room, qint64 *got) {
        *got = qMin(room, qint64(bytes.size()) - *given);
        std::memcpy(buffer, bytes.constData() + *given, size_t(*got));
        *given += *got;
        return 0;
    };
}

// Gives some bytes, then fails as a full disk would.
ByteSource failingAfter(const QByteArray &bytes, int error)
{
    // Shared for the same reason as the count in bytesOf: every copy of the source must know that
    // the one good piece has been given.
    auto done = std::make_shared<bool>(false);
    return [bytes, done, error](char *buffer, qint64 room, qint64 *got) {
        // The error comes on the second call, not the first, so the drive has already accepted
        // data when it fails. Whatever did not fit in the first call's room is not given later.
        if (*done) {
            *got = 0;
            return error;
        }
        *done = true;
        *got = qMin(room, qint64(bytes.size()));
        std::memcpy(buffer, bytes.constData(), size_t(*got));
        return 0;
    };
}

// Reads a file to its end through openForReading. Only the result of the open goes to `error`;
// when the open fails the returned bytes are empty.
QByteArray readAll(Drive &drive, const QString &path, int *error = nullptr)
{
    ByteSource source;
    unsigned permissions = 0;
    const int opened = drive.openForReading(path, &source, &permissions);
    if (error)
        *error = opened;
    QByteArray all;
    char piece[4096];
    // `got` starts at 1 merely to enter the loop. After that a zero count ends it, and so does a
    // failing source, which leaves the bytes gathered up to then.
    for (qint64 got = 1; opened == 0 && got > 0;) {
        if (source(piece, sizeof piece, &got) != 0)
            break;
        all.append(piece, got);
    }
    return all;
}

// Each case gets a fresh fixture, and with it a machine and a layout of its own, so a case may
// change or remove anything without touching the next. The parameter says which kind of drive is
// opened and which optional promises hold for it.
class DriveContract : public ::testing::TestWithParam<DriveKind> {
protected:
    void SetUp() override
    {
        // The hook is optional, so it is tested before it is called. A reason that is not empty
        // skips the case: SetUp returns here with `drive` still null and the body does not run.
        if (GetParam().unavailable) {
            if (const QString why = GetParam().unavailable(); !why.isEmpty())
                GTEST_SKIP() << why.toStdString();
        }
        drive = machine.open(GetParam());
        ASSERT_NE(drive, nullptr) << machine.problem().toStdString();
        // The layout every case starts from, made through the drive itself.
        ASSERT_EQ(drive->makeFolder("Folder"), 0);
        // Parents come before children, since making a folder in a missing one is ENOENT. A fatal
        // failure in any of these steps keeps the case from running on half a layout.
        ASSERT_EQ(drive->makeFolder("Folder/Inner"), 0);
        ASSERT_EQ(drive->makeFolder("Empty"), 0);
        ASSERT_EQ(write("LOGO.SYS", "start-up picture"), 0);
        ASSERT_EQ(write("Folder/Long File Name.bmp", "long named"), 0);
        ASSERT_EQ(write("Folder/Inner/deep.txt", "deep"), 0);
    }

    // Whatever a case wrote, the volume stays one that fsck finds clean.
    void TearDown() override
    {
        // A negative offset means there is no volume to check. Zero is a real offset, a volume
        // that starts where the medium starts.
        if (GetParam().volumeOffset >= 0) {
            EXPECT_EQ(diskimages::fsckProblems(machine.medium(), GetParam().volumeOffset), "");
        }
        // GoogleTest calls TearDown even after a skip or a failed SetUp, so the null test keeps
        // this check away from a drive that was never opened.
        if (GetParam().closedProblems && drive != nullptr) {
            EXPECT_EQ(GetParam().closedProblems(machine), "");
        }
    }

    // Replaces or creates a file through the drive and gives back the drive's errno, 0 for
    // success.
    int write(const QString &path, const QByteArray &bytes, ReplaceOptions options = {})
    {
        // Plain writes get the archive attribute, which the cases then expect to find. With
        // keepExisting the zero stays, so that the file's own attributes decide. A case that wants
        // a new file with no attributes has to call replaceFile itself.
        if (options.attributes == 0 && !options.keepExisting)
            options.attributes = AttributeArchive;
        return drive->replaceFile(path, bytesOf(bytes), options);
    }

    // The names in a folder, sorted, because the order in which a drive lists them is not part of
    // the contract.
    QStringList names(const QString &folder)
    {
        std::vector<DriveEntry> entries;
        // An ASSERT would need a function returning void, so a failed listing is recorded here and
        // the case carries on with whatever was listed.
        EXPECT_EQ(drive->list(folder, &entries), 0) << folder.toStdString();
        QStringList all;
        for (const DriveEntry &entry : entries)
            all.append(entry.name);
        // The sort heeds letter case and puts capitals first: "LOGO COPY.SYS" comes before "Long
        // File Name.bmp", and that before "lower.sys". Expected lists must be written in this
        // order.
        all.sort();
        return all;
    }

    // Looks up one path; a failure is recorded against the case and a default entry comes back.
    DriveEntry entryOf(const QString &path)
    {
        DriveEntry found;
        EXPECT_EQ(drive->entry(path, &found), 0) << path.toStdString();
        return found;
    }

    DriveMachine machine;
    // Set by machine.open in SetUp and not deleted by the fixture. It stays null when the kind is
    // unavailable or could not be opened.
    Drive *drive = nullptr;
};

TEST_P(DriveContract, ListsFilesAndFoldersWithTheirAttributesAndSizes)
{
    std::vector<DriveEntry> entries;
    ASSERT_EQ(drive->list("Folder", &entries), 0);
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    std::sort(entries.begin(), entries.end(), [](auto &a, auto &b) { return a.name < b.name; });
    EXPECT_EQ(entries[0].name, "Inner");
    EXPECT_TRUE(entries[0].folder);
    // Only the directory bit is compared, which leaves a drive free to report others on a folder.
    // The file below must match exactly.
    EXPECT_EQ(entries[0].attributes & AttributeDirectory, unsigned(AttributeDirectory));
    EXPECT_EQ(entries[1].name, "Long File Name.bmp");
    EXPECT_FALSE(entries[1].folder);
    EXPECT_EQ(entries[1].size, 10);
    EXPECT_EQ(entries[1].attributes, unsigned(AttributeArchive));
    // The empty path is the root of the drive.
    EXPECT_EQ(names(""), QStringList({"Empty", "Folder", "LOGO.SYS"}));
    // An empty folder lists nothing at all, so entries such as "." and ".." must not show through.
    EXPECT_TRUE(names("Empty").isEmpty());
}

TEST_P(DriveContract, GivesBothNamesWhereTheDriveKeepsAliases)
{
    const DriveEntry entry = entryOf("Folder/Long File Name.bmp");
    EXPECT_EQ(entry.name, "Long File Name.bmp");
    if (GetParam().keepsShortNames) {
        // The alias is the first six characters in capitals with the spaces dropped, then ~1 and
        // the extension. A name that already fits eight and three in capitals is its own alias.
        EXPECT_EQ(entry.shortName, "LONGFI~1.BMP");
        EXPECT_EQ(entryOf("LOGO.SYS").shortName, "LOGO.SYS");
    } else {
        EXPECT_EQ(entry.shortName, "");
    }
}

TEST_P(DriveContract, LooksUpOneEntryAndTheRoot)
{
    const DriveEntry root = entryOf("");
    EXPECT_TRUE(root.folder);
    const DriveEntry inner = entryOf("Folder/Inner");
    EXPECT_TRUE(inner.folder);
    EXPECT_EQ(inner.name, "Inner");
    EXPECT_EQ(entryOf("Folder/Inner/deep.txt").size, 4);

    DriveEntry none;
    // A missing last part and a missing folder on the way give the same errno.
    EXPECT_EQ(drive->entry("Folder/missing.txt", &none), ENOENT);
    EXPECT_EQ(drive->entry("Nowhere/deep.txt", &none), ENOENT);
    // A drive blind to letter case says it cannot tell spellings apart.
    const int exact = drive->exactEntry("Folder", "Long File Name.bmp", &none);
    EXPECT_EQ(exact, GetParam().caseBlind ? ENOSYS : 0);
}

TEST_P(DriveContract, ReadsBytesAtAnOffsetAndNeverMoreThanAsked)
{
    char buffer[32] = {};
    qint64 read = -1;
    // In "start-up picture" offset 6 is the "u", so three bytes are "up " with the space. Offset 9
    // leaves 7 of the 16 bytes, fewer than the 32 asked for, and that short read is still a
    // success.
    ASSERT_EQ(drive->readBytes("LOGO.SYS", 6, buffer, 3, &read), 0);
    EXPECT_EQ(QByteArray(buffer, int(read)), "up ");
    ASSERT_EQ(drive->readBytes("LOGO.SYS", 9, buffer, 32, &read), 0);
    EXPECT_EQ(QByteArray(buffer, int(read)), "picture");
    // Starting past the end is no error either. `read` still holds 7 from the call before, so the
    // drive has to set it to 0 itself.
    ASSERT_EQ(drive->readBytes("LOGO.SYS", 100, buffer, 4, &read), 0);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(readAll(*drive, "Folder/Long File Name.bmp"), "long named");
}

TEST_P(DriveContract, ReadsFilesOfEverySize)
{
    // 307217 bytes, which is 75 pieces of 4096 and 17 more, so the file ends in a partly filled
    // piece.
    QByteArray large(300 * 1024 + 17, '\0');
    // i * 7 alone repeats every 256 bytes, and blocks read from the wrong place would look right.
    // The slow second term shifts the pattern: byte 0 is 0, while byte 4096 is 8.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 511);
    ASSERT_EQ(write("Folder/large.bin", large), 0);
    // A header first (a drive may read no further than asked), then the whole.
    char header[54];
    qint64 read = 0;
    ASSERT_EQ(drive->readBytes("Folder/large.bin", 0, header, sizeof header, &read), 0);
    EXPECT_EQ(QByteArray(header, int(read)), large.left(54));
    // 200000 is a multiple of neither 512 nor 4096, so the read has to start inside a block, far
    // from the beginning.
    ASSERT_EQ(drive->readBytes("Folder/large.bin", 200000, header, sizeof header, &read), 0);
    EXPECT_EQ(QByteArray(header, int(read)), large.mid(200000, 54));
    EXPECT_EQ(readAll(*drive, "Folder/large.bin"), large);
    ASSERT_EQ(write("empty.bin", QByteArray()), 0);
    EXPECT_EQ(readAll(*drive, "empty.bin"), QByteArray());
    EXPECT_EQ(entryOf("empty.bin").size, 0);
}

TEST_P(DriveContract, ReplacesAFileWholeAndKeepsWhatItIsAskedToKeep)
{
    // Takes the archive bit away and sets two others, so kept attributes can be told from those a
    // plain write gives.
    ASSERT_EQ(drive->setAttributes("LOGO.SYS", AttributeHidden | AttributeSystem), 0);
    ReplaceOptions keep;
    keep.keepExisting = true;
    ASSERT_EQ(write("LOGO.SYS", "new picture bytes", keep), 0);
    EXPECT_EQ(readAll(*drive, "LOGO.SYS"), "new picture bytes");
    EXPECT_EQ(entryOf("LOGO.SYS").attributes, unsigned(AttributeHidden | AttributeSystem));

    // Without keepExisting the hidden and system bits must go. The new content is shorter, 5 bytes
    // after 17, so a length left over from the old file would show in the size.
    ASSERT_EQ(write("LOGO.SYS", "fresh"), 0);
    EXPECT_EQ(entryOf("LOGO.SYS").attributes, unsigned(AttributeArchive));
    EXPECT_EQ(entryOf("LOGO.SYS").size, 5);
    // Nothing of the replace stays behind.
    EXPECT_EQ(names(""), QStringList({"Empty", "Folder", "LOGO.SYS"}));
}

TEST_P(DriveContract, AFailedReplaceLeavesTheOldFileWholeAndNothingBehind)
{
    // The source's own error must come back unchanged as the result of the replace.
    EXPECT_EQ(drive->replaceFile("LOGO.SYS", failingAfter("partial", ENOSPC), {}), ENOSPC);
    EXPECT_EQ(readAll(*drive, "LOGO.SYS"), "start-up picture");
    // Here no old file exists, so the name must not appear at all, neither empty nor cut short.
    EXPECT_EQ(drive->replaceFile("Folder/new.bin", failingAfter("partial", EIO), {}), EIO);
    EXPECT_EQ(names(""), QStringList({"Empty", "Folder", "LOGO.SYS"}));
    EXPECT_EQ(names("Folder"), QStringList({"Inner", "Long File Name.bmp"}));
}

// Several files in one go: each change whole or not at all, a failing one leaving the
// others done, the old spelling and kept attributes as a single replace keeps them.
TEST_P(DriveContract, ReplacesSeveralFilesAtOnceEachWholeOrNotAtAll)
{
    ASSERT_EQ(drive->setAttributes("LOGO.SYS", AttributeHidden), 0);
    ASSERT_EQ(write("Folder/lower.sys", "old lower"), 0);
    ReplaceOptions keep;
    keep.keepExisting = true;
    ReplaceOptions archived;
    archived.attributes = AttributeArchive;
    // One change for each outcome. The last two have an empty source, which asks for the file to
    // be removed: deep.txt goes, and gone.txt was never there.
    const std::vector<FileChange> changes{
        {"LOGO.SYS", bytesOf("new start-up picture"), keep},
        {"Folder/lower.sys", bytesOf("new lower"), archived},
        {"Folder/Inner/New Long Name.bin", bytesOf("made"), archived},
        {"Empty", bytesOf("onto a folder"), archived},
        {"Folder/cut.bin", failingAfter("partial", ENOSPC), archived},
        {"Folder/Inner/deep.txt", {}, {}},
        {"Folder/gone.txt", {}, {}},
    };
    std::vector<int> errors;
    drive->replaceFiles(changes, &errors);

    // One result for each change, in the order given. The removal after the two failures still
    // succeeds, so an error does not stop the rest.
    EXPECT_EQ(errors, (std::vector<int>{0, 0, 0, EISDIR, ENOSPC, 0, ENOENT}));
    EXPECT_EQ(readAll(*drive, "LOGO.SYS"), "new start-up picture");
    EXPECT_EQ(entryOf("LOGO.SYS").attributes, unsigned(AttributeHidden));
    EXPECT_EQ(readAll(*drive, "Folder/lower.sys"), "new lower");
    EXPECT_EQ(readAll(*drive, "Folder/Inner/New Long Name.bin"), "made");
    EXPECT_EQ(entryOf("Folder/Inner/New Long Name.bin").size, 4);
    EXPECT_TRUE(entryOf("Empty").folder);
    EXPECT_EQ(names(""), QStringList({"Empty", "Folder", "LOGO.SYS"}));
    EXPECT_EQ(names("Folder"), QStringList({"Inner", "Long File Name.bmp", "lower.sys"}));
    EXPECT_EQ(names("Folder/Inner"), QStringList({"New Long Name.bin"}));
}

TEST_P(DriveContract, MakesRemovesAndRenamesFolders)
{
    ASSERT_EQ(drive->makeFolder("Folder/New Set"), 0);
    EXPECT_TRUE(entryOf("Folder/New Set").folder);
    ASSERT_EQ(drive->rename("Folder/New Set", "Folder/Renamed Set"), 0);
    EXPECT_EQ(names("Folder"), QStringList({"Inner", "Long File Name.bmp", "Renamed Set"}));
    // A folder that is not empty moves to another parent along with its content.
    ASSERT_EQ(drive->rename("Folder/Inner", "Moved"), 0);
    EXPECT_EQ(names("Moved"), QStringList({"deep.txt"}));
    ASSERT_EQ(drive->removeFolder("Folder/Renamed Set"), 0);
    EXPECT_EQ(names("Folder"), QStringList({"Long File Name.bmp"}));
}

TEST_P(DriveContract, RenamesAFileAndChangesOnlyTheLetterCase)
{
    ASSERT_EQ(drive->rename("LOGO.SYS", "Folder/Logo Copy.sys"), 0);
    EXPECT_EQ(readAll(*drive, "Folder/Logo Copy.sys"), "start-up picture");
    // On a drive that ignores letter case the new name already exists, as the very file being
    // renamed. That must not count as the EEXIST a rename onto another file gives.
    ASSERT_EQ(drive->rename("Folder/Logo Copy.sys", "Folder/LOGO COPY.SYS"), 0);
    EXPECT_EQ(names("Folder"), QStringList({"Inner", "LOGO COPY.SYS", "Long File Name.bmp"}));
    EXPECT_EQ(readAll(*drive, "Folder/LOGO COPY.SYS"), "start-up picture");
}

TEST_P(DriveContract, RemovesAFile)
{
    ASSERT_EQ(drive->removeFile("Folder/Long File Name.bmp"), 0);
    EXPECT_EQ(names("Folder"), QStringList({"Inner"}));
}

TEST_P(DriveContract, SetsExactlyTheGivenAttributes)
{
    // The archive bit from the first write is not in the list and must disappear: the call sets
    // the attributes, it does not add to them.
    ASSERT_EQ(drive->setAttributes("LOGO.SYS", AttributeReadOnly | AttributeHidden | AttributeSystem), 0);
    EXPECT_EQ(entryOf("LOGO.SYS").attributes, unsigned(AttributeReadOnly | AttributeHidden | AttributeSystem));
    // The file is read-only at this point, and that must not prevent its attributes from being
    // changed.
    ASSERT_EQ(drive->setAttributes("LOGO.SYS", AttributeArchive), 0);
    EXPECT_EQ(entryOf("LOGO.SYS").attributes, unsigned(AttributeArchive));
    // The directory bit is not given here, yet it must stay, as it says what the entry is.
    ASSERT_EQ(drive->setAttributes("Folder/Inner", AttributeHidden), 0);
    EXPECT_EQ(entryOf("Folder/Inner").attributes, unsigned(AttributeHidden | AttributeDirectory));
    ASSERT_EQ(drive->setAttributes("LOGO.SYS", 0), 0);
    EXPECT_EQ(entryOf("LOGO.SYS").attributes, 0u);
}

TEST_P(DriveContract, FreshnessChangesWithEveryChangeOfTheFolder)
{
    // Each step needs the ones before it: the file removed is the one just added, and the folder
    // made is then renamed and removed. That is why a step that fails ends the case.
    const std::vector<std::function<int()>> changes = {
        [&] { return write("Folder/added.txt", "added"); },
        [&] { return drive->removeFile("Folder/added.txt"); },
        [&] { return drive->makeFolder("Folder/Made"); },
        [&] { return drive->rename("Folder/Made", "Folder/Named"); },
        [&] { return drive->removeFolder("Folder/Named"); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // Comes before the first sample, so nothing it does can be taken for the change under
        // test.
        GetParam().settle(machine, "Folder");
        Freshness before;
        Freshness untouched;
        ASSERT_EQ(drive->freshness("Folder", &before), 0);
        ASSERT_EQ(drive->freshness("Empty", &untouched), 0);
        ASSERT_EQ(changes[i](), 0) << "change " << i;
        Freshness after;
        ASSERT_EQ(drive->freshness("Folder", &after), 0);
        EXPECT_FALSE(after == before) << "change " << i;
        Freshness still;
        ASSERT_EQ(drive->freshness("Empty", &still), 0);
        // A change in one folder must leave the freshness of its sibling alone, or a value that
        // moves on every call would pass.
        EXPECT_EQ(still, untouched) << "change " << i;
    }
    Freshness none;
    EXPECT_EQ(drive->freshness("Nowhere", &none), ENOENT);
    EXPECT_EQ(drive->freshness("LOGO.SYS", &none), ENOTDIR);
}

TEST_P(DriveContract, IdentityIsTheFileWhateverItsSpelling)
{
    FileIdentity logo;
    FileIdentity again;
    FileIdentity other;
    ASSERT_EQ(drive->identity("LOGO.SYS", &logo), 0);
    ASSERT_EQ(drive->identity("LOGO.SYS", &again), 0);
    ASSERT_EQ(drive->identity("Folder/Long File Name.bmp", &other), 0);
    // Two separate lookups must agree and two different files must not, which rules out both a
    // value made anew for each call and one shared by all files.
    EXPECT_EQ(logo, again);
    EXPECT_FALSE(logo == other);
    FileIdentity none;
    EXPECT_EQ(drive->identity("missing.sys", &none), ENOENT);
}

// One row of the table below: a label for the messages, the call to make and the errno it must
// return.
struct Failure {
    const char *name;
    std::function<int(Drive &)> call;
    int error;
};

TEST_P(DriveContract, EachFailureGivesItsErrnoAndChangesNothing)
{
    // The buffer and the variables after it only give the calls somewhere to write; what ends up
    // in them is not checked.
    char buffer[8];
    qint64 read = 0;
    std::vector<DriveEntry> entries;
    ByteSource source;
    unsigned permissions = 0;
    const Failure failures[] = {
        {"ListMissing", [&](Drive &d) { return d.list("Nowhere", &entries); }, ENOENT},
        {"ListAFile", [&](Drive &d) { return d.list("LOGO.SYS", &entries); }, ENOTDIR},
        {"ReadMissing", [&](Drive &d) { return d.readBytes("none.sys", 0, buffer, 8, &read); }, ENOENT},
        {"ReadAFolder", [&](Drive &d) { return d.readBytes("Folder", 0, buffer, 8, &read); }, EISDIR},
        {"OpenMissing", [&](Drive &d) { return d.openForReading("Nowhere/x", &source, &permissions); }, ENOENT},
        {"ReplaceAFolder", [&](Drive &d) { return d.replaceFile("Empty", bytesOf("x"), {}); }, EISDIR},
        {"ReplaceInMissingFolder", [&](Drive &d) { return d.replaceFile("Nowhere/x", bytesOf("x"), {}); }, ENOENT},
        {"RemoveMissing", [&](Drive &d) { return d.removeFile("none.sys"); }, ENOENT},
        {"RemoveAFolder", [&](Drive &d) { return d.removeFile("Empty"); }, EISDIR},
        {"MakeExisting", [&](Drive &d) { return d.makeFolder("Folder"); }, EEXIST},
        {"MakeOverAFile", [&](Drive &d) { return d.makeFolder("LOGO.SYS"); }, EEXIST},
        {"MakeInMissing", [&](Drive &d) { return d.makeFolder("Nowhere/New"); }, ENOENT},
        {"RemoveNotEmpty", [&](Drive &d) { return d.removeFolder("Folder"); }, ENOTEMPTY},
        {"RemoveMissingFolder", [&](Drive &d) { return d.removeFolder("Nowhere"); }, ENOENT},
        {"RemoveAFileAsFolder", [&](Drive &d) { return d.removeFolder("LOGO.SYS"); }, ENOTDIR},
        {"RenameOntoAFile", [&](Drive &d) { return d.rename("Folder/Inner/deep.txt", "LOGO.SYS"); }, EEXIST},
        {"RenameOntoAnEmptyFolder", [&](Drive &d) { return d.rename("Folder/Inner", "Empty"); }, EEXIST},
        {"RenameMissing", [&](Drive &d) { return d.rename("none.sys", "other.sys"); }, ENOENT},
        {"RenameIntoMissingFolder", [&](Drive &d) { return d.rename("LOGO.SYS", "Nowhere/LOGO.SYS"); }, ENOENT},
        {"AttributesOfMissing", [&](Drive &d) { return d.setAttributes("none.sys", AttributeHidden); }, ENOENT},
    };
    // All rows share one drive, so the layout is compared after each. That shows which call did
    // damage and that the next row starts from the same state.
    for (const Failure &failure : failures) {
        const int error = failure.call(*drive);
        EXPECT_EQ(error, failure.error) << failure.name << ": " << std::strerror(error);
        EXPECT_EQ(names(""), QStringList({"Empty", "Folder", "LOGO.SYS"})) << failure.name;
        EXPECT_EQ(names("Folder"), QStringList({"Inner", "Long File Name.bmp"})) << failure.name;
        EXPECT_EQ(names("Folder/Inner"), QStringList({"deep.txt"})) << failure.name;
        // Names alone would not show a rename that had replaced LOGO.SYS with deep.txt's content,
        // so the bytes are compared too.
        EXPECT_EQ(readAll(*drive, "LOGO.SYS"), "start-up picture") << failure.name;
    }
}

TEST_P(DriveContract, ItsMediumIsThere)
{
    EXPECT_TRUE(drive->ready());
}

// A program of its own runs the contract over one kind of its own (an image QEMU serves).
#ifndef DRIVE_CONTRACT_KINDS
#define DRIVE_CONTRACT_KINDS driveKinds()
#endif
// Runs every case above once for each kind in the list. GoogleTest builds the test names from the
// kind's name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DriveContract, ::testing::ValuesIn(DRIVE_CONTRACT_KINDS),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
