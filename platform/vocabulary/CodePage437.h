#pragma once
#include <QByteArray>
#include <QString>

// The code page of DOS in the West, in which old archives spell their names.
namespace platform {

QString fromCodePage437(const QByteArray &bytes);

} // namespace platform
