/*
 * Measures whether captions fit their controls, in several states of the main window and in the
 * About window. Each entry of a table becomes one data row; its test builds a fresh machine and
 * main window, lets the entry's callback put its texts in place and collects the misfits. A row
 * passes only when that list is empty.
 */
#include "tests/support/CaptionFit.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Label.h"
#include "ui/main/InitWindow.h"
#include "ui/main/Principale.h"
#include <functional>

namespace {

// A window in one of the states whose captions differ, the longest text of each.
struct CaptionCase {
    const char *name;
    std::function<void(ui::Principale &)> prepare; // nullptr: the About window
};

const CaptionCase Cases[] = {
    {"main window as it opens", [](ui::Principale &) {}},
    {"main window, single logo set, many sets",
     [](ui::Principale &window) {
         window.LogoType->setCaption(QStringLiteral("Single logo"));
         window.NumLogo->setCaption(QStringLiteral(" 1000 logo sets"));
         window.DefaultLogo->setCaption(QStringLiteral("<Don't know>"));
         window.DriveHost->setCaption(QStringLiteral("W"));
     }},
    {"main window, multi logo set, one set",
     [](ui::Principale &window) {
         window.LogoType->setCaption(QStringLiteral("Multi logo"));
         window.NumLogo->setCaption(QStringLiteral(" 1 logo set"));
         window.DefaultLogo->setCaption(QStringLiteral("Win95 default"));
     }},
    {"main window, current-setting view", [](ui::Principale &window) { window.ActualSetting->setValue(1); }},
    {"About window", nullptr},
};

} // namespace

class CaptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Otherwise the window closed at the end of one row could ask the application to quit while
    // later rows still need it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void everyCaptionFitsItsBox_data();
    void everyCaptionFitsItsBox();
};

void CaptionsTest::everyCaptionFitsItsBox_data()
{
    // A row carries only its index into Cases, so the test fetches a plain int and looks up the
    // callback itself.
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(Cases)); ++i)
        QTest::newRow(Cases[i].name) << i;
}

void CaptionsTest::everyCaptionFitsItsBox()
{
    QFETCH(int, index);
    // Declared before the window and so destroyed after it: the process end handler, which
    // captures the machine, stays set as long as the window lives.
    WindowMachine machine;
    ScriptedResponder messages;
    machine.writePictureSet(QStringLiteral("Win95 default"), WindowMachine::allPictures());
    machine.writeSettings("DefaultLogoSet=Win95 default\r\n");
    QVERIFY(machine.start());
    ui::Principale window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QList<CaptionMisfit> misfits;
    // An empty std::function tests false, which picks the About window; it is measured without
    // being shown.
    if (Cases[index].prepare) {
        Cases[index].prepare(window);
        misfits = captionMisfits(&window);
    } else {
        ui::InitWindow about(&window);
        misfits = captionMisfits(&about);
    }
    QVERIFY2(misfits.isEmpty(), qPrintable(describeMisfits(misfits)));
}

BOOTCUR_CLASSIC_TEST_MAIN(CaptionsTest)
#include "tst_Captions.moc"
