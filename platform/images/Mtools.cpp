#include "platform/images/Mtools.h"
#include "platform/images/ImageFaults.h"
#include "platform/images/ToolTimeLimit.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<quint64> startedTools{0};

QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No user's ~/.mtoolsrc changes how names are made or matched.
    environment.insert(QStringLiteral("MTOOLSRC"), QStringLiteral("/dev/null"));
    // The image is a partition, not a whole floppy: its geometry need not be classic.
    environment.insert(QStringLiteral("MTOOLS_SKIP_CHECK"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MTOOLS_NO_VFAT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("MTOOLS_NAME_NUMERIC_TAIL"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MTOOLS_TWENTY_FOUR_HOUR_CLOCK"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MTOOLS_DATE_STRING"), QStringLiteral("yyyy-mm-dd"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("MTOOLS_LOWER_CASE"));
    return environment;
}

const QProcessEnvironment &environmentOfTools()
{
    static const QProcessEnvironment environment = toolEnvironment();
    return environment;
}

// Debian's own tool first, else whatever the search path finds.
QString toolProgram(const QString &tool)
{
    const QString installed = QStringLiteral("/usr/bin/") + tool;
    if (QFileInfo(installed).isExecutable())
        return installed;
    const QString found = QStandardPaths::findExecutable(tool);
    return found.isEmpty() ? installed : found;
}

// A tool's message as one line of its own words: "mdel: File \"::/X\" not found".
QString wordsOf(const QString &tool, const QByteArray &message)
{
    QString words = QString::fromUtf8(message).simplified();
    if (words.isEmpty())
        return QStringLiteral("%1 failed and said nothing").arg(tool);
    return words.startsWith(tool) ? words : tool + QStringLiteral(": ") + words;
}

} // namespace

Mtools::Mtools(const QString &imageFile, qint64 offset, int lifeLine)
    : m_image(imageFile + QStringLiteral("@@") + QString::number(offset))
    , m_lifeLine(lifeLine)
{
}

int Mtools::run(const QString &tool, const QStringList &arguments, QByteArray *output, qint64 outputLimit) const
{
    return execute(toolProgram(tool), QStringList{QStringLiteral("-i"), m_image} + arguments, output, outputLimit);
}

int Mtools::runSequence(const QList<ToolStep> &steps, QList<ToolResult> *results) const
{
    results->fill(ToolResult{}, steps.size());
    // Each step ends with a mark on both streams, "\n\1KEY STEP STATUS\n": the key is new
    // each time, so no name a tool prints can pass for one.
    const QByteArray key = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QStringList arguments{QStringLiteral("-c"), QString(), QStringLiteral("sh"), QString::fromLatin1(key)};
    // No signal for a reader gone: what follows a killed caller still runs.
    // The tools' standard output while a step's errors are read (never the lifeline's).
    const int out = m_lifeLine == 8 ? 9 : 8;
    QString script = QStringLiteral("trap '' PIPE; exec %1>&1; f='\n\001%s %d %d\n'; n=0\n").arg(out);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const ToolStep &step = steps.at(i);
        const QStringList one = QStringList{toolProgram(step.tool), QStringLiteral("-i"), m_image} + step.arguments;
        QString call;
        for (qsizetype j = 0; j < one.size(); ++j)
            call += QStringLiteral("\"${%1}\" ").arg(arguments.size() - 2 + j);
        arguments += one;
        // A step whose host failed it fails, whatever its status: mtools ends with 0 after
        // a short write, and the next step would move what it wrote in place.
        script += QStringLiteral("if [ $n -ge %1 ]; then e=$(%2 2>&1 >&%5); s=$?; [ -z \"$e\" ] || printf '%s\\n' \"$e\" >&2; "
                                 "case $e in *'No space left on device'*|*'File too large'*|*'hort write'*|"
                                 "*'Input/output error'*) [ $s -ne 0 ] || s=1;; esac; "
                                 "[ $s -ne 0 ] || [ $n -ne %3 ] || n=%4; "
                                 "printf \"$f\" \"$1\" %3 $s; printf \"$f\" \"$1\" %3 $s >&2; fi\n")
                      .arg(step.needs)
                      .arg(call)
                      .arg(i)
                      .arg(i + 1)
                      .arg(out);
    }
    arguments[1] = script;
    QByteArray output;
    QByteArray errors;
    const int error = execute(QStringLiteral("/bin/sh"), arguments, &output, -1, &errors);
    // What each stream holds of a step lies before its mark.
    const QByteArray mark = "\n\1" + key + ' ';
    const auto split = [&](const QByteArray &stream, bool isOutput) {
        qsizetype from = 0;
        for (qsizetype at = stream.indexOf(mark); at >= 0; at = stream.indexOf(mark, from)) {
            const qsizetype end = stream.indexOf('\n', at + mark.size());
            if (end < 0)
                break;
            const QList<QByteArray> fields = stream.mid(at + mark.size(), end - at - mark.size()).split(' ');
            bool indexOk = false, statusOk = false;
            const int index = fields.size() == 2 ? fields.at(0).toInt(&indexOk) : -1;
            const int status = fields.size() == 2 ? fields.at(1).toInt(&statusOk) : -1;
            if (!indexOk || !statusOk || index < 0 || index >= steps.size())
                break;
            const QByteArray text = stream.mid(from, at - from);
            ToolResult &result = (*results)[index];
            if (isOutput) {
                result.output = text;
            } else {
                result.error = status == 0 ? 0 : endedByTimeLimit(false, status) ? ETIMEDOUT : errnoOfMtoolsMessage(text);
                if (status != 0)
                    result.said = wordsOf(steps.at(index).tool, text);
            }
            from = end + 1;
        }
    };
    split(output, true);
    split(errors, false);
    for (const ToolResult &result : std::as_const(*results)) {
        if (result.error > 0) {
            m_said = result.said;
            break;
        }
    }
    return error;
}

