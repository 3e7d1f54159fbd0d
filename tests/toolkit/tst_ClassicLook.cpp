/*
 * Checks that the toolkit's controls look like Windows 95, by reading fonts, palette and single
 * pixels of a sample window. SampleForm builds that window from the usual controls, placed in
 * twips, and keeps pointers to those whose places the pixel test needs. The last test turns to the
 * helper captionMisfits(), giving it pairs of controls with room enough and too little. The
 * expected numbers depend on the installed Liberation fonts and on 15 twips to a pixel.
 */
#include "tests/support/CaptionFit.h"
#include "tests/support/ClassicTestMain.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Form.h"
#include "toolkit/Frame.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/OptionButton.h"
#include "toolkit/TextBox.h"
#include <QDir>
#include <QFontInfo>
#include <QPainter>
#include <QStyle>

namespace {
// A window in the manner of the main window: a frame, labels, buttons, check boxes, a
// list with a selected entry and a picture.
class SampleForm : public toolkit::Form {
public:
    SampleForm()
    {
        setWindowTitle(QStringLiteral("Bootcurator"));
        // 5520 by 3600 twips are 368 by 240 pixels, the size formLooksClassic() expects of the
        // grabbed image.
        setClientTwips(5520, 3600);
        count = new toolkit::Label(QStringLiteral(" 3 logo sets"), this);
        count->setForeColor(QColor(0, 0, 192));
        place(count, 110, 120, 1215, 255);
        list = new toolkit::ListBox(this);
        place(list, 120, 360, 2055, 1800);
        for (const char *name : {"Clouds", "Sunset.sls", "Waves"})
            list->addItem(QString::fromLatin1(name));
        // Counted from 0, so this is the second entry, whose row the pixel test looks for in dark
        // blue.
        list->setListIndex(1);
        frame = new toolkit::Frame(QStringLiteral("Default Logo Set"), this);
        place(frame, 2400, 120, 3015, 615);
        // A child of the frame, so its place below counts from the frame's corner and not from the
        // form's.
        auto *name = new toolkit::Label(QStringLiteral("<Don't know>"), frame);
        name->setForeColor(QColor(255, 0, 0));
        name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        name->setFont(toolkit::msSansSerif975());
        place(name, 120, 240, 2775, 255);
        button = new toolkit::CommandButton(QStringLiteral("Logo &Manager..."), this);
        place(button, 2400, 840, 1455, 375);
        auto *disabled = new toolkit::CommandButton(QStringLiteral("Set as &default"), this);
        disabled->setEnabled(false);
        place(disabled, 3960, 840, 1455, 375);
        auto *prompt = new toolkit::Label(QStringLiteral("Put the start up logo in:"), this);
        place(prompt, 2400, 1395, 1695, 255);
        auto *drive = new toolkit::Label(QStringLiteral("C"), this);
        drive->setBackColor(Qt::white);
        drive->setSingleBorder(true);
        drive->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        place(drive, 4080, 1370, 285, 255);
        check = new toolkit::CheckBox(QStringLiteral("A&ctivate start up logo"), this);
        check->setValue(toolkit::CheckBox::Checked);
        place(check, 2400, 1660, 1815, 255);
        auto *option = new toolkit::OptionButton(QStringLiteral("Co&mplete set"), this);
        option->setValue(true);
        place(option, 2400, 1920, 1335, 255);
        picture = new toolkit::ImageBox(this);
        picture->setSingleBorder(true);
        QImage stripes(320, 400, QImage::Format_RGB32);
        QPainter painter(&stripes);
        // Eight bands of 50 rows fill the 400 rows exactly; a new QImage holds undefined pixels,
        // so none may be left unpainted. The hues run from 0 to 280 at a saturation of 160, so no
        // band is grey and the picture can be told from the button face.
        for (int band = 0; band < 8; ++band)
            painter.fillRect(0, band * 50, 320, 50, QColor::fromHsv(band * 40, 160, 230));
        // The painter must let go of the image before it is handed on, since a QImage shares its
        // data with its copies.
        painter.end();
        picture->setPicture(stripes);
        place(picture, 120, 2280, 1695, 1200);
        auto *info = new toolkit::TextBox(this);
        info->setText(QStringLiteral("A. Maker\r\nmaker@example.org"));
        info->setLocked(true);
        info->setCentered(true);
        info->setScrollBars(false);
        info->setBackColor(QColor(192, 192, 192));
        place(info, 2400, 2280, 3015, 615);
    }

