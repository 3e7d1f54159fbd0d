// logotool's costs against baselines of the same run: converting a 4000 x 3000 photo
// against decoding it with Qt alone, drawing one frame of the viewer against the
// 16.7 ms of a 60 Hz screen refresh, and refusing a 300 MB input against reading a
// boot picture (with the memory the process grew by).
#include "logotool/Conversion.h"
#include "logotool/ToolFiles.h"
#include "logotool/ViewedFile.h"
#include "platform/pictures/BitmapWriter.h"
#include "ui/logotool/LogoScreen.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cmath>
#include <sys/resource.h>

namespace {

// A photo's worth of detail: smooth light and colour with grain, so neither the
// decoder nor the quantizer meets a flat picture.
QImage holidayPhoto()
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(18);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grain = int(random.bounded(24)) - 12;
            const int sky = 255 * y / image.height();
            const int wave = int(60 * std::sin(x / 180.0) * std::cos(y / 240.0));
            row[x] = qRgb(qBound(0, 90 + wave + grain, 255), qBound(0, 140 + sky / 3 + grain, 255),
                          qBound(0, 255 - sky / 2 + wave + grain, 255));
        }
    }
    return image;
}

QByteArray encoded(const char *format)
{
    static const QImage photo = holidayPhoto();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, format, 90);
    return bytes;
}

const QByteArray &photoFile(const char *format)
{
    static const QByteArray jpeg = encoded("JPEG");
    static const QByteArray png = encoded("PNG");
    return qstrcmp(format, "JPEG") == 0 ? jpeg : png;
}

void DecodeWithQtAlone(benchmark::State &state, const char *format)
{
    const QByteArray &bytes = photoFile(format);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QImage image = reader.read();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK_CAPTURE(DecodeWithQtAlone, jpeg, "JPEG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWithQtAlone, png, "PNG")->Unit(benchmark::kMillisecond);

void ConvertPhotoWithBar(benchmark::State &state, const char *format)
{
    const QByteArray &bytes = photoFile(format);
    logotool::ConvertOptions options;
    options.bar = true;
    for (auto _ : state) {
        QString error;
        QByteArray bitmap = logotool::convertPictureFile(bytes, options, &error);
        if (bitmap.isEmpty())
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(bitmap.data());
    }
}
BENCHMARK_CAPTURE(ConvertPhotoWithBar, jpeg, "JPEG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ConvertPhotoWithBar, png, "PNG")->Unit(benchmark::kMillisecond);

logotool::ViewedFile cyclingLogo()
{
    QString error;
    logotool::ConvertOptions options;
    options.bar = true;
    const QByteArray bitmap = logotool::convertPictureFile(photoFile("JPEG"), options, &error);
    logotool::ViewedFile file;
    file.logo = logotool::logoPicture(bitmap);
    return file;
}

// One frame as the screen widget paints it: the cycled palette, the picture stretched
// to the screen, the border round it. The refresh it must beat is 16.7 ms.
void ViewFrame(benchmark::State &state)
{
    static const logotool::ViewedFile file = cyclingLogo();
    const bool full = state.range(0) != 0;
    QImage target(full ? QSize(1920, 1080) : QSize(688, 448), QImage::Format_RGB32);
    qint64 frame = 0;
    for (auto _ : state) {
        QPainter painter(&target);
        const int margin = full ? 0 : ui::LogoScreen::windowMargin;
        ui::paintLogoScreen(painter, target.rect(), target.rect().adjusted(margin, margin, -margin, -margin),
                            file, frame++, full);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }
}
BENCHMARK(ViewFrame)->Arg(0)->Arg(1)->ArgName("fullscreen")->Unit(benchmark::kMicrosecond);

// A boot picture's size and a 300 MB file of holes, in a folder of their own.
const QString &inputFolder()
{
    static QTemporaryDir folder(QDir::currentPath() + QStringLiteral("/bench-logotool-XXXXXX"));
    static const bool made = [] {
        QFile small(folder.filePath(QStringLiteral("small.sys")));
        QFile huge(folder.filePath(QStringLiteral("huge.png")));
        return small.open(QIODevice::WriteOnly) && small.write(QByteArray(129078, 'x')) == 129078
            && huge.open(QIODevice::WriteOnly) && huge.resize(300 * 1024 * 1024);
    }();
    static const QString path = made ? folder.path() : QString();
    return path;
}

long peakKilobytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reading an input as the tool does; the counter is how far the process's peak memory
// rose over the run (0 for a file refused by its size).
void ReadInput(benchmark::State &state, const char *name)
{
    const QString path = inputFolder() + QLatin1Char('/') + QLatin1String(name);
    const long before = peakKilobytes();
    for (auto _ : state) {
        QByteArray bytes;
        QString error;
        benchmark::DoNotOptimize(logotool::readToolFile(path, &bytes, &error));
    }
    state.counters["peak_growth_MB"] = double(peakKilobytes() - before) / 1024.0;
}
BENCHMARK_CAPTURE(ReadInput, boot_picture, "small.sys")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadInput, refused_300MB, "huge.png")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
