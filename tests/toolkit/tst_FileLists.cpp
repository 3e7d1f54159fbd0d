/*
 * Runs the drive, folder and file lists against a small machine built from host folders, and
 * checks entries, error numbers and signal counts after changes by code and by simulated input.
 * ListMachine has to be built before the lists, which read their drives and folders from it. The
 * entriesOf helpers give the rows as shown, while list(), path() and fileName() give what a
 * control reports. The lists are not connected to one another: a test joins them by passing the
 * drive or path of one to setPath() of the next.
 */
#include "platform/files/FileServices.h"
#include "platform/drives/MachineDrives.h"
#include "platform/programs/SystemInfo.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestMachine.h"
#include "toolkit/ClassicOrder.h"
#include "toolkit/DirListBox.h"
#include "toolkit/DriveListBox.h"
#include "toolkit/FileListBox.h"
#include "toolkit/Form.h"
#include "toolkit/ListIcons.h"
#include <QDir>
#include <QSignalSpy>
#include <algorithm>
#include <sys/stat.h>

using toolkit::DirListBox;
using toolkit::DriveListBox;
using toolkit::FileListBox;

namespace {

// A machine with a Windows drive C, a data drive D, an empty floppy drive A and the
// host's root as Z.
struct ListMachine {
    ListMachine()
    {
        // A has a type but no label, C a label but no type, and D both, so the drive list meets
        // the different combinations.
        machine.writeFile("machine.ini", "[Drives]\r\nA=A\r\nC=C\r\nD=D\r\n"
                                         "[Types]\r\nA=removable\r\nD=cdrom\r\n"
                                         "[Labels]\r\nC=WIN95\r\nD=Pictures 2\r\n");
        // The names mix upper case, lower case and a leading underscore, so that a plain byte
        // order would not pass for the classic one.
        machine.makeFolder("C/WINDOWS/SYSTEM/COLOR");
        machine.makeFolder("C/WINDOWS/SYSTEM/iosubsys");
        machine.makeFolder("C/WINDOWS/SYSTEM/Viewers");
        machine.makeFolder("C/WINDOWS/SYSTEM/_Setup");
        machine.makeFolder("C/WINDOWS/SYSTEM/Hidden one");
        machine.makeFolder("C/WINDOWS/Start Menu");
        machine.makeFolder("C/Program Files");
        machine.makeFolder("C/RECYCLED");
        // D gets an empty root. A is only named in the ini text and gets no folder, which makes it
        // the drive that later answers 71.
        machine.makeDrive('D');
        // A constructor cannot return a failure, and a QVERIFY would leave only the constructor,
        // so the run is stopped here.
        if (!machine.open())
            qFatal("the test machine does not open");
        // These calls take paths with drive letters, so they have to follow open(). One folder is
        // hidden only and the other hidden and system, so both kinds are seen to be left out.
        platform::SetFileAttributesA("C:\\WINDOWS\\SYSTEM\\Hidden one", platform::AttributeHidden);
        platform::SetFileAttributesA("C:\\RECYCLED", platform::AttributeHidden | platform::AttributeSystem);
    }
    // Open to the tests, which add and remove files from the host's side with paths such as
    // "C/WINDOWS/WIN.INI", behind the back of the lists.
    TestMachine machine;
};

// Gives the rows from the top. In a folder list these include the folders on the way, which
// listCount() leaves out.
QStringList entriesOf(const QListWidget &list)
{
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts.append(list.item(row)->text());
    return texts;
}

QStringList entriesOf(const QComboBox &list)
{
    QStringList texts;
    for (int index = 0; index < list.count(); ++index)
        texts.append(list.itemText(index));
    return texts;
}

// Both sides are turned into one format first, as QImage can call equal pictures different when
// their formats differ. The icon is asked for at the expected size, so scaling plays no part.
bool sameIcon(const QIcon &icon, const QPixmap &expected)
{
    return icon.pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32)
        == expected.toImage().convertToFormat(QImage::Format_ARGB32);
}

