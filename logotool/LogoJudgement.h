#pragma once
#include <QByteArray>
#include <QString>

// Whether a file is a usable boot picture, by the logo manager's own image check, and
// how to tell the user why not.
namespace logotool {

struct LogoJudgement {
    bool usable = false;
    // The manager's information text when the picture loaded ("640 x 480 x 16"); "" when
    // the file is no picture.
    QString information;
    // The kind of picture the file is when it is one but no Windows bitmap ("JPEG",
    // "PNG"); the manager's numbers mean nothing for it.
    QString otherKind;
    // "" for a usable file; else why not, for the user.
    QString whyNot() const;
};

// The judgement of a file's bytes, read whole already.
LogoJudgement judgeLogo(const QByteArray &bytes);

} // namespace logotool
