/*
 * Judges each named file and prints one line for it. checkFile takes the verdict from judgeLogo
 * and then adds warnings drawn from the header fields, which leave that verdict as it is.
 * reportLine turns the finished report into text, and runCheck prints it and folds the verdicts
 * into the exit status.
 */
#include "logotool/CheckCommand.h"
#include "core/ImageCheck.h"
#include "logotool/BitmapFacts.h"
#include "logotool/LogoJudgement.h"
#include "logotool/PaletteCycle.h"
#include "logotool/ToolFiles.h"

#include <QTextStream>

namespace logotool {

CheckReport checkFile(const QString &path)
{
    CheckReport report;
    report.path = path;
    QByteArray bytes;
    QString error;
    if (!readToolFile(path, &bytes, &error)) {
        report.whyNot = error;
        return report;
    }
    const LogoJudgement judgement = judgeLogo(bytes);
    report.usable = judgement.usable;
    report.whyNot = judgement.whyNot();

    const BitmapFacts facts = bitmapFacts(bytes.left(int(core::bitmapFileHeaderEnd)));
    const std::optional<core::BitmapHeader> header = core::readBitmapHeader(bytes.constData(), bytes.size());
    // Without both headers the report keeps its verdict but gets no warnings, and firstAnimated
    // stays -1.
    if (!facts.infoHeader || !header)
        return report;
    if (facts.compressed())
        report.warnings << QStringLiteral("compressed");
    // A negative height marks rows stored from the top down.
    if (header->height < 0)
        report.warnings << QStringLiteral("top-down");
    if (!core::bitmapComplete(bytes.constData(), qMin<qint64>(bytes.size(), core::bitmapFileHeaderEnd), bytes.size()))
        report.warnings << QStringLiteral("truncated pixel data");
    // Only a 256-colour picture cycles: its palette is what rotates.
    report.firstAnimated = header->bitsPerPixel == 8 ? firstAnimatedEntry(facts.importantColours) : -1;
    if (report.firstAnimated < 0)
        report.warnings << QStringLiteral("no animated range");
    return report;
}

QString reportLine(const CheckReport &report)
{
    QString line = report.path + QStringLiteral(": ");
    line += report.usable ? QStringLiteral("usable") : QStringLiteral("not usable (%1)").arg(report.whyNot);
    if (!report.warnings.isEmpty()) {
        line += report.warnings.size() == 1 ? QStringLiteral("; warning: ") : QStringLiteral("; warnings: ");
        line += report.warnings.join(QStringLiteral(", "));
    }
    if (report.firstAnimated > 0)
        line += QStringLiteral("; animated %1-255").arg(report.firstAnimated);
    return line;
}

int runCheck(const QStringList &paths, QTextStream &out, QTextStream &err)
{
    if (paths.isEmpty()) {
        err << "usage: logotool check FILE...\n";
        return 2;
    }
    bool allUsable = true;
    for (const QString &path : paths) {
        const CheckReport report = checkFile(path);
        // A file that cannot be read counts as not usable, as its report keeps the default; the
        // loop still goes on to the remaining files.
        allUsable = allUsable && report.usable;
        out << reportLine(report) << "\n";
        // Flushed per file, so a long run shows its results as they come.
        out.flush();
    }
    return allUsable ? 0 : 1;
}

} // namespace logotool
