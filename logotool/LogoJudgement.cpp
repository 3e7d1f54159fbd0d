#include "logotool/LogoJudgement.h"
#include "core/ImageCheck.h"

#include <QBuffer>

namespace logotool {

QString LogoJudgement::whyNot() const
{
    if (usable)
        return {};
    if (information.isEmpty())
        return QStringLiteral("does not load as a picture");
    return information + QStringLiteral(", not 320 x 400 x 256");
}

LogoJudgement judgeLogo(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const core::ImageCheck check = core::checkPicture(&buffer);
    LogoJudgement judgement;
    judgement.usable = check.verdict == core::ImageVerdict::Accepted;
    if (check.loaded())
        judgement.information = core::informationText(check);
    return judgement;
}

} // namespace logotool