    // The form owns the controls as their Qt parent; these pointers are only for looking at them
    // and must not be deleted.
    toolkit::Label *count;
    toolkit::ListBox *list;
    toolkit::Frame *frame;
    toolkit::CommandButton *button;
    toolkit::CheckBox *check;
    toolkit::ImageBox *picture;
};
} // namespace

class ClassicLookTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the two by name: the _data function fills the table, then the test runs once
    // for each row.
    void fontsAreSizedInPixelsWithTheirFamilies_data();
    void fontsAreSizedInPixelsWithTheirFamilies();
    void paletteIsTheWindows95Scheme();
    void formLooksClassic();
    void captionFitFindsWhatDoesNotFit();
};

void ClassicLookTest::fontsAreSizedInPixelsWithTheirFamilies_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::newRow("dialog") << toolkit::dialogFont() << "Liberation Sans" << 11 << false;
    // The names give points, the column pixels at 96 to the inch: 9.75 * 96 / 72 is 13, and 18 *
    // 96 / 72 is 24.
    QTest::newRow("MS Sans Serif 9.75") << toolkit::msSansSerif975() << "Liberation Sans" << 13 << false;
    QTest::newRow("MS Sans Serif 9.75 bold") << toolkit::msSansSerif975(true) << "Liberation Sans" << 13 << true;
    QTest::newRow("Times New Roman 18") << toolkit::timesNewRoman18() << "Liberation Serif" << 24 << false;
}

void ClassicLookTest::fontsAreSizedInPixelsWithTheirFamilies()
{
    QFETCH(QFont, font);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.pointSize(), -1); // never points: no DPI setting moves it
    QCOMPARE(font.bold(), bold);
    // The family really exists here, not a fallback (the fonts must be installed).
    const QFontInfo info(font);
    // QFont only repeats what was asked for; QFontInfo tells which font was really found, so a
    // missing family shows up here.
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), pixels);
    // Not taken from the row: the application's own font must have 11 pixels whichever font is
    // tested.
    QCOMPARE(QApplication::font().pixelSize(), 11);
}