// The point is in viewport coordinates, so the mouse event must go to viewport() and not to the
// list itself. The row counts from the top and is not a folder list's index.
QPoint centreOfRow(const QListWidget &list, int row)
{
    return list.visualItemRect(list.item(row)).center();
}

} // namespace

class FileListsTest : public QObject {
    Q_OBJECT
private slots:
    void driveListNamesEveryDriveWithLabelAndIcon();
    void driveChangesRunChangeOnlyWhenTheDriveChanges();
    void folderListShowsTheWayAndTheFoldersInside();
    void folderListIndicesAreTheClassicOnes();
    void folderChangesByCodeAndByUser();
    void folderListRefusesWhatItCannotOpen_data();
    void folderListRefusesWhatItCannotOpen();
    void folderRefreshShowsNewFoldersAndSurvivesARemovedOne();
    void fileListShowsOrdinaryMatchingFilesInTheClassicOrder();
    void fileListPropertiesAndTheirEvents();
    void fileNameSetsSelectionPatternOrPath();
    void mouseAndKeysReportAfterTheListActed();
    void fileRefreshShowsACopiedFileAndKeepsTheSelection();
    void theThreeListsTogetherLookClassic();
};

void FileListsTest::driveListNamesEveryDriveWithLabelAndIcon()
{
    ListMachine m;
    DriveListBox drives;
    // A drive without a label shows only its letter. Z is not in the ini text; it is the host's
    // root, which the machine adds.
    QCOMPARE(entriesOf(drives), (QStringList{"a:", "c: [WIN95]", "d: [Pictures 2]", "z:"}));
    QCOMPARE(drives.listCount(), 4);
    QVERIFY(sameIcon(drives.itemIcon(0), toolkit::driveIcon(platform::DRIVE_REMOVABLE)));
    // C has no entry under [Types], so fixed is what a drive gets by default.
    QVERIFY(sameIcon(drives.itemIcon(1), toolkit::driveIcon(platform::DRIVE_FIXED)));
    QVERIFY(sameIcon(drives.itemIcon(2), toolkit::driveIcon(platform::DRIVE_CDROM)));
    QVERIFY(sameIcon(drives.itemIcon(3), toolkit::driveIcon(platform::DRIVE_REMOTE)));
    // Each type has a picture of its own.
    const int types[] = {2, 3, 4, 5, 6};
    // The a < b test visits each pair once, so five types make ten comparisons.
    for (int a : types)
        for (int b : types)
            if (a < b)
                QVERIFY(toolkit::driveIcon(a).toImage() != toolkit::driveIcon(b).toImage());
    // It starts on the current drive.
    QCOMPARE(drives.driveLetter(), platform::currentDriveLetter().toUpper());
}

