/*
 * Runs mtools on a volume at an offset inside an image file and turns each outcome into 0 or an
 * errno. A single tool goes through run and a pair through runThen, which chains them in one
 * shell; both end in execute, which sets up the child, limits the waiting and collects the output.
 * When a tool exits with an error, its message is matched against known phrases to choose the
 * errno. Paths inside the volume are put into mtools' form by path.
 */
#include "platform/drives/Mtools.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QProcessEnvironment>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<quint64> startedTools{0};

// A tool that has not ended by then is stuck, whatever it works on.
constexpr int toolTimeoutMs = 60 * 1000;

QProcessEnvironment toolEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No user's ~/.mtoolsrc changes how names are made or matched.
    environment.insert(QStringLiteral("MTOOLSRC"), QStringLiteral("/dev/null"));
    // The image is a partition, not a whole floppy: its geometry need not be classic.
    environment.insert(QStringLiteral("MTOOLS_SKIP_CHECK"), QStringLiteral("1"));
    // Long names stay on and aliases get a numeric tail such as ~1, whatever the user's
    // environment says.
    environment.insert(QStringLiteral("MTOOLS_NO_VFAT"), QStringLiteral("0"));
    environment.insert(QStringLiteral("MTOOLS_NAME_NUMERIC_TAIL"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MTOOLS_TWENTY_FOUR_HOUR_CLOCK"), QStringLiteral("1"));
    environment.insert(QStringLiteral("MTOOLS_DATE_STRING"), QStringLiteral("yyyy-mm-dd"));
    // Keeps system error texts in English, which errnoOfMtoolsMessage matches on, and names in
    // UTF-8.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("MTOOLS_LOWER_CASE"));
    return environment;
}

const QProcessEnvironment &environmentOfTools()
{
    // Built at the first use; later changes to this process's environment do not reach the tools.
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
    // With no tool found the /usr/bin path is still returned, so that run fails at the start with
    // ENOEXEC.
    return found.isEmpty() ? installed : found;
}

} // namespace

// The @@ suffix is mtools' way to give a byte offset: disk.img at 32256 becomes disk.img@@32256.
Mtools::Mtools(const QString &imageFile, qint64 offset, int lifeLine)
    : m_image(imageFile + QStringLiteral("@@") + QString::number(offset))
    , m_lifeLine(lifeLine)
{
}

int Mtools::run(const QString &tool, const QStringList &arguments, QByteArray *output, qint64 outputLimit) const
{
    return execute(toolProgram(tool), QStringList{QStringLiteral("-i"), m_image} + arguments, output, outputLimit);
}

int Mtools::runThen(const QString &first, const QStringList &firstArguments, const QString &second,
                    const QStringList &secondArguments) const
{
    // The script holds no name of the volume's, only references to its arguments.
    const QStringList one = QStringList{toolProgram(first), QStringLiteral("-i"), m_image} + firstArguments;
    const QStringList two = QStringList{toolProgram(second), QStringLiteral("-i"), m_image} + secondArguments;
    QString script;
    // The braces are needed from the tenth argument on: $10 would be read as $1 followed by a 0.
    for (qsizetype i = 1; i <= one.size(); ++i)
        script += QStringLiteral("\"${%1}\" ").arg(i);
    // With four words in the first command this ends as: || exit $?; shift 4; exec "$@". A failure
    // of the first tool is passed on and the second never runs; otherwise the shift leaves just
    // the second command, whose exit status becomes the shell's.
    script += QStringLiteral("|| exit $?; shift %1; exec \"$@\"").arg(one.size());
    // The lone "sh" fills $0, so that the first command starts at $1.
    return execute(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + one + two,
                   nullptr, -1);
}

int Mtools::execute(const QString &program, const QStringList &arguments, QByteArray *output, qint64 outputLimit) const
{
    QProcess process;
    process.setProcessEnvironment(environmentOfTools());
    process.setStandardInputFile(QProcess::nullDevice());
    // A session of its own has no terminal: mtools asks its questions on /dev/tty, and
    // would wait there for a user who never sees them.
    process.setChildProcessModifier([lifeLine = m_lifeLine] {
        ::setsid();
        // Clears close-on-exec in the child alone, so the tool keeps the descriptor open while it
        // runs. A negative number means there is none to pass on.
        if (lifeLine >= 0)
            ::fcntl(lifeLine, F_SETFD, 0);
    });
    if (output == nullptr)
        process.setStandardOutputFile(QProcess::nullDevice());
    // Counted before the start, so a failed start counts too, and the pair of runThen counts as
    // one.
    ++startedTools;
    process.start(program, arguments);
    if (!process.waitForStarted(toolTimeoutMs))
        return ENOEXEC;
    QByteArray out;
    if (output != nullptr && outputLimit >= 0) {
        // Enough bytes: the tool, which only reads, is stopped there.
        while (out.size() < outputLimit && process.waitForReadyRead(toolTimeoutMs))
            out += process.readAllStandardOutput();
        // The last chunk may overshoot: with a limit of 512 and 4096 bytes read, the caller gets
        // the first 512. The result is 0 whatever the killed tool would have returned.
        if (out.size() >= outputLimit) {
            process.kill();
            process.waitForFinished();
            *output = out.left(outputLimit);
            return 0;
        }
    }
    // QProcess drains the pipes while it waits, so a large file never stops the tool.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return EIO;
    }
    // Set before the exit code is looked at, so a failing tool's output reaches the caller as
    // well.
    if (output != nullptr)
        *output = out + process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit)
        return EIO;
    if (process.exitCode() == 0)
        return 0;
    return errnoOfMtoolsMessage(process.readAllStandardError());
}

// Tools match such paths as patterns, so wildcard characters are escaped: Games/a[1].txt becomes
// ::/Games/a\[1\].txt. With lastIsName the last component stays literal, giving ::/Games/a[1].txt.
// An empty path gives the root, ::/.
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

// The first phrase found decides, so the order of the tests matters; a message with none of them,
// or an empty one, gives EIO.
int errnoOfMtoolsMessage(const QByteArray &message)
{
    const QByteArray text = message.toLower();
    if (text.contains("disk full") || text.contains("no space"))
        return ENOSPC;
    if (text.contains("file too large"))
        return EFBIG;
    if (text.contains("non empty") || text.contains("not empty"))
        return ENOTEMPTY;
    // Must precede the plain "read-only" test below, which would turn a write-protected volume
    // into EACCES.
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
