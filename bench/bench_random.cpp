// `bootcur.exe /random` as a whole process, against a baseline in the same run: a bare Qt
// program that starts and quits, plus a copy of the three picture files (plainly, and
// through the platform's safe copy, which the organizer's apply uses).
#include "platform/drives/Machine.h"
#include "platform/files/FileServices.h"
#include "tests/support/TestMachine.h"
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char *const PictureFiles[] = {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};

// A boot picture as Windows 95 keeps it: 320 x 400, 8 bits per pixel.
QByteArray bootPicture(int shade)
{
    QImage image(320, 400, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.append(qRgb(i, (i + shade) % 256, 255 - i));
    image.setColorTable(colours);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint((x + y + shade) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// Drive C with Windows, its pictures and MSDOS.SYS, the organizer in C:\Bootcur with two
// sets, and the benchmark's own folder as the current one (where the organizer starts).
class RandomMachine {
public:
    RandomMachine()
    {
        machine.makeDrive('C');
        machine.writeFile("C/MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nLogo=1\r\n");
        machine.writeFile("C/LOGO.SYS", bootPicture(1));
        machine.writeFile("C/WINDOWS/LOGOW.SYS", bootPicture(2));
        machine.writeFile("C/WINDOWS/LOGOS.SYS", bootPicture(3));
        for (const char *set : {"Alpha", "Beta"})
            for (int i = 0; i < 3; ++i)
                machine.writeFile(QStringLiteral("C/Bootcur/%1/%2").arg(QLatin1String(set), QLatin1String(PictureFiles[i])),
                                  bootPicture(10 * i + set[0]));
        machine.writeFile("C/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");
        const QString program = machine.hostPath("C/Bootcur/bootcur.exe");
        if (!QFile::copy(QStringLiteral(BOOTCUR_DIST_DIR "/bootcur.exe"), program))
            std::abort();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_RUNTIME_DIR", machine.hostPath("../data").toLocal8Bit());
        if (chdir(machine.hostPath("C/Bootcur").toLocal8Bit().constData()) != 0 || !machine.open())
            std::abort();
    }

    QString hostPath(const QString &relative) const { return machine.hostPath(relative); }

private:
    TestMachine machine;
};

RandomMachine &randomMachine()
{
    static RandomMachine made;
    return made;
}

// Runs a program with the benchmark's environment and waits for it; its exit code.
int runToEnd(const QByteArray &program, const QList<QByteArray> &arguments)
{
    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.constData(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void BareQtProgramAndThreeCopies(benchmark::State &state)
{
    RandomMachine &machine = randomMachine();
    namespace fs = std::filesystem;
    const fs::path set = machine.hostPath("C/Bootcur/Beta").toStdString();
    const fs::path targets[] = {machine.hostPath("C/LOGO.SYS").toStdString(),
                                machine.hostPath("C/WINDOWS/LOGOW.SYS").toStdString(),
                                machine.hostPath("C/WINDOWS/LOGOS.SYS").toStdString()};
    for (auto _ : state) {
        if (runToEnd(BARE_QT_PROGRAM, {}) != 0)
            state.SkipWithError("the bare program failed");
        for (int i = 0; i < 3; ++i)
            fs::copy_file(set / PictureFiles[i], targets[i], fs::copy_options::overwrite_existing);
    }
}
BENCHMARK(BareQtProgramAndThreeCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareQtProgramAndThreeSafeCopies(benchmark::State &state)
{
    randomMachine();
    const QString targets[] = {QStringLiteral("C:\\LOGO.SYS"), QStringLiteral("C:\\WINDOWS\\LOGOW.SYS"),
                               QStringLiteral("C:\\WINDOWS\\LOGOS.SYS")};
    for (auto _ : state) {
        if (runToEnd(BARE_QT_PROGRAM, {}) != 0)
            state.SkipWithError("the bare program failed");
        for (int i = 0; i < 3; ++i)
            if (!platform::FileCopy(QStringLiteral("C:\\Bootcur\\Beta\\") + QLatin1String(PictureFiles[i]),
                                    targets[i])
                     .ok())
                state.SkipWithError("a copy failed");
    }
}
BENCHMARK(BareQtProgramAndThreeSafeCopies)->Unit(benchmark::kMillisecond)->UseRealTime();

void RandomModeProcess(benchmark::State &state)
{
    const QByteArray program = randomMachine().hostPath("C/Bootcur/bootcur.exe").toLocal8Bit();
    for (auto _ : state) {
        if (runToEnd(program, {"/random"}) != 0)
            state.SkipWithError("bootcur.exe /random failed");
    }
}
BENCHMARK(RandomModeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the ratio of random mode to its baseline after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions, the median stands for the benchmark.
        for (const Run &run : runs)
            if ((run.run_type == Run::RT_Iteration && run.iterations > 0)
                || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto random = m_times.find("RandomModeProcess");
        for (const char *name : {"BareQtProgramAndThreeCopies", "BareQtProgramAndThreeSafeCopies"}) {
            const auto baseline = m_times.find(name);
            if (baseline != m_times.end() && random != m_times.end() && baseline->second > 0)
                GetOutputStream() << "RandomModeProcess / " << name << " = "
                                  << random->second / baseline->second << " (target: within 1.5)\n";
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
