// The installed organizer's "/random" as processes on one disk image, on FAT12, FAT16
// and FAT32: two started together never both write it, and one killed at any moment
// leaves whole pictures, a clean volume, nothing Windows shows and no host file; one on
// an image it cannot write says so and records nothing.
#include "tests/support/DiskImages.h"
#include "tests/support/DriveKinds.h"
#include "tests/support/HostFiles.h"
#include "tests/support/MsdosSys.h"
#include "tests/support/TestMachine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList pictures{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};

QString imagePathOf(const QString &picture)
{
    return picture == "LOGO.SYS" ? "::/LOGO.SYS" : "::/WINDOWS/" + picture;
}

// Whether any process has the file open (the tools a killed program started included).
bool openAnywhere(const QString &file)
{
    struct stat wanted {};
    if (::stat(QFile::encodeName(file).constData(), &wanted) != 0)
        return false;
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString descriptors = "/proc/" + pid + "/fd";
        for (const QString &name : QDir(descriptors).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            struct stat target {};
            if (::stat(QFile::encodeName(descriptors + '/' + name).constData(), &target) == 0
                && target.st_dev == wanted.st_dev && target.st_ino == wanted.st_ino)
                return true;
        }
    }
    return false;
}

// What the program put in the temporary folder (Qt's own runtime folder aside).
QStringList ourHostFiles(const QString &folder)
{
    return hostfiles::allNames(folder).filter(QRegularExpression("^bootcur"));
}

class ProgramsOnAnImage : public ::testing::TestWithParam<DriveKind> {
protected:
    void SetUp() override
    {
        image = GetParam().makeMedium(machine);
        offset = GetParam().volumeOffset;
        machine.writeFile("machine.ini", "[Drives]\r\nC=" + image.toUtf8() + "\r\nD=D\r\n");
        ASSERT_TRUE(diskimages::putFile(image, offset, "::/MSDOS.SYS", msdosSys("Logo=1\r\n")));
        ASSERT_TRUE(diskimages::mtools("mattrib", image, offset, {"+r", "+h", "+s", "::/MSDOS.SYS"}).ok);
        ASSERT_TRUE(diskimages::mtools("mmd", image, offset, {"::/WINDOWS"}).ok);
        for (const QString &picture : pictures)
            ASSERT_TRUE(diskimages::putFile(image, offset, imagePathOf(picture), pictureOf("system", picture)));
        for (const QString &set : QStringList{"Alpha", "Beta"}) {
            for (const QString &picture : pictures)
                machine.writeFile("D/Bootcur/" + set + "/" + picture, pictureOf(set, picture));
        }
        machine.writeFile("D/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
        program = machine.hostPath("D/Bootcur/bootcur.exe");
        ASSERT_TRUE(QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), program));
        machine.makeFolder("tmp");
    }
    // A few clusters each, so a kill can land inside a copy.
    static QByteArray pictureOf(const QString &set, const QString &picture)
    {
        return (set + " " + picture).toUtf8().repeated(1500);
    }
    std::unique_ptr<QProcess> started()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", machine.hostPath("tmp"));
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(machine.hostPath("D/Bootcur"));
        process->start(program, {"/random"});
        return process;
    }
    // Every picture is whole: the system's or one set's.
    void expectWholePictures(int round)
    {
        for (const QString &picture : pictures) {
            const QByteArray now = diskimages::fileBytes(image, offset, imagePathOf(picture));
            EXPECT_TRUE(now == pictureOf("system", picture) || now == pictureOf("Alpha", picture)
                        || now == pictureOf("Beta", picture))
                << "round " << round << " " << picture.toStdString() << ": " << now.left(40).toStdString();
        }
    }
    // The tools a killed program started end on their own, soon.
    void waitForTheImageToBeFree()
    {
        for (int wait = 0; wait < 1000 && openAnywhere(image); ++wait)
            QThread::msleep(10);
        ASSERT_FALSE(openAnywhere(image)) << "a tool keeps running on the image";
    }

    TestMachine machine;
    QString image;
    qint64 offset = 0;
    QString program;
};