void FileListsTest::driveChangesRunChangeOnlyWhenTheDriveChanges()
{
    ListMachine m;
    DriveListBox drives;
    // A fixed starting drive, chosen before the spy is attached, keeps the counts free of
    // whichever drive was current.
    QVERIFY(drives.setDrive("c:").ok());
    QSignalSpy changes(&drives, &DriveListBox::Change);
    // Only the letter counts: D has no PHOTOS folder, yet the call succeeds and the rest of the
    // text is dropped.
    QVERIFY(drives.setDrive("D:\\PHOTOS").ok());
    QCOMPARE(drives.drive(), QString("d: [Pictures 2]"));
    QCOMPARE(changes.count(), 1);
    // The list accepts its own entry text, so a value read from drive() can be given back. It is
    // the same drive, so nothing is signalled.
    QVERIFY(drives.setDrive("d: [Pictures 2]").ok());
    QCOMPARE(changes.count(), 1);
    // The empty floppy drive is listed and chosen: whether it reads is found later.
    QVERIFY(drives.setDrive("A").ok());
    QCOMPARE(drives.drive(), QString("a:"));
    QCOMPARE(changes.count(), 2);
    // No such drive: 68, and the selection stays.
    QCOMPARE(drives.setDrive("Q:").kind, platform::ErrorKind::DeviceUnavailable);
    QCOMPARE(drives.setDrive("").kind, platform::ErrorKind::DeviceUnavailable);
    QCOMPARE(drives.drive(), QString("a:"));
    QCOMPARE(changes.count(), 2);

    // The user's choice runs the same event.
    toolkit::Form form;
    drives.setParent(&form);
    form.show();
    drives.setFocus();
    // Down goes from a: to the next entry, not the next letter, and so lands on c:.
    QTest::keyClick(&drives, Qt::Key_Down);
    QCOMPARE(drives.drive(), QString("c: [WIN95]"));
    QCOMPARE(changes.count(), 3);
    // The indices count entries from 0: a:, c:, d:, then z: at 3. Choosing by index signals Change
    // as well.
    drives.setListIndex(3);
    QCOMPARE(drives.driveLetter(), QChar('Z'));
    QCOMPARE(changes.count(), 4);
    // Rereading the drives keeps the chosen one and signals nothing.
    drives.refresh();
    QCOMPARE(drives.driveLetter(), QChar('Z'));
    QCOMPARE(changes.count(), 4);
    // The list is a local object that was given a parent. The form, declared later, is destroyed
    // first and would delete it as a child, so it has to be taken out before the scope ends.
    drives.setParent(nullptr);
}

void FileListsTest::folderListShowsTheWayAndTheFoldersInside()
{
    ListMachine m;
    DirListBox folders;
    QVERIFY(folders.setPath("c:\\windows\\system").ok());
    // The path reads back with the drive letter in upper case and the names as they are on disk,
    // however they were typed.
    QCOMPARE(folders.path(), QString("C:\\WINDOWS\\SYSTEM"));
    // Hidden and system folders are left out; the order is the classic one.
    QCOMPARE(entriesOf(folders), (QStringList{"c:\\", "WINDOWS", "SYSTEM", "_Setup", "COLOR", "iosubsys", "Viewers"}));
    // Seven rows are shown, but the first three are the way down to the open folder, which leaves
    // four.
    QCOMPARE(folders.listCount(), 4);

    QVERIFY(folders.setPath("C:\\").ok());
    QCOMPARE(folders.path(), QString("C:\\"));
    // At a root the way is a single row. RECYCLED is missing because it is hidden and system.
    QCOMPARE(entriesOf(folders), (QStringList{"c:\\", "Program Files", "WINDOWS"}));

    // The host's root, as Z: shows it: its folders, not its dot folders.
    QVERIFY(folders.setPath("Z:\\").ok());
    // The host's root differs between machines, so only what holds on an ordinary Unix system is
    // checked.
    const QStringList host = entriesOf(folders);
    QCOMPARE(host.first(), QString("z:\\"));
    QVERIFY(host.contains("usr"));
    QVERIFY(std::none_of(host.begin(), host.end(), [](const QString &name) { return name.startsWith('.'); }));
}

