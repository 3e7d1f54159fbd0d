// The layers and the platform layer's rooms keep one order: a file includes only its own
// layer or room and those below it. Read from the sources themselves, so an include that
// runs up fails here before it ties two rooms into a circle.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Bottom first: each room of the platform layer may include the rooms before it.
const QStringList PlatformRooms = {
    QStringLiteral("vocabulary"), QStringLiteral("pictures"), QStringLiteral("drives"),
    QStringLiteral("images"),     QStringLiteral("files"),    QStringLiteral("profile"),
    QStringLiteral("demo"),       QStringLiteral("machine"),  QStringLiteral("emulators"),
    QStringLiteral("programs"),   QStringLiteral("shelllink"),
};

struct Layer {
    const char *folder;
    const char *mayInclude; // besides itself, blank-separated
};

// The entry points (app/) may include everything.
const Layer Layers[] = {
    {"data", ""},
    {"platform", ""},
    {"common", "platform"},
    {"core", "common platform"},
    {"toolkit", "common platform"},
    {"logotool", "core common platform"},
    {"setup", "toolkit common platform"},
    {"ui", "toolkit core logotool common platform data"},
};

struct Include {
    QString file; // relative to the source folder
    int line = 0;
    QString target; // "platform/drives/Drive.h"
};

std::vector<Include> includesUnder(const QString &folder)
{
    const QDir source(QStringLiteral(BOOTCUR_SOURCE_DIR));
    static const QRegularExpression quoted(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    std::vector<Include> found;
    QDirIterator files(source.filePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        while (!file.atEnd()) {
            ++number;
            const QRegularExpressionMatch match = quoted.match(QString::fromUtf8(file.readLine()));
            if (match.hasMatch())
                found.push_back({source.relativeFilePath(path), number, match.captured(1)});
        }
    }
    return found;
}

QString where(const Include &include)
{
    return include.file + QLatin1Char(':') + QString::number(include.line) + QStringLiteral(" includes ")
        + include.target;
}

TEST(IncludeOrder, EachLayerIncludesOnlyItselfAndTheLayersBelow)
{
    QStringList upward;
    for (const Layer &layer : Layers) {
        QStringList allowed = QString::fromLatin1(layer.mayInclude).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        allowed.append(QString::fromLatin1(layer.folder));
        const std::vector<Include> includes = includesUnder(QString::fromLatin1(layer.folder));
        EXPECT_FALSE(includes.empty()) << layer.folder;
        for (const Include &include : includes) {
            const QString targetLayer = include.target.section(QLatin1Char('/'), 0, 0);
            if (include.target.contains(QLatin1Char('/')) && !allowed.contains(targetLayer))
                upward.append(where(include));
        }
    }
    EXPECT_TRUE(upward.isEmpty()) << upward.join(QLatin1Char('\n')).toStdString();
}

TEST(IncludeOrder, EachPlatformRoomIncludesOnlyTheRoomsBelowIt)
{
    QStringList upward;
    QStringList unknownRooms;
    for (const Include &include : includesUnder(QStringLiteral("platform"))) {
        const QString room = include.file.section(QLatin1Char('/'), 1, 1);
        if (!PlatformRooms.contains(room)) {
            unknownRooms.append(include.file);
            continue;
        }
        if (!include.target.startsWith(QLatin1String("platform/")))
            continue;
        const QString targetRoom = include.target.section(QLatin1Char('/'), 1, 1);
        if (PlatformRooms.indexOf(targetRoom) > PlatformRooms.indexOf(room))
            upward.append(where(include));
    }
    EXPECT_TRUE(upward.isEmpty()) << upward.join(QLatin1Char('\n')).toStdString();
    // A new room takes its place in the order above before it holds code.
    EXPECT_TRUE(unknownRooms.isEmpty()) << "in no known room:\n" << unknownRooms.join(QLatin1Char('\n')).toStdString();
}

} // namespace