TEST_P(ProgramsOnAnImage, TwoStartedTogetherNeverBothWriteTheImage)
{
    int refused = 0;
    for (int pair = 0; pair < 6; ++pair) {
        std::unique_ptr<QProcess> first = started();
        std::unique_ptr<QProcess> second = started();
        const qint64 pids[] = {first->processId(), second->processId()};
        for (QProcess *process : {first.get(), second.get()}) {
            ASSERT_TRUE(process->waitForFinished(60000)) << "pair " << pair << ": still running";
            const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
            if (process->exitCode() != 0) {
                ++refused;
                EXPECT_TRUE(errors.contains("another Bootcurator program")) << errors.toStdString();
                EXPECT_FALSE(errors.contains("emulator")) << errors.toStdString();
                // The holder by its process number.
                const qint64 other = process == first.get() ? pids[1] : pids[0];
                EXPECT_TRUE(errors.contains(QString::number(other))) << errors.toStdString();
            }
        }
        EXPECT_FALSE(first->exitCode() != 0 && second->exitCode() != 0) << "pair " << pair << ": both refused";
        ASSERT_NO_FATAL_FAILURE(waitForTheImageToBeFree());
        expectWholePictures(pair);
        ASSERT_EQ(diskimages::fsckProblems(image, offset), "") << "pair " << pair;
    }
    // Started at the same moment, one of a pair finds the other there.
    EXPECT_GT(refused, 0);
}

TEST_P(ProgramsOnAnImage, KilledAtAnyMomentItLeavesNothingWindowsShowsAndNoHostFile)
{
    QRandomGenerator random(20261225);
    for (int round = 0; round < 10; ++round) {
        std::unique_ptr<QProcess> process = started();
        ASSERT_TRUE(process->waitForStarted());
        QThread::msleep(random.bounded(30, 400));
        process->kill();
        process->waitForFinished();
        ASSERT_NO_FATAL_FAILURE(waitForTheImageToBeFree());
        EXPECT_EQ(ourHostFiles(machine.hostPath("tmp")), QStringList()) << "round " << round;
        // All a killed replace leaves is a folder of the root, hidden and system.
        const QString inRoot = QString::fromUtf8(diskimages::mtools("mattrib", image, offset, {"::/*"}).output);
        for (const QString &line : inRoot.split('\n', Qt::SkipEmptyParts)) {
            if (line.contains("~BC")) {
                EXPECT_TRUE(line.contains("SH")) << "round " << round << ": " << line.toStdString();
            }
        }
        const QByteArray inWindows = diskimages::mtools("mdir", image, offset, {"-a", "-b", "::/WINDOWS"}).output;
        EXPECT_FALSE(inWindows.contains("~BC")) << "round " << round << ": " << inWindows.toStdString();
        expectWholePictures(round);
        ASSERT_EQ(diskimages::fsckProblems(image, offset), "") << "round " << round;
    }
    // The next start takes away what the killed ones left.
    std::unique_ptr<QProcess> last = started();
    ASSERT_TRUE(last->waitForFinished(60000));
    EXPECT_EQ(last->exitCode(), 0) << last->readAllStandardError().toStdString();
    const QByteArray root = diskimages::mtools("mdir", image, offset, {"-a", "-b", "::/"}).output;
    EXPECT_FALSE(root.contains("~BC")) << root.toStdString();
    EXPECT_EQ(ourHostFiles(machine.hostPath("tmp")), QStringList());
    EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
}

// An image that cannot be written ends the start with its reason: nothing is written,
// nothing recorded, and the status says so.
TEST_P(ProgramsOnAnImage, AnImageThatCannotBeWrittenEndsTheStartAndRecordsNothing)
{
    const qint64 whole = QFileInfo(image).size();
    struct Case {
        const char *name;
        const char *says;
        std::function<void()> spoil, mend;
    };
    const Case cases[] = {
        {"read-only", "read-only", [&] { hostfiles::setMode(image, 0444); }, [&] { hostfiles::setMode(image, 0644); }},
        {"cut short", "shorter",
         [&] { ASSERT_EQ(::truncate(QFile::encodeName(image).constData(), whole - 16 * 512), 0); },
         [&] { ASSERT_EQ(::truncate(QFile::encodeName(image).constData(), whole), 0); }},
    };
    for (const Case &spoilt : cases) {
        SCOPED_TRACE(spoilt.name);
        ASSERT_NO_FATAL_FAILURE(spoilt.spoil());
        const QByteArray before = hostfiles::contentHash(image);
        const qint64 size = QFileInfo(image).size();
        std::unique_ptr<QProcess> process = started();
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_NE(process->exitCode(), 0);
        const QString errors = QString::fromLocal8Bit(process->readAllStandardError());
        EXPECT_TRUE(errors.contains(spoilt.says)) << errors.toStdString();
        EXPECT_EQ(hostfiles::contentHash(image), before);
        EXPECT_EQ(QFileInfo(image).size(), size);
        EXPECT_EQ(machine.readFile("D/Bootcur/bootcur.ini"), "[Options]\r\nDefaultLogoSet=Alpha\r\n");
        EXPECT_FALSE(machine.exists("D/Bootcur/Win95 default"));
        ASSERT_NO_FATAL_FAILURE(spoilt.mend());
        EXPECT_EQ(diskimages::fsckProblems(image, offset), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProgramsOnAnImage, ::testing::ValuesIn(imageDriveKinds()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
