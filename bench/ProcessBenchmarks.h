#pragma once
// What the benchmarks of whole processes share: boot pictures told apart by a shade, a
// program run to its end, and a report that ends with the ratios the figures are read as.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <benchmark/benchmark.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char **environ;

namespace processbenchmarks {

// A boot picture as Windows 95 keeps it, 320 x 400 at 8 bits per pixel; each shade gives
// other bytes.
inline QByteArray bootPicture(int shade)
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

// Runs a program with the benchmark's environment, the given "NAME=value" entries in
// place of their own, in folder (the current one when empty); its exit code, -1 when it
// did not start or end by itself.
inline int runToEnd(const QByteArray &program, const QList<QByteArray> &arguments,
                    const QByteArray &folder = {}, const QList<QByteArray> &overrides = {})
{
    std::vector<QByteArray> variables;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool replaced = false;
        for (const QByteArray &override : overrides)
            replaced = replaced || override.startsWith(name);
        if (!replaced)
            variables.push_back(entry);
    }
    for (const QByteArray &override : overrides)
        variables.push_back(override);
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    std::vector<char *> argv{const_cast<char *>(program.constData())};
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// One ratio of the report: the first benchmark's time over the second's, and what it is
// held against ("" for nothing).
struct Ratio {
    const char *measured;
    const char *baseline;
    const char *note;
};

// The console report, then each ratio; with repetitions the median stands for a benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : m_ratios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if ((run.run_type == Run::RT_Iteration && run.iterations > 0)
                || (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median"))
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Ratio &ratio : m_ratios) {
            const auto measured = m_times.find(ratio.measured);
            const auto baseline = m_times.find(ratio.baseline);
            if (measured != m_times.end() && baseline != m_times.end() && baseline->second > 0)
                GetOutputStream() << ratio.measured << " / " << ratio.baseline << " = "
                                  << measured->second / baseline->second << ratio.note << "\n";
        }
    }

private:
    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_times;
};

// Runs every registered benchmark and reports the ratios.
inline int runWithRatios(int argc, char **argv, std::vector<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace processbenchmarks
