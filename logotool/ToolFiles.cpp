#include "logotool/ToolFiles.h"
#include "platform/files/FileServices.h"
#include "platform/files/HostFile.h"
#include "platform/machine/Machine.h"
#include "platform/machine/MachineStart.h"

namespace logotool {

namespace {

// The machine is opened only for a path on its drives, so working on host files never
// makes a demo machine; "" once it is open, else why it cannot be.
QString whyNoMachine()
{
    static const QString why = platform::openMachineSayingWhy();
    return why;
}

QString describeFailure(const QString &doing, const platform::Status &status)
{
    return QStringLiteral("%1 %2: %3").arg(doing, status.path, platform::errorDescription(status.kind));
}

} // namespace

bool isMachinePath(const QString &path)
{
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 128;
}

bool readToolFile(const QString &path, QByteArray *bytes, QString *error)
{
    bytes->clear();
    // One byte past the limit tells a file that is too large from one that fits.
    platform::Status read = platform::Status::success();
    if (isMachinePath(path) && !whyNoMachine().isEmpty()) {
        *error = whyNoMachine();
        return false;
    }
    if (!isMachinePath(path))
        read = platform::readHostFile(path, bytes, largestInput + 1);
    else
        read = platform::readFile(path, bytes, largestInput + 1);
    if (!read.ok()) {
        *error = describeFailure(QStringLiteral("cannot read"), read);
        return false;
    }
    if (bytes->size() > largestInput) {
        bytes->clear();
        *error = QStringLiteral("cannot read %1: larger than %2 MB").arg(path).arg(largestInput >> 20);
        return false;
    }
    return true;
}

bool writeToolFile(const QString &path, const QByteArray &bytes, QString *error)
{
    platform::Status written = platform::Status::success();
    if (isMachinePath(path) && !whyNoMachine().isEmpty()) {
        *error = whyNoMachine();
        return false;
    }
    if (!isMachinePath(path))
        written = platform::writeHostFileReplacing(path, bytes);
    else
        written = platform::writeFileReplacing(path, bytes);
    if (!written.ok()) {
        *error = describeFailure(QStringLiteral("cannot write"), written);
        return false;
    }
    return true;
}

} // namespace logotool
