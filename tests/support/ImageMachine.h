#pragma once
#include "tests/support/DiskImages.h"
#include "tests/support/TestMachine.h"
#include <QByteArray>
#include <QString>

// A machine whose drive C is a partitioned FAT16 (or FAT32) disk image (win95.img in the machine
// folder) and whose drive D is a host folder holding the program folder D:\Bootcur, as a
// user of an emulator sets it up. What is inside the image is arranged and checked with
// mtools itself.
class ImageMachine : public TestMachine {
public:
    enum class Fat { Fat16, Fat32 };
    explicit ImageMachine(Fat fat = Fat::Fat16);

    QString image() const { return hostPath("win95.img"); }
    bool made() const { return m_made; }

    // A file inside the image ("::/WINDOWS/LOGOW.SYS"), its folders made as needed.
    void put(const QString &path, const QByteArray &bytes);
    QByteArray bytes(const QString &path) const;
    void makeImageFolder(const QString &path);
    // mattrib's switches ("+h", "+s") on an entry of the image.
    void attrib(const QString &path, const QStringList &switches);
    // What mattrib prints for one entry ("  A  SH      ::/MSDOS.SYS").
    QString attributes(const QString &path) const;
    // The temporaries of replaces in the root and in WINDOWS: what a kill in mid-copy leaves.
    QStringList temporaries() const;
    // "" when fsck.fat finds the volume clean.
    QString fsck() const;

private:
    bool m_made = false;
};
