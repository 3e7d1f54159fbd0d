#include "logotool/LogoJudgement.h"
#include "core/ImageCheck.h"

#include <QBuffer>
#include <QImageReader>

namespace logotool {

QString LogoJudgement::whyNot() const
{
    if (usable)
        return {};
    if (!otherKind.isEmpty()) {
        // "an ICO picture", "a PNG picture": the article as the letters are spoken.
        const bool vowelSound = QStringLiteral("AEFHILMNORSX").contains(otherKind.at(0));
        return (vowelSound ? QStringLiteral("an ") : QStringLiteral("a ")) + otherKind
            + QStringLiteral(" picture, not a Windows bitmap: convert it with `logotool convert`");
    }
    if (information.isEmpty())
        return QStringLiteral("does not load as a picture");
    return information + QStringLiteral(", not 320 x 400 x 256");
}

LogoJudgement judgeLogo(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    LogoJudgement judgement;
    // Windows shows only its own bitmaps; the header numbers of any other picture are
    // bytes of something else.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (!format.isEmpty() && format != "bmp") {
        judgement.otherKind = QString::fromLatin1(format).toUpper();
        return judgement;
    }
    buffer.seek(0);
    const core::ImageCheck check = core::checkPicture(&buffer);
    judgement.usable = check.verdict == core::ImageVerdict::Accepted;
    if (check.loaded())
        judgement.information = core::informationText(check);
    return judgement;
}

} // namespace logotool
