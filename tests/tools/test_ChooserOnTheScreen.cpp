// The chooser as a user meets it, on a real X server with a window manager: a first
// `bootcurator` in a HOME with a VirtualBox and an 86Box machine asks which; Enter opens
// the first, whose own LOGO.SYS the organizer previews; "Set as default" writes into its
// disk, which stays whole; the next start opens it without asking; a running machine is
// greyed and Enter passes it by. Driven with xdotool, seen through screenshots.
#include "tests/support/DiskImages.h"
#include "tests/support/FoundMachines.h"
#include "tests/support/ServedImages.h"
#include "tests/support/TestBitmaps.h"
#include "tests/support/TestMachine.h"
#include "tests/support/XServer.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using namespace foundmachines;

namespace {

const QString Uuid = QStringLiteral("11111111-2222-3333-4444-000000000095");
const QString DiskUuid = QStringLiteral("aaaaaaaa-0000-0000-0000-000000000095");

// A boot picture of one colour, so that the screen shows where it is previewed.
QByteArray solidPicture(int red, int green, int blue)
{
    QByteArray bytes = testbitmaps::bootPicture();
    const int palette = 14 + 40;
    bytes[palette] = char(blue);
    bytes[palette + 1] = char(green);
    bytes[palette + 2] = char(red);
    bytes.replace(palette + 256 * 4, bytes.size() - palette - 256 * 4, QByteArray(bytes.size() - palette - 256 * 4, '\0'));
    return bytes;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The window of that title shown now, "" when there is none.
QString windowTitled(const QString &title)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                           QLatin1Char('^') + title + QLatin1Char('$')})
        .section(QLatin1Char('\n'), 0, 0);
}

// Waits for the condition, asking again every few milliseconds, at most a minute.
template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 60000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

QImage shot(const QString &window)
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")});
    import.waitForFinished(20000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG");
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// Keys typed into a window: the pointer over it, so that the window manager gives it
// the focus, then the keys.
void typeInto(const QString &window, const QStringList &keys)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("5"),
                                    QStringLiteral("5")});
    run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")} + keys);
}

class ChooserOnTheScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!diskimages::toolsPresent())
            GTEST_SKIP() << "mtools, dosfstools or sfdisk missing";
        if (!server.failure().isEmpty())
            GTEST_SKIP() << server.failure().toStdString();
        format = servedimages::unavailable().isEmpty() ? QStringLiteral("vdi") : QStringLiteral("raw");
        const QString home = machine.homeFolder();
        const QString raw = home + QStringLiteral("/win95.raw");
        ASSERT_TRUE(makeWindowsDisk(raw));
        ASSERT_TRUE(diskimages::putFile(raw, diskimages::partitionOffset, QStringLiteral("::/LOGO.SYS"), solidPicture(200, 0, 0)));
        disk = home + QStringLiteral("/VirtualBox VMs/Win95/Win95.") + (format == QLatin1String("raw") ? QStringLiteral("img") : format);
        QDir().mkpath(QFileInfo(disk).absolutePath());
        ASSERT_TRUE(diskimages::run(QStringLiteral("qemu-img"), {QStringLiteral("convert"), QStringLiteral("-f"), QStringLiteral("raw"),
                                                                 QStringLiteral("-O"), format, raw, disk})
                        .ok);
        QFile::remove(raw);
        write(home + QStringLiteral("/VirtualBox VMs/Win95/Win95.vbox"),
              vbox(QStringLiteral("Win95"), Uuid, QStringLiteral("Windows95"), DiskUuid,
                   QString::fromUtf8(hardDisk(DiskUuid, QFileInfo(disk).fileName(), format.toUpper()))));
        box = home + QStringLiteral("/86Box VMs/Retro 98");
        ASSERT_TRUE(makeWindowsDisk(box + QStringLiteral("/hdd.img"), "4.10.1998"));
        write(box + QStringLiteral("/86box.cfg"), box86Cfg(QStringLiteral("hdd.img")));
    }

    // bootcurator as the installed command starts it, on the test's X server.
    void start(QProcess *organizer, const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("BOOTCUR_MACHINE"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        organizer->setProcessEnvironment(environment);
        organizer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        organizer->start(QStringLiteral(BOOTCUR_HOSTPATH),
                         QStringList{QStringLiteral("--start-organizer"), QStringLiteral(BOOTCUR_DIST_DIR)} + arguments);
    }

    QByteArray inDisk(const QString &path) { return fileInDisk(disk, format, path); }

    XServer server;
    TestMachine machine;
    QString format, disk, box;
};

