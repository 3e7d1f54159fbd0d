// A machine that cannot be opened: every program says why in the same words, a disk
// image's own included (the way to a raw copy), and ends with status 1.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TestMachine.h"
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Program {
    const char *name; // in dist/, or the helper of the build
    QStringList arguments;
    const char *prefix; // what the program puts before the sentence
};

TEST(UnopenableMachine, EveryProgramSaysWhyInTheSameWords)
{
    TestMachine machine;
    // Drive C: is a QEMU copy-on-write image of the first version, which nothing of
    // QEMU's serves: the programs cannot read it.
    machine.writeFile(QStringLiteral("disk.qcow2"), QByteArray("QFI\xfb\0\0\0\1", 8) + QByteArray(4096, '\0'));
    machine.writeFile(QStringLiteral("machine.ini"), "[Drives]\nC=disk.qcow2\nD=D\n");
    machine.makeFolder(QStringLiteral("D/Bootcur"));
    const QString folder = machine.hostPath(QStringLiteral("D/Bootcur"));
    ASSERT_TRUE(programprocess::install(folder));

    const Program programs[] = {
        {"bootcur.exe", {}, "Bootcurator: "},
        {"setup", {}, "Bootcurator 3.0 Setup: "},
        {"hostpath", {QStringLiteral("C:\\")}, "hostpath: "},
        {"logotool", {QStringLiteral("check"), QStringLiteral("C:\\LOGO.SYS")}, ""},
    };
    for (const Program &p : programs) {
        const QString name = QString::fromUtf8(p.name);
        const QString path = name == QLatin1String("bootcur.exe") ? folder + QStringLiteral("/bootcur.exe")
            : name == QLatin1String("hostpath")                  ? QStringLiteral(BOOTCUR_HOSTPATH)
                                                                 : QStringLiteral(BOOTCUR_DIST_DIR "/") + name;
        QProcess process;
        // Off screen the message goes to standard error, and nobody has to answer it.
        process.setProcessEnvironment(programprocess::environment());
        process.setWorkingDirectory(folder);
        // logotool check reports each file on standard output.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(path, p.arguments);
        ASSERT_TRUE(process.waitForFinished(60000)) << p.name;
        const QString said = QString::fromLocal8Bit(process.readAll());
        SCOPED_TRACE(p.name);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(p.prefix) + QStringLiteral("The disk image "))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("qemu-img convert -O raw"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Disk not ready"))) << said.toStdString();
    }
}

} // namespace
