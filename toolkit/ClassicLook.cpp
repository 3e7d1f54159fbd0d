/*
 * Gives the application a fixed look from hard-coded colours and pixel sizes, in two steps. Scale
 * rounding is set before the application object exists; style, palette and font are applied to the
 * finished object. The palette fills all three colour groups alike and then overrides the disabled
 * one, so the order of those two parts matters.
 */
#include "toolkit/ClassicLook.h"
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace toolkit {

void prepareClassicApplication()
{
    // A scale factor of 1.25 becomes 1 and 1.5 becomes 2.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

QPalette classicPalette()
{
    const QColor face(192, 192, 192);
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor shadow(128, 128, 128);
    const QColor light(223, 223, 223);

    // This constructor derives every role from the face colour, so a role not set below still has
    // a matching value.
    QPalette palette(face);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::AlternateBase, white);
        palette.setColor(group, QPalette::WindowText, black);
        palette.setColor(group, QPalette::ButtonText, black);
        palette.setColor(group, QPalette::Text, black);
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, light);
        palette.setColor(group, QPalette::Mid, shadow);
        palette.setColor(group, QPalette::Dark, shadow);
        palette.setColor(group, QPalette::Shadow, black);
        palette.setColor(group, QPalette::BrightText, white);
        palette.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        palette.setColor(group, QPalette::ToolTipText, black);
        palette.setColor(group, QPalette::Link, QColor(0, 0, 255));
        palette.setColor(group, QPalette::LinkVisited, QColor(128, 0, 128));
        palette.setColor(group, QPalette::PlaceholderText, shadow);
    }
    // Disabled captions are grey, embossed in white by the style.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Text, shadow);
    palette.setColor(QPalette::Disabled, QPalette::Base, face);
    return palette;
}

namespace {
QFont pixelFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setFamilies({family});
    // The hint only matters when the named family is not installed: Qt then looks for a substitute
    // of the same kind.
    font.setStyleHint(family.contains(QLatin1String("Serif")) ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setKerning(false);
    return font;
}
} // namespace

// At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67, rounded to 11 pixels.
QFont dialogFont()
{
    QFont font = pixelFont(QStringLiteral("Liberation Sans"), 11);
    return font;
}

// 9.75 * 96 / 72 gives exactly 13 pixels.
QFont msSansSerif975(bool bold)
{
    QFont font = pixelFont(QStringLiteral("Liberation Sans"), 13);
    font.setBold(bold);
    return font;
}

// 18 * 96 / 72 gives 24 pixels.
QFont timesNewRoman18() { return pixelFont(QStringLiteral("Liberation Serif"), 24); }

void applyClassicLook(QApplication &application)
{
    // The factory returns null for a style it does not have; the current style then stays. The
    // application takes ownership of the new one.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        application.setStyle(style);
    application.setPalette(classicPalette());
    application.setFont(dialogFont());
}

} // namespace toolkit