TEST_F(ChooserOnTheScreen, TheFirstStartAsksAndTheChoiceIsKept)
{
    // The organizer's library on that machine, with a set of its own beside the snapshot.
    QProcess first;
    start(&first);
    QString chooser;
    ASSERT_TRUE(waitFor([&] { return !(chooser = windowTitled(QStringLiteral("Choose machine"))).isEmpty(); }));
    const QString pictures = qEnvironmentVariable("BOOTCUR_PICTURES");
    const QImage asked = shot(chooser);
    if (!pictures.isEmpty())
        asked.save(pictures + QStringLiteral("/chooser.png"));
    ASSERT_FALSE(asked.isNull());
    typeInto(chooser, {QStringLiteral("Return")});
    QString main;
    ASSERT_TRUE(waitFor([&] { return !(main = windowTitled(QStringLiteral("Bootcurator"))).isEmpty(); }));
    const QString folder = machine.dataFolder() + QStringLiteral("/bootcurator/machines/Win95");
    QFile remembered(machine.configFolder() + QStringLiteral("/bootcurator/machine"));
    ASSERT_TRUE(remembered.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(remembered.readAll()).trimmed(), folder);
    // The VM's own start-up picture, previewed: its one colour on the screen.
    ASSERT_TRUE(waitFor([&] { return pixelsOf(shot(main), QColor(200, 0, 0)) > 400; }));
    if (!pictures.isEmpty())
        shot(main).save(pictures + QStringLiteral("/organizer on the machine.png"));
    typeInto(main, {QStringLiteral("alt+x")});
    ASSERT_TRUE(first.waitForFinished(60000));

    // A set of its own in the library: chosen in the list and set as the default, it is
    // written into the VM's disk.
    const QString library = folder + QStringLiteral("/E/Bootcur");
    write(library + QStringLiteral("/Moonlit/LOGO.SYS"), solidPicture(0, 0, 200));
    write(library + QStringLiteral("/Moonlit/LOGOW.SYS"), solidPicture(0, 0, 201));
    write(library + QStringLiteral("/Moonlit/LOGOS.SYS"), solidPicture(0, 0, 202));
    QProcess second;
    start(&second);
    ASSERT_TRUE(waitFor([&] { return !(main = windowTitled(QStringLiteral("Bootcurator"))).isEmpty(); }));
    // Opened without asking.
    EXPECT_EQ(windowTitled(QStringLiteral("Choose machine")), QString());
    // The keys are taken in order: the set is written before the organizer ends.
    typeInto(main, {QStringLiteral("Home"), QStringLiteral("alt+d"), QStringLiteral("alt+x")});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(inDisk(QStringLiteral("LOGO.SYS")), solidPicture(0, 0, 200));
    EXPECT_EQ(inDisk(QStringLiteral("WINDOWS/LOGOS.SYS")), solidPicture(0, 0, 202));
    if (format == QLatin1String("raw"))
        EXPECT_EQ(diskimages::fsckProblems(disk, diskimages::partitionOffset), QString());
    else
        EXPECT_EQ(servedimages::problems(format, disk), QString());
}

TEST_F(ChooserOnTheScreen, ARunningMachineIsGreyedAndPassedBy)
{
    // 86Box runs the machine: a process holds its disk.
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$1\"; echo open; exec sleep 120"),
                                        QStringLiteral("sh"), box + QStringLiteral("/hdd.img")});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    QProcess chooserRun;
    start(&chooserRun, {QStringLiteral("--choose")});
    QString chooser;
    ASSERT_TRUE(waitFor([&] { return !(chooser = windowTitled(QStringLiteral("Choose machine"))).isEmpty(); }));
    const QImage greyed = shot(chooser);
    if (const QString pictures = qEnvironmentVariable("BOOTCUR_PICTURES"); !pictures.isEmpty())
        greyed.save(pictures + QStringLiteral("/chooser with a running machine.png"));
    // The greyed text of the classic look is there, for the running machine's row.
    EXPECT_GT(pixelsOf(greyed, QColor(128, 128, 128)), 50);
    // Down from the first passes the running machine by, to the demo.
    typeInto(chooser, {QStringLiteral("Down"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return !windowTitled(QStringLiteral("Bootcurator")).isEmpty(); }));
    QFile remembered(machine.configFolder() + QStringLiteral("/bootcurator/machine"));
    ASSERT_TRUE(remembered.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(remembered.readAll()).trimmed(), machine.dataFolder() + QStringLiteral("/bootcurator/machine"));
    typeInto(windowTitled(QStringLiteral("Bootcurator")), {QStringLiteral("alt+x")});
    EXPECT_TRUE(chooserRun.waitForFinished(60000));
    holder.kill();
    holder.waitForFinished();
}

} // namespace
