#include "platform/drives/Drive.h"

#include <cstring>

namespace platform {

ByteSource bytesSource(QByteArray bytes)
{
    qint64 given = 0;
    return [bytes = std::move(bytes), given](char *buffer, qint64 room, qint64 *got) mutable {
        *got = qMin(room, qint64(bytes.size()) - given);
        std::memcpy(buffer, bytes.constData() + given, size_t(*got));
        given += *got;
        return 0;
    };
}

} // namespace platform