void FileListsTest::folderListIndicesAreTheClassicOnes()
{
    ListMachine m;
    DirListBox folders;
    QVERIFY(folders.setPath("C:\\WINDOWS\\SYSTEM").ok());
    QCOMPARE(folders.listIndex(), -1);
    // -1 is the open folder and each lower index goes one step up, until -3 is the root here.
    // Indices from 0 are the folders inside. Beyond either end the answer is an empty string.
    QCOMPARE(folders.list(-1), QString("C:\\WINDOWS\\SYSTEM"));
    QCOMPARE(folders.list(-2), QString("C:\\WINDOWS"));
    QCOMPARE(folders.list(-3), QString("C:\\"));
    QCOMPARE(folders.list(-4), QString());
    QCOMPARE(folders.list(0), QString("C:\\WINDOWS\\SYSTEM\\_Setup"));
    QCOMPARE(folders.list(3), QString("C:\\WINDOWS\\SYSTEM\\Viewers"));
    QCOMPARE(folders.list(4), QString());

    QSignalSpy clicks(&folders, &DirListBox::Click);
    folders.setListIndex(2);
    QCOMPARE(folders.listIndex(), 2);
    QCOMPARE(clicks.count(), 1);
    folders.setListIndex(2);
    QCOMPARE(clicks.count(), 1);
    folders.setListIndex(-3);
    QCOMPARE(folders.listIndex(), -3);
    // An index out of range is ignored: the selection stays at -3 and no Click follows, so the
    // count of two comes from selecting 2 and then -3.
    folders.setListIndex(9);
    QCOMPARE(folders.listIndex(), -3);
    QCOMPARE(clicks.count(), 2);
    // Selecting is not opening.
    QCOMPARE(folders.path(), QString("C:\\WINDOWS\\SYSTEM"));
}

void FileListsTest::folderChangesByCodeAndByUser()
{
    ListMachine m;
    toolkit::Form form;
    form.setClientTwips(4000, 4000);
    auto *folders = new DirListBox(&form);
    toolkit::Form::place(folders, 120, 120, 1935, 2055);
    QSignalSpy changes(folders, &DirListBox::Change);
    // The spy is already attached, so this first move counts as one change.
    QVERIFY(folders->setPath("C:\\WINDOWS").ok());
    QCOMPARE(changes.count(), 1);
    // Case, a trailing backslash and ".." are resolved before the comparison: SYSTEM\.. is WINDOWS
    // again, so neither call counts as a change.
    QVERIFY(folders->setPath("c:\\Windows\\").ok());
    QVERIFY(folders->setPath("C:\\WINDOWS\\SYSTEM\\..").ok());
    QCOMPARE(changes.count(), 1);
    form.show();

    // A double-click on a folder inside opens it; on one on the way, goes up to it.
    const int startMenu = 2; // c:\, WINDOWS, then Start Menu, SYSTEM
    // Confirms the row before it is clicked, so a change of order fails here and not as a puzzling
    // path below.
    QCOMPARE(folders->item(startMenu)->text(), QString("Start Menu"));
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centreOfRow(*folders, startMenu));
    QCOMPARE(folders->path(), QString("C:\\WINDOWS\\Start Menu"));
    QCOMPARE(changes.count(), 2);
    QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, centreOfRow(*folders, 0));
    QCOMPARE(folders->path(), QString("C:\\"));
    QCOMPARE(changes.count(), 3);

    // Keys move the selection; Enter opens it.
    folders->setFocus();
    // Opening a folder leaves the selection on the open folder itself, so one Down reaches index
    // 0, which is the second row.
    QTest::keyClick(folders, Qt::Key_Down);
    QCOMPARE(folders->listIndex(), 0);
    // Moving the selection must not open anything; the path changes only with Enter.
    QCOMPARE(folders->path(), QString("C:\\"));
    QTest::keyClick(folders, Qt::Key_Return);
    QCOMPARE(folders->path(), QString("C:\\Program Files"));
    QCOMPARE(changes.count(), 4);

    // "D:" is the current folder of D.
    QVERIFY(platform::ChDir("D:\\").ok());
    QVERIFY(folders->setPath("d:").ok());
    QCOMPARE(folders->path(), QString("D:\\"));
    QCOMPARE(entriesOf(*folders), QStringList{"d:\\"});
    // So is the drive list's text for it, as the classic lists are joined.
    QVERIFY(platform::ChDir("C:\\WINDOWS").ok());
    DriveListBox drives;
    QVERIFY(drives.setDrive("C").ok());
    // The text is "c: [WIN95]", of which the folder list uses the drive and ignores the label. It
    // lands in C:\WINDOWS because ChDir has just made that C's current folder.
    QVERIFY(folders->setPath(drives.drive()).ok());
    QCOMPARE(folders->path(), QString("C:\\WINDOWS"));
}

