// The completeness test of picture files over any bytes: no crash, no read past them,
// and a file found whole stays whole whatever follows its end.
#include "logotool/PictureEnd.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *format : {"bmp", "gif", "jpeg", "png"}) {
        if (logotool::pictureComplete(bytes, format) && !logotool::pictureComplete(bytes + QByteArray(300, '\xff'), format))
            std::abort();
    }
    return 0;
}