int Mtools::execute(const QString &program, const QStringList &arguments, QByteArray *output, qint64 outputLimit,
                    QByteArray *errors) const
{
    QProcess process;
    process.setProcessEnvironment(environmentOfTools());
    process.setStandardInputFile(QProcess::nullDevice());
    // A session of its own has no terminal: mtools asks its questions on /dev/tty, and
    // would wait there for a user who never sees them.
    process.setChildProcessModifier([lifeLine = m_lifeLine, seconds = toolTimeLimitSeconds(), sequence = errors != nullptr] {
        ::setsid();
        limitToolInChild(seconds, sequence);
        if (lifeLine >= 0)
            ::fcntl(lifeLine, F_SETFD, 0);
    });
    if (output == nullptr)
        process.setStandardOutputFile(QProcess::nullDevice());
    ++startedTools;
    process.start(program, arguments);
    if (!process.waitForStarted(toolWaitMs())) {
        m_said = QStringLiteral("%1 did not start: %2").arg(program, process.errorString());
        return ENOEXEC;
    }
    const QString file = m_image.left(m_image.lastIndexOf(QLatin1String("@@")));
    QByteArray out;
    if (output != nullptr && outputLimit >= 0) {
        // Enough bytes: the tool, which only reads, is stopped there.
        while (out.size() < outputLimit && process.waitForReadyRead(toolWaitMs()))
            out += process.readAllStandardOutput();
        if (out.size() >= outputLimit) {
            killToolGroup(process.processId());
            process.waitForFinished();
            *output = out.left(outputLimit);
            return 0;
        }
    }
    // QProcess drains the pipes while it waits, so a large file never stops the tool.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(toolWaitMs())) {
        killToolGroup(process.processId());
        process.waitForFinished();
        m_said = QStringLiteral("%1 did not end within %2 seconds").arg(program).arg(toolWaitMs() / 1000);
        return noteToolFault(file, ToolEnd{false, 0, true, {}});
    }
    if (output != nullptr)
        *output = out + process.readAllStandardOutput();
    const QByteArray said = process.readAllStandardError();
    if (errors != nullptr)
        *errors = said;
    const bool crashed = process.exitStatus() != QProcess::NormalExit;
    if (const int fault = noteToolFault(file, ToolEnd{crashed, process.exitCode(), false, said}))
        return fault;
    if (crashed) {
        m_said = QStringLiteral("%1 ended abnormally").arg(program);
        return EIO;
    }
    // A sequence's steps tell their own ends.
    if (errors != nullptr || process.exitCode() == 0)
        return 0;
    m_said = wordsOf(QFileInfo(program).fileName(), said);
    return errnoOfMtoolsMessage(said);
}

QString Mtools::path(const QString &drivePath, bool lastIsName)
{
    const QStringList components = drivePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList escaped;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (lastIsName && i == components.size() - 1) {
            escaped.append(components.at(i));
            continue;
        }
        QString component;
        for (const QChar c : components.at(i)) {
            if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char(']')
                || c == QLatin1Char('\\'))
                component += QLatin1Char('\\');
            component += c;
        }
        escaped.append(component);
    }
    return QStringLiteral("::/") + escaped.join(QLatin1Char('/'));
}

quint64 Mtools::started() { return startedTools.load(); }

int errnoOfMtoolsMessage(const QByteArray &message)
{
    const QByteArray text = message.toLower();
    if (text.contains("disk full") || text.contains("no space"))
        return ENOSPC;
    if (text.contains("file too large"))
        return EFBIG;
    if (text.contains("non empty") || text.contains("not empty"))
        return ENOTEMPTY;
    if (text.contains("read-only file system"))
        return EROFS;
    if (text.contains("operation not permitted"))
        return EPERM;
    if (text.contains("read-only") || text.contains("permission denied"))
        return EACCES;
    if (text.contains("not found") || text.contains("no match") || text.contains("bad target"))
        return ENOENT;
    if (text.contains("already exists") || text.contains("name clash"))
        return EEXIST;
    return EIO;
}

} // namespace platform