void FileListsTest::folderListRefusesWhatItCannotOpen_data()
{
    QTest::addColumn<QString>("path");
    // The number that Status::number() gives, so the codes can be compared as they are.
    QTest::addColumn<int>("error");
    // An empty drive answers 71 with or without a folder behind it: the drive is found wanting
    // before the folder is looked for.
    QTest::newRow("empty floppy drive") << "A:" << 71;
    QTest::newRow("empty floppy drive, a folder") << "A:\\DATA" << 71;
    QTest::newRow("no such drive") << "Q:\\" << 68;
    QTest::newRow("no such folder") << "C:\\NOWHERE" << 76;
    // The path exists but is no folder, and gets the same number as a missing one.
    QTest::newRow("a file") << "C:\\WINDOWS\\WIN.INI" << 76;
    QTest::newRow("a folder on the way missing") << "C:\\NOWHERE\\SYSTEM" << 76;
    QTest::newRow("empty") << "" << 52;
}

void FileListsTest::folderListRefusesWhatItCannotOpen()
{
    QFETCH(QString, path);
    QFETCH(int, error);
    ListMachine m;
    // Written so that the "a file" row is refused for being a file and not for being absent.
    m.machine.writeFile("C/WINDOWS/WIN.INI", "[windows]\r\n");
    DirListBox folders;
    QVERIFY(folders.setPath("C:\\WINDOWS").ok());
    QSignalSpy changes(&folders, &DirListBox::Change);
    const platform::Status status = folders.setPath(path);
    QCOMPARE(status.number(), error);
    // A refused path must leave everything as it was: the open folder, the rows on show and the
    // Change count.
    QCOMPARE(folders.path(), QString("C:\\WINDOWS"));
    QCOMPARE(entriesOf(folders), (QStringList{"c:\\", "WINDOWS", "Start Menu", "SYSTEM"}));
    QCOMPARE(changes.count(), 0);
}

void FileListsTest::folderRefreshShowsNewFoldersAndSurvivesARemovedOne()
{
    ListMachine m;
    DirListBox folders;
    QVERIFY(folders.setPath("C:\\WINDOWS\\SYSTEM\\COLOR").ok());
    m.machine.makeFolder("C/WINDOWS/SYSTEM/COLOR/New");
    // The folder was made outside the list, which shows it once refreshed.
    QVERIFY(folders.refresh().ok());
    QCOMPARE(folders.listCount(), 1);
    QCOMPARE(folders.list(0), QString("C:\\WINDOWS\\SYSTEM\\COLOR\\New"));

    QSignalSpy changes(&folders, &DirListBox::Change);
    // Takes away SYSTEM with the open COLOR folder in it, so two levels vanish together.
    QVERIFY(QDir(m.machine.hostPath("C/WINDOWS/SYSTEM")).removeRecursively());
    QVERIFY(folders.refresh().ok());
    // Refresh climbs to the nearest folder that still exists: COLOR and SYSTEM are gone, so it
    // stops at WINDOWS. The call still succeeds, and Change comes once for the whole climb.
    QCOMPARE(folders.path(), QString("C:\\WINDOWS"));
    QCOMPARE(changes.count(), 1);
}

