#include "platform/files/DriveFile.h"
#include "platform/files/FileServices.h"
#include <algorithm>

namespace platform {

DriveFile::DriveFile(const QString &windowsPath) : m_path(windowsPath) {}

bool DriveFile::open(OpenMode mode)
{
    if ((mode & (ReadWrite | Append | Truncate)) != ReadOnly)
        return false;
    if (!FileLen(m_path, &m_length).ok())
        return false;
    m_piece.clear();
    // Unbuffered, as a buffer device is: pos() is where the next read starts.
    return QIODevice::open(mode | Unbuffered);
}

qint64 DriveFile::readData(char *data, qint64 maxSize)
{
    const qint64 start = pos();
    const qint64 room = qMin(maxSize, m_length - start);
    if (room <= 0)
        return 0;
    if (start < m_pieceStart || start + room > m_pieceStart + m_piece.size()) {
        // A decoder reads a row at a time: one drive read serves many rows.
        m_piece.resize(qMin(qMax(room, pieceSize), m_length - start));
        qint64 read = 0;
        if (!readBytes(m_path, start, m_piece.data(), m_piece.size(), &read).ok()) {
            m_piece.clear();
            return -1;
        }
        m_piece.truncate(read);
        m_pieceStart = start;
    }
    const qint64 given = qMin(room, m_pieceStart + m_piece.size() - start);
    std::copy_n(m_piece.constData() + (start - m_pieceStart), given, data);
    return given;
}

} // namespace platform
