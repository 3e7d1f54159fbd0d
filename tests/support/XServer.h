#pragma once
#include <QString>

// A real X server of a test's own (Xvfb) with a window manager (twm, the smallest, unless
// another is named: "openbox"), for what the off-screen platform cannot show: windows
// that cover each other, frames, real input. Starting one points DISPLAY at it; it ends
// with the object.
class XServer {
public:
    explicit XServer(const QString &windowManager = QStringLiteral("twm"));
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Empty when the server and its window manager run; else why not.
    QString failure() const { return m_failure; }
    QString display() const { return m_display; }

private:
    qint64 m_server = 0;
    qint64 m_manager = 0;
    QString m_display;
    QString m_failure;
    QString m_folder;
};
