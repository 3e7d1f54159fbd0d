#pragma once
#include <QString>
#include <QtGlobal>

// An error an object of the setup raises to its caller, as a value: the number (the
// automation base for object-defined errors, 0x80040000, plus the object's own code),
// where it came from and what it means. Number 0 is no error.
namespace setup {

struct ObjectError {
    qint32 number = 0;
    QString source;
    QString description;

    bool ok() const { return number == 0; }

    static ObjectError none() { return {}; }
};

} // namespace setup