void FileListsTest::fileListShowsOrdinaryMatchingFilesInTheClassicOrder()
{
    ListMachine m;
    // The files share the same contents, so only their names and attributes can decide what is
    // listed.
    const QByteArray picture = testbitmaps::bootPicture();
    for (const char *name : {"LOGO.SYS", "clouds.bmp", "Autumn Leaves.BMP", "_first.bmp", "2.bmp", "notes.txt",
                             "HIDDEN.BMP", "SYSTEM.SYS", "readonly.bmp", "Café.bmp", "noextension"})
        m.machine.writeFile(QString("D/") + name, picture);
    // This folder and the pipe below match "*.bmp" by name, so their absence proves that the kind
    // of entry is checked as well.
    m.machine.makeFolder("D/folder.bmp");
    QCOMPARE(::mkfifo(qPrintable(m.machine.hostPath("D/pipe.bmp")), 0644), 0);
    platform::SetFileAttributesA("D:\\HIDDEN.BMP", platform::AttributeHidden);
    platform::SetFileAttributesA("D:\\SYSTEM.SYS", platform::AttributeSystem);
    // Read-only does not hide a file: this one stays in the expected list.
    platform::SetFileAttributesA("D:\\readonly.bmp", platform::AttributeReadOnly);

    FileListBox files;
    // A semicolon separates patterns, and a file matching either is listed. Case is ignored, so
    // "*.bmp" also finds Autumn Leaves.BMP.
    files.setPattern("*.bmp;*.sys");
    QVERIFY(files.setPath("D:\\").ok());
    // The order is the one comparison of the sorted lists.
    QStringList expected{"LOGO.SYS", "clouds.bmp", "Autumn Leaves.BMP", "_first.bmp", "2.bmp", "readonly.bmp",
                         "Café.bmp"};
    std::sort(expected.begin(), expected.end(), toolkit::classicLess);
    QCOMPARE(entriesOf(files), expected);
    // The expected list was sorted with the toolkit's own comparison, which would hide an error in
    // it. These three are written out by hand and need an order that ignores case.
    QCOMPARE(entriesOf(files).mid(2, 3), (QStringList{"Autumn Leaves.BMP", "Café.bmp", "clouds.bmp"}));
    // The two switches work apart: showing hidden files does not bring in the system file.
    files.setHidden(true);
    QVERIFY(entriesOf(files).contains("HIDDEN.BMP"));
    QVERIFY(!entriesOf(files).contains("SYSTEM.SYS"));
    files.setSystem(true);
    QVERIFY(entriesOf(files).contains("SYSTEM.SYS"));
    files.setHidden(false);
    files.setSystem(false);
    files.setPattern("*.*");
    // Eleven files were written; without the hidden and the system one nine remain. The folder and
    // the pipe do not count.
    QCOMPARE(files.listCount(), 9);
    // "*.*" takes in names without a dot too.
    QVERIFY(entriesOf(files).contains("noextension"));
}

void FileListsTest::fileListPropertiesAndTheirEvents()
{
    ListMachine m;
    m.machine.writeFile("C/WINDOWS/LOGOW.SYS", "x");
    m.machine.writeFile("C/WINDOWS/LOGOS.SYS", "x");
    m.machine.writeFile("C/LOGO.SYS", "x");
    FileListBox files;
    QCOMPARE(files.pattern(), QString("*.*"));
    // A new file list has no folder, and its path is empty until one is set.
    QCOMPARE(files.path(), QString());
    QSignalSpy paths(&files, &FileListBox::PathChange);
    QSignalSpy patterns(&files, &FileListBox::PatternChange);
    QSignalSpy clicks(&files, &FileListBox::Click);

    QVERIFY(files.setPath("c:\\windows").ok());
    QCOMPARE(files.path(), QString("C:\\WINDOWS"));
    QCOMPARE(entriesOf(files), (QStringList{"LOGOS.SYS", "LOGOW.SYS"}));
    QCOMPARE(paths.count(), 1);
    // The same folder written another way is no change, so PathChange stays at one.
    QVERIFY(files.setPath("C:\\WINDOWS\\").ok());
    QCOMPARE(paths.count(), 1);
    // A failed setPath returns its error and leaves path and signals alone, just as in the folder
    // list.
    QCOMPARE(files.setPath("A:").number(), 71);
    QCOMPARE(files.setPath("C:\\NOWHERE").number(), 76);
    QCOMPARE(files.path(), QString("C:\\WINDOWS"));
    QCOMPARE(paths.count(), 1);

    files.setListIndex(1);
    QCOMPARE(files.fileName(), QString("LOGOW.SYS"));
    // Selecting by code runs Click, as a mouse click would.
    QCOMPARE(clicks.count(), 1);
    // A new folder lists with nothing selected.
    QVERIFY(files.setPath("C:\\").ok());
    QCOMPARE(files.listIndex(), -1);
    QCOMPARE(files.fileName(), QString());

    // The second call repeats the pattern in force and is not signalled.
    files.setPattern("*.SYS");
    files.setPattern("*.SYS");
    QCOMPARE(patterns.count(), 1);
    QCOMPARE(entriesOf(files), QStringList{"LOGO.SYS"});
}

