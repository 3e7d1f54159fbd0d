// ARCHITECTURE.md names the files and folders where each rule lives: every one it names
// must be there, so the map does not drift from the code it describes.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A name in backquotes that is a path of the checkout: it has a folder or a file
// extension, and nothing a path of ours never holds (blanks, `::`, `<...>`, `$`, `\`).
bool namesAPath(const QString &quoted)
{
    static const QRegularExpression path(QStringLiteral(R"re(^[A-Za-z0-9_.\-/]+$)re"));
    static const QRegularExpression extension(QStringLiteral(R"re(\.(cpp|h|md|txt|sh|cmake|hlp|cnt|diz|png)$)re"));
    // An absolute path is the host's, and "/random" a switch of the organizer's.
    if (!path.match(quoted).hasMatch() || quoted.startsWith(QLatin1Char('/')))
        return false;
    return quoted.contains(QLatin1Char('/')) || extension.match(quoted).hasMatch();
}

TEST(ArchitectureNames, EveryFileAndFolderItNamesExists)
{
    const QDir source(QStringLiteral(BOOTCUR_SOURCE_DIR));
    QFile map(source.filePath(QStringLiteral("ARCHITECTURE.md")));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(map.readAll());

    static const QRegularExpression quoted(QStringLiteral("`([^`\n]+)`"));
    QStringList missing;
    int named = 0;
    for (const QRegularExpressionMatch &match : quoted.globalMatch(text)) {
        const QString name = match.captured(1);
        if (!namesAPath(name))
            continue;
        ++named;
        // A bare file name is looked for anywhere in the checkout's sources.
        if (!name.contains(QLatin1Char('/'))) {
            bool found = false;
            for (const char *folder : {"platform", "core", "common", "toolkit", "ui", "setup",
                                       "logotool", "app", "data", "tests", "tools", "bench"}) {
                QDirIterator files(source.filePath(QString::fromLatin1(folder)), {name}, QDir::Files,
                                   QDirIterator::Subdirectories);
                if (files.hasNext()) {
                    found = true;
                    break;
                }
            }
            if (!found && !QFileInfo::exists(source.filePath(name)))
                missing.append(name);
            continue;
        }
        if (!QFileInfo::exists(source.filePath(name)))
            missing.append(name);
    }
    EXPECT_GT(named, 0);
    EXPECT_TRUE(missing.isEmpty()) << "named but not there:\n" << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
