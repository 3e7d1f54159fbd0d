// Every caption of the setup window fits its box, in each of the window's states; with
// BOOTCUR_RENDER_DIR set, each state is also saved there as a picture to look at.
#include "setup/main.h"
#include "tests/setup/SetupMachine.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/ScriptedResponder.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Label.h"
#include "toolkit/PictureBox.h"
#include <QDir>
#include <functional>

namespace {

struct CaptionCase {
    const char *name;
    // Brings a freshly shown window at step 0 into the state to be measured.
    std::function<void(setup::main &)> prepare;
};

void next(setup::main &window, int times)
{
    for (int i = 0; i < times; ++i)
        window.BtnNext->click();
}

const CaptionCase Cases[] = {
    {"step 0 welcome", [](setup::main &) {}},
    {"step 1 destination", [](setup::main &window) { next(window, 1); }},
    {"step 2 shortcuts", [](setup::main &window) { next(window, 2); }},
    {"step 3 ready", [](setup::main &window) { next(window, 3); }},
    // What the installation shows, the longest file name and the bar part way.
    {"step 3 copying",
     [](setup::main &window) {
         // Nothing is copied here: Next stops at the last step, and the label and bar are set by
         // hand to what an installation would show, so the window holds still while it is
         // measured.
         next(window, 3);
         window.LblFileCopied->setCaption(QStringLiteral("Copying file_id.diz..."));
         window.LblFileCopied->setVisible(true);
         window.MiaProgBar->setVisible(true);
         window.progressBar().setValue(75);
     }},
    {"step 3 shortcuts",
     [](setup::main &window) {
         next(window, 3);
         window.LblFileCopied->setCaption(QStringLiteral("Creating shortcuts..."));
         window.LblFileCopied->setVisible(true);
         window.MiaProgBar->setVisible(true);
         window.progressBar().setValue(170);
     }},
};

} // namespace

class SetupCaptionsTest : public QObject {
    Q_OBJECT
private slots:
    // Each row opens a window and destroys it at its end, which must not count as the end of the
    // application while rows remain.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void everyCaptionFitsItsBox_data();
    void everyCaptionFitsItsBox();
};

void SetupCaptionsTest::everyCaptionFitsItsBox_data()
{
    QTest::addColumn<int>("index");
    // A row carries just the index, so the functions in Cases need not pass through the test data.
    for (int i = 0; i < int(std::size(Cases)); ++i)
        QTest::newRow(Cases[i].name) << i;
}

void SetupCaptionsTest::everyCaptionFitsItsBox()
{
    QFETCH(int, index);
    SetupMachine machine;
    // The folder offered as destination exists already, so the second Next meets no question about
    // it.
    machine.makeFolder(QStringLiteral("C/Bootcur"));
    QVERIFY(machine.open());
    ScriptedResponder messages;
    setup::main window(QStringLiteral("C:\\Source"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Cases[index].prepare(window);

    const QList<CaptionMisfit> misfits = captionMisfits(&window);
    QVERIFY2(misfits.isEmpty(), qPrintable(describeMisfits(misfits)));
    // The bar's last block ends inside the box: only whole blocks show.
    const setup::CProgressBar &bar = window.progressBar();
    // The last block's far corner is itself drawn, hence the strict comparison. With 17 blocks it
    // is column 2 + 16 * 14 + 11 = 237, which has to be left of the inner width.
    QVERIFY(bar.margin() + (bar.blockCount() - 1) * (bar.blockWidth() + bar.gap()) + bar.blockWidth()
            < window.MiaProgBar->innerWidth());

    const QString renders = qEnvironmentVariable("BOOTCUR_RENDER_DIR");
    if (!renders.isEmpty()) {
        QDir().mkpath(renders);
        // The case's name becomes part of the file name, so it must not hold a slash.
        QVERIFY(window.grab().save(renders + QStringLiteral("/setup %1.png").arg(QLatin1String(Cases[index].name))));
    }
}

BOOTCUR_CLASSIC_TEST_MAIN(SetupCaptionsTest)
#include "tst_SetupCaptions.moc"