void FileListsTest::fileNameSetsSelectionPatternOrPath()
{
    ListMachine m;
    m.machine.writeFile("C/WINDOWS/LOGOW.SYS", "x");
    m.machine.writeFile("C/WINDOWS/Clouds.bmp", "x");
    FileListBox files;
    QVERIFY(files.setPath("C:\\WINDOWS").ok());
    // The name is matched without regard to case, and fileName() then gives it as it is on disk.
    QVERIFY(files.setFileName("clouds.BMP").ok());
    QCOMPARE(files.fileName(), QString("Clouds.bmp"));
    // A name that is not in the list is no error; it only clears the selection.
    QVERIFY(files.setFileName("missing.bmp").ok());
    QCOMPARE(files.listIndex(), -1);
    // A wildcard makes the text a pattern, not a name to select.
    QVERIFY(files.setFileName("*.sys").ok());
    QCOMPARE(files.pattern(), QString("*.sys"));
    QCOMPARE(entriesOf(files), QStringList{"LOGOW.SYS"});
    // The text is split at the last backslash: the front becomes the path and the wildcard part
    // the pattern.
    QVERIFY(files.setFileName("C:\\WINDOWS\\SYSTEM\\*.bmp").ok());
    QCOMPARE(files.path(), QString("C:\\WINDOWS\\SYSTEM"));
    QCOMPARE(files.pattern(), QString("*.bmp"));
    // The folder changes, but "*.bmp" from the call before stays in force, so LOGOW.SYS is not in
    // the list to be selected.
    QVERIFY(files.setFileName("C:\\WINDOWS\\LOGOW.SYS").ok());
    QCOMPARE(files.path(), QString("C:\\WINDOWS"));
    QCOMPARE(files.listIndex(), -1); // the pattern still leaves it out
    // The folder part has to exist, so here the error of the path comes back, unlike the missing
    // name above.
    QCOMPARE(files.setFileName("C:\\NOWHERE\\X.BMP").number(), 76);
}

void FileListsTest::mouseAndKeysReportAfterTheListActed()
{
    ListMachine m;
    for (const char *name : {"A.BMP", "B.BMP", "C.BMP"})
        m.machine.writeFile(QString("C/") + name, "x");
    toolkit::Form form;
    form.setClientTwips(4000, 4000);
    auto *files = new FileListBox(&form);
    toolkit::Form::place(files, 120, 120, 1935, 2400);
    QVERIFY(files->setPath("C:\\").ok());
    form.show();

    QStringList seen;
    // The handlers note fileName() at the moment the signal arrives, so the texts show whether the
    // list had already moved its selection.
    connect(files, &FileListBox::MouseDown, files,
            [&](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
                // Qt numbers the left button 1 and the right button 2, which is how the clicks are
                // told apart below.
                seen.append(QString("down %1 %2").arg(int(button)).arg(files->fileName()));
            });
    connect(files, &FileListBox::KeyUp, files, [&](int key, Qt::KeyboardModifiers) {
        seen.append(QString("up %1 %2").arg(key == Qt::Key_Down ? "Down" : "other").arg(files->fileName()));
    });
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, centreOfRow(*files, 1));
    // The right button and a click below the entries change nothing, but report.
    QTest::mouseClick(files->viewport(), Qt::RightButton, {}, centreOfRow(*files, 2));
    // Three entries do not fill a list this tall, so a point 5 pixels above its bottom edge hits
    // none of them.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, QPoint(10, files->viewport()->height() - 5));
    QTest::keyClick(files, Qt::Key_Down);
    // A held key repeats its presses; the release is reported once.
    QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
    // Sent directly because keyClick makes only plain presses and releases; the last argument
    // above marks this release as an automatic repeat.
    QApplication::sendEvent(files, &repeatedRelease);
    // Five inputs leave four lines. The first already names B.BMP and the last C.BMP, so the
    // selection moved before the report; the repeated release left nothing.
    QCOMPARE(seen, (QStringList{"down 1 B.BMP", "down 2 B.BMP", "down 1 B.BMP", "up Down C.BMP"}));
}