void ClassicLookTest::paletteIsTheWindows95Scheme()
{
    const QPalette palette = QApplication::palette();
    QCOMPARE(palette.color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(palette.color(QPalette::Button), QColor(192, 192, 192));
    QCOMPARE(palette.color(QPalette::Highlight), QColor(0, 0, 128));
    QCOMPARE(palette.color(QPalette::HighlightedText), QColor(255, 255, 255));
    QCOMPARE(palette.color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(palette.color(QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(palette.color(QPalette::Dark), QColor(128, 128, 128));
    // Disabled text has a colour group of its own; the lines above read the palette's current
    // group.
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::ButtonText), QColor(128, 128, 128));
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("windows"));
}

void ClassicLookTest::formLooksClassic()
{
    SampleForm form;
    form.show();
    // Leaves the test if the window does not appear in time, before pixels are read from it.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QImage look = form.grab().toImage();
    // A developer can look at the window: BOOTCUR_LOOK_DIR=<folder> saves it there.
    const QString folder = qEnvironmentVariable("BOOTCUR_LOOK_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        look.save(folder + QStringLiteral("/classic-form.png"));
    }

    // The image is measured in device pixels, so this also needs a display scale of 1; at 2 the
    // sizes and all places read below would be off.
    QCOMPARE(look.size(), QSize(368, 240));
    // Column 366 lies to the right of the frame, which ends before column 361, so this is bare
    // form.
    QCOMPARE(look.pixelColor(look.width() - 2, 2), QColor(192, 192, 192)); // button face
    // The button: white at its top-left edge, black at its bottom-right edge.
    const QRect button = form.button->geometry();
    // Halfway down the edge, clear of the corners where the light and dark lines meet. The button
    // starts at 160, 56 and is 97 by 25 pixels, so this reads column 160 in row 68.
    QCOMPARE(look.pixelColor(button.left(), button.center().y()), QColor(255, 255, 255));
    // QRect::right() is the last column inside, 160 + 97 - 1 = 256, not the one after it.
    QCOMPARE(look.pixelColor(button.right(), button.center().y()), QColor(0, 0, 0));
    // The selected entry of the list is dark blue.
    const QRect entry = form.list->visualItemRect(form.list->item(1))
                            .translated(form.list->viewport()->mapTo(&form, QPoint(0, 0)));
    // The row's rectangle counts from the list's viewport and had to be moved into the form's
    // coordinates. Two pixels from its right end the short name is past, so the sample meets the
    // background and not a letter.
    QCOMPARE(look.pixelColor(entry.right() - 2, entry.center().y()), QColor(0, 0, 128));
    // The list's white inside.
    const QRect list = form.list->geometry();
    // Four pixels up from the bottom is inside the border, and below the three entries.
    QCOMPARE(look.pixelColor(list.center().x(), list.bottom() - 4), QColor(255, 255, 255));
    // The picture is drawn inside its border.
    const QRect picture = form.picture->geometry();
    QCOMPARE(look.pixelColor(picture.left(), picture.center().y()), QColor(128, 128, 128));
    // Any colour but the button face will do; it shows that the picture covers the form there.
    QVERIFY(look.pixelColor(picture.center()) != QColor(192, 192, 192));
    // The count label's dark blue text is there.
    bool blue = false;
    const QRect count = form.count->geometry();
    // Looks for one pixel of exactly the text colour, as the place of the letters depends on the
    // font. Both loops stop at the first hit, and they include right() and bottom(), which still
    // belong to the label.
    for (int x = count.left(); x <= count.right() && !blue; ++x)
        for (int y = count.top(); y <= count.bottom() && !blue; ++y)
            blue = look.pixelColor(x, y) == QColor(0, 0, 192);
    QVERIFY(blue);
    // The sample must also have room for its own captions; on failure the message describes those
    // that have not.
    QVERIFY2(captionMisfits(&form).isEmpty(), qPrintable(describeMisfits(captionMisfits(&form))));
}

void ClassicLookTest::captionFitFindsWhatDoesNotFit()
{
    // Never shown: captions are measured on a window that is only laid out.
    toolkit::Form form;
    form.setClientTwips(6000, 4000);
    struct Control {
        QWidget *widget;
        bool fits;
    };
    // Returns the widget so that it can be named inside the table below; the name is what ties a
    // reported misfit to its entry.
    auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QString::fromLatin1(name));
        return widget;
    };
    // The tightest caption of the main window needs every pixel of its box.
    auto *prompt = new toolkit::Label(QStringLiteral("Put the start up logo in:"), &form);
    // 1695 twips are 113 pixels; the same caption in 1680 twips, 112 pixels, is already cut.
    toolkit::Form::place(prompt, 2400, 2355, 1695, 255);
    auto *cut = new toolkit::Label(QStringLiteral("Put the start up logo in:"), &form);
    toolkit::Form::place(cut, 2400, 2700, 1680, 255);
    // An ampersand shown as it is takes room; as an access key it takes none.
    auto *literal = new toolkit::Label(QStringLiteral("&Name of the Logo set:"), &form);
    toolkit::Form::place(literal, 120, 120, 1695, 255);
    auto *mnemonic = new toolkit::Label(QStringLiteral("&Name of the Logo set:"), &form);
    // Text and width are the same as for the label before it, so only the ampersand decides.
    mnemonic->setUseMnemonic(true);
    toolkit::Form::place(mnemonic, 120, 480, 1695, 255);
    // The indicator of a check box or option button takes room too.
    auto *check = new toolkit::CheckBox(QStringLiteral("View C&urrent Win95 setting"), &form);
    toolkit::Form::place(check, 120, 840, 2295, 255);
    auto *narrowCheck = new toolkit::CheckBox(QStringLiteral("View C&urrent Win95 setting"), &form);
    // 140 pixels instead of the 153 above, with the same caption; the option buttons below use the
    // same two widths.
    toolkit::Form::place(narrowCheck, 120, 1200, 2100, 255);
    auto *option = new toolkit::OptionButton(QStringLiteral("De&fault shutting down logos"), &form);
    toolkit::Form::place(option, 120, 1560, 2295, 255);
    auto *narrowOption = new toolkit::OptionButton(QStringLiteral("De&fault shutting down logos"), &form);
    toolkit::Form::place(narrowOption, 120, 1920, 2100, 255);
    auto *button = new toolkit::CommandButton(QStringLiteral("Logo &Manager..."), &form);
    toolkit::Form::place(button, 120, 2280, 1455, 375);
    auto *narrowButton = new toolkit::CommandButton(QStringLiteral("Logo &Manager..."), &form);
    // 80 pixels against 97 for the button that fits.
    toolkit::Form::place(narrowButton, 120, 2760, 1200, 375);
    auto *frame = new toolkit::Frame(QStringLiteral("Choose type of logo set"), &form);
    toolkit::Form::place(frame, 3000, 120, 2535, 1095);
    auto *narrowFrame = new toolkit::Frame(QStringLiteral("Choose type of logo set"), &form);
    // 1700 twips are no whole number of pixels: 113.33 rounds to 113, against 169 for the wide
    // frame.
    toolkit::Form::place(narrowFrame, 3000, 1320, 1700, 1095);
    auto *tall = new toolkit::Label(QStringLiteral("Only shutting down logos"), &form);
    toolkit::Form::place(tall, 3000, 2500, 1200, 495); // wraps onto two lines, which fit
    const QList<Control> controls{
        {named(prompt, "prompt"), true},     {named(cut, "cut"), false},
        {named(literal, "literal"), false},  {named(mnemonic, "mnemonic"), true},
        {named(check, "check"), true},       {named(narrowCheck, "narrowCheck"), false},
        {named(option, "option"), true},     {named(narrowOption, "narrowOption"), false},
        {named(button, "button"), true},     {named(narrowButton, "narrowButton"), false},
        {named(frame, "frame"), true},       {named(narrowFrame, "narrowFrame"), false},
        {named(tall, "tall"), true},
    };
    QStringList misfits;
    for (const CaptionMisfit &misfit : captionMisfits(&form))
        misfits.append(misfit.objectName);
    QStringList expected;
    // The expected names come from the table, so a new control needs only an entry there.
    for (const Control &control : controls)
        if (!control.fits)
            expected.append(control.widget->objectName());
    // Both lists are sorted, so the order in which misfits are found does not matter.
    misfits.sort();
    expected.sort();
    QCOMPARE(misfits, expected);
    const QString report = describeMisfits(captionMisfits(&form));
    // The report shows the caption as a reader sees it, without the ampersand of "C&urrent".
    QVERIFY2(report.contains(QStringLiteral("View Current Win95 setting")), qPrintable(report));
}

// The moc output is included after this because a class with Q_OBJECT stands in a .cpp and not in
// a header.
BOOTCUR_CLASSIC_TEST_MAIN(ClassicLookTest)
#include "tst_ClassicLook.moc"
