// Reading a logo pack and grouping its entries over any bytes: no crash, no read past
// the limits, and every set it plans is one the library can take: a name Windows can
// hold and a start-up logo the logo manager's check accepts.
#include "core/ImageCheck.h"
#include "core/PackPlan.h"
#include "core/SetName.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>

namespace {

bool accepted(const QByteArray &picture)
{
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    return core::checkPicture(&buffer).verdict == core::ImageVerdict::Accepted;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    core::PackLimits limits;
    limits.entryBytes = 256 * 1024;
    limits.packBytes = 2 * 1024 * 1024;
    limits.entries = 200;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const core::PackContents contents = core::readPackBytes(QStringLiteral("fuzz.zip"), bytes, limits);
    qint64 total = 0;
    for (const core::PackEntry &entry : contents.entries) {
        if (entry.bytes.size() > limits.entryBytes || entry.name.contains(QLatin1Char('/'))
            || entry.name.contains(QLatin1Char('\\')))
            std::abort();
        total += entry.bytes.size();
    }
    if (total > limits.packBytes || contents.entries.size() + contents.skipped.size() > size_t(limits.entries))
        std::abort();
    for (const core::PlannedSet &set : core::planPack(contents, {}).sets) {
        if (!core::isSetName(set.name) || set.singleLogo != core::isSingleLogoSet(set.name)
            || !accepted(set.pictures[core::StartUpPicture]))
            std::abort();
    }
    return 0;
}