void FileListsTest::fileRefreshShowsACopiedFileAndKeepsTheSelection()
{
    ListMachine m;
    m.machine.writeFile("C/B.BMP", "x");
    FileListBox files;
    QVERIFY(files.setPath("C:\\").ok());
    files.setListIndex(0);
    QSignalSpy clicks(&files, &FileListBox::Click);
    m.machine.writeFile("C/A.BMP", "x");
    files.refresh();
    QCOMPARE(entriesOf(files), (QStringList{"A.BMP", "B.BMP"}));
    // A.BMP sorts in front and pushes the selected file from row 0 to row 1. The selection follows
    // the name, not the row, and no Click is raised for it.
    QCOMPARE(files.fileName(), QString("B.BMP"));
    QCOMPARE(clicks.count(), 0);
    QFile::remove(m.machine.hostPath("C/B.BMP"));
    files.refresh();
    // With the selected file gone nothing is selected; the selection does not pass to a neighbour.
    QCOMPARE(files.listIndex(), -1);
}

// The lists as the logo manager places them, for a look at them.
void FileListsTest::theThreeListsTogetherLookClassic()
{
    ListMachine m;
    for (const char *name : {"LOGOW.SYS", "LOGOS.SYS", "Clouds at dawn.bmp", "setup.bmp", "Forest.bmp"})
        m.machine.writeFile(QString("C/WINDOWS/") + name, "x");
    toolkit::Form form;
    form.setClientTwips(4215, 2715);
    auto *files = new FileListBox(&form);
    toolkit::Form::place(files, 120, 120, 1935, 2400);
    auto *folders = new DirListBox(&form);
    toolkit::Form::place(folders, 2160, 120, 1935, 2055);
    auto *drives = new DriveListBox(&form);
    toolkit::Form::place(drives, 2160, 2280, 1935, 315);
    files->setPattern("*.bmp;*.sys");
    QVERIFY(drives->setDrive("C:").ok());
    QVERIFY(folders->setPath("C:\\WINDOWS").ok());
    // Joined by hand in the order folder, then files, so that the file list receives the path as
    // the folder list has resolved it.
    QVERIFY(files->setPath(folders->path()).ok());
    files->setListIndex(1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage look = form.grab().toImage();
    const QString picture = QString(BOOTCUR_TEST_ROOT) + "/file-lists.png";
    // The picture is saved for viewing and not compared with another; the test fails only if it
    // cannot be written.
    QVERIFY(look.save(picture));
    // Every entry fits its list.
    for (int row = 0; row < folders->count(); ++row)
        QVERIFY(folders->visualItemRect(folders->item(row)).right() < folders->viewport()->width());
    // 315 twips at 15 to the pixel are 21 pixels, so the drive list must take the height it was
    // given.
    QCOMPARE(drives->height(), 21);
}

BOOTCUR_CLASSIC_TEST_MAIN(FileListsTest)
#include "tst_FileLists.moc"
