/*
 * Builds and paints the About window. The constructor lays out the icon, caption, text box and
 * button in twips, and paintEvent() draws two grooves behind them, converting the same units to
 * pixels. The name and version come from the version record through one helper, so the caption and
 * the first line of the text agree. Centring is done once at the end of construction and again at
 * each showing.
 */
#include "ui/main/InitWindow.h"
#include "common/CenterForm.h"
#include "data/version.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/CommandButton.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/TextBox.h"
#include "toolkit/Twips.h"
#include "toolkit/WindowColors.h"
#include <QPainter>
#include <QTextDocument>

namespace ui {

namespace {

// The two etched grooves: a line in the foreground colour, and a white one on the next
// pixel row down.
struct GrooveLine {
    int y;  // twips
    bool white;
};
// Each pair is 8 twips apart, a little over half a pixel, which rounding turns into neighbouring
// rows: 840 and 848 give 56 and 57, 2280 and 2288 give 152 and 153. Moving a groove may need
// another distance to keep its two lines from falling on one row.
constexpr GrooveLine Grooves[] = {{840, false}, {848, true}, {2280, false}, {2288, true}};
constexpr int GrooveLeft = 120;
constexpr int GrooveRight = 3960;

QString programNameAndVersion()
{
    const VersionRecord &record = versionRecord();
    return record.productName + QLatin1Char(' ') + record.shortVersion();
}

} // namespace

InitWindow::InitWindow(QWidget *owner) : toolkit::Form(owner)
{
    setObjectName(QStringLiteral("InitWindow"));
    setWindowTitle(QStringLiteral("About Bootcurator"));
    setBorderStyle(BorderStyle::FixedDialog);
    setControlBox(false);
    setShowInTaskbar(false);
    setClientTwips(4080, 2865);
    // Has to come before the picture is made below, which is drawn from this window's icon.
    if (owner)
        setWindowIcon(owner->windowIcon());

    Image1 = new toolkit::ImageBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    place(Image1, 120, 120, 480, 480);
    // The icon is asked for at the box's own size, 32 pixels square for 480 twips, so place() must
    // have run already.
    Image1->setPicture(windowIcon().pixmap(Image1->size()).toImage());

    Label2 = new toolkit::Label(programNameAndVersion(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    place(Label2, 600, 120, 3375, 255);
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label2->setTransparent(true);
    Label2->setForeColor(toolkit::WindowColor::Black);
    Label2->setFont(toolkit::msSansSerif975(true));

    info = new toolkit::TextBox(this);
    info->setObjectName(QStringLiteral("info"));
    place(info, 240, 1200, 3615, 975);
    info->setLocked(true);
    info->setBackColor(toolkit::WindowColor::LightGrey);
    info->setScrollBars(false);
    // The classic edit box keeps a margin of a pixel or two: four lines fill the box.
    info->document()->setDocumentMargin(1);
    info->setCentered(true);
    info->setText(contactText());

    EvalButton = new toolkit::CommandButton(QStringLiteral("&Thanks!"), this);
    EvalButton->setObjectName(QStringLiteral("EvalButton"));
    place(EvalButton, 2760, 2400, 1215, 375);
    connect(EvalButton, &toolkit::CommandButton::Click, this, &InitWindow::EvalButton_Click);

    // Both controls must accept the focus before they are linked in the Tab order; the button
    // comes first and starts with the focus.
    EvalButton->setFocusPolicy(Qt::StrongFocus);
    info->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(EvalButton, info);
    EvalButton->setFocus();

    common::CenterForm(this);
}

// Static, so the text can be had without opening the window. Its first line is built from the
// version record at each call.
QString InitWindow::contactText()
{
    return QStringList{programNameAndVersion(),
                       QStringLiteral("Free software for Windows 95 boot logos"),
                       QStringLiteral("See README.md in the program's source"),
                       QStringLiteral("for where to reach the project")}
        .join(QStringLiteral("\r\n"));
}

void InitWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Smoothing would spread a one-pixel line over two rows and blur the groove.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor foreground = palette().color(QPalette::WindowText);
    // The classic line leaves out its last point.
    const int left = toolkit::twipsToPixels(GrooveLeft);
    const int right = toolkit::twipsToPixels(GrooveRight) - 1;
    for (const GrooveLine &line : Grooves) {
        // A pen of width 0 is always one pixel wide, whatever the painter's scale.
        painter.setPen(QPen(line.white ? toolkit::WindowColor::White : foreground, 0));
        const int y = toolkit::twipsToPixels(line.y);
        // Both ends are drawn: 120 twips is pixel 8, and 3960 is pixel 264 less one, so the line
        // covers 8 to 263.
        painter.drawLine(left, y, right, y);
    }
}

void InitWindow::showEvent(QShowEvent *event)
{
    toolkit::Form::showEvent(event);
    // Again now that the frame's size is known.
    common::CenterForm(this);
}

void InitWindow::EvalButton_Click() { close(); }

} // namespace ui
