#pragma once
// A machine for the main window's tests: drive C with C:\WINDOWS and the program folder
// C:\Bootcur, real pictures that tell each file apart by colour, the process end
// recorded, and Main's first steps taken on C:\Bootcur.
#include "common/ProcessEnd.h"
#include "core/Organizer.h"
#include "core/Start.h"
#include "tests/support/OrganizerMachine.h"
#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QStringList>
#include <QTest>

class WindowMachine : public OrganizerMachine {
public:
    WindowMachine()
    {
        common::setProcessEndHandler([this](int code) { endCodes.append(code); });
    }
    ~WindowMachine() { common::setProcessEndHandler(nullptr); }

    // A colour of its own for every tag ("Alpha/LOGO.SYS").
    static QColor colourOf(const QString &tag)
    {
        const uint hash = qHash(tag, 0x5eed);
        return QColor::fromRgb(hash & 0xff, (hash >> 8) & 0xff, (hash >> 16) & 0xff);
    }
    // A small Windows bitmap of that colour.
    static QByteArray bitmapOf(const QString &tag)
    {
        QImage image(8, 10, QImage::Format_RGB32);
        image.fill(colourOf(tag));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }

    // A set folder of C:\Bootcur with the named files, each a picture tagged "<set>/<file>".
    void writePictureSet(const QString &name, const QStringList &files)
    {
        makeFolder(QStringLiteral("C/Bootcur/") + name);
        for (const QString &file : files)
            writeFile(QStringLiteral("C/Bootcur/%1/%2").arg(name, file),
                      bitmapOf(name + QLatin1Char('/') + file));
    }
    static QStringList allPictures()
    {
        return {QStringLiteral("LOGO.SYS"), QStringLiteral("LOGOW.SYS"), QStringLiteral("LOGOS.SYS")};
    }
    // The system's pictures, tagged "system/<file>".
    void writeSystemBitmaps(const QStringList &files)
    {
        for (const QString &file : files)
            writeFile(systemRelative(file), bitmapOf(QStringLiteral("system/") + file));
    }
    static QString systemRelative(const QString &file)
    {
        return (file == QLatin1String("LOGO.SYS") ? QStringLiteral("C/") : QStringLiteral("C/WINDOWS/"))
            + file;
    }
    // The default shutting-down logos of the program folder, tagged "shared/<file>".
    void writeSharedLogos()
    {
        for (const QString &file : {QStringLiteral("LOGOW.SYS"), QStringLiteral("LOGOS.SYS")})
            writeFile(QStringLiteral("C/Bootcur/") + file, bitmapOf(QStringLiteral("shared/") + file));
    }
    void writeSettings(const QByteArray &options)
    {
        writeFile(QStringLiteral("C/Bootcur/bootcur.ini"), "[Options]\r\n" + options);
    }

    // Opens the machine and fixes ProgramDir and IniPath as Main does.
    bool start()
    {
        if (!open())
            return false;
        core::organizer() = core::Organizer{};
        core::fixProgramLocations(hostPath(QStringLiteral("C/Bootcur")));
        return core::organizer().ProgramDir == QLatin1String("C:\\Bootcur\\");
    }

    QList<int> endCodes;
};
