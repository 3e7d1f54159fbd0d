#include "logotool/ViewedFile.h"
#include "logotool/Conversion.h"
#include "logotool/LogoJudgement.h"
#include "logotool/ToolFiles.h"

namespace logotool {

ViewedFile loadViewedFile(const QString &path)
{
    ViewedFile viewed;
    viewed.path = path;
    QByteArray bytes;
    QString error;
    if (!readToolFile(path, &bytes, &error)) {
        viewed.notUsable = error;
        return viewed;
    }
    const LogoJudgement judgement = judgeLogo(bytes);
    if (judgement.usable) {
        viewed.logo = logoPicture(bytes);
        if (viewed.logo)
            return viewed;
        // Accepted, yet not decoded to palette indices: shown still, with the reason.
    }
    viewed.notUsable = judgement.usable
        ? QStringLiteral("it has no palette to cycle")
        : judgement.whyNot();
    // A boot file that Windows cannot show is not shown as a picture either.
    if (path.endsWith(QStringLiteral(".sys"), Qt::CaseInsensitive) && !judgement.usable)
        return viewed;
    // Decoded as the converter decodes it: what shows is what a conversion would take.
    QString notDecoded;
    viewed.picture = decodePicture(bytes, ConvertOptions::Framing::Fit, &notDecoded);
    // A picture of another kind that would not convert either: why, instead of the advice.
    if (viewed.picture.isNull() && !judgement.otherKind.isEmpty())
        viewed.notUsable = notDecoded;
    return viewed;
}

} // namespace logotool
