// Logo packs dropped on the main window's list of sets: imported into the library, what
// came of it shown (the list window, or a message box for a short list), the list of
// sets refreshed; the classic drag of a file and drops of other things are not taken.
#include "core/Organizer.h"
#include "tests/support/CaptionFit.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/LogoPacks.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/CommandButton.h"
#include "toolkit/FileDrag.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/Modal.h"
#include "ui/main/ImportList.h"
#include "ui/main/Principale.h"
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace {

// Drops the data on a control as the window system does: entered first, dropped only
// when the entry was accepted. True when the drop was taken.
bool dropOn(QWidget *target, QMimeData *data)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

QMimeData *urisOf(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

QStringList entriesOf(const toolkit::ListBox *list)
{
    QStringList entries;
    for (int i = 0; i < list->listCount(); ++i)
        entries.append(list->list(i));
    return entries;
}

// A machine with the system's pictures and settings, Main's first steps taken.
bool startOn(WindowMachine &machine)
{
    machine.writeSystemBitmaps(WindowMachine::allPictures());
    machine.writeSettings("DefaultLogoSet=\r\n");
    return machine.start();
}

QString writePack(WindowMachine &machine, const QString &name, int logos)
{
    std::vector<logopacks::PackFile> files;
    for (int i = 1; i <= logos; ++i)
        files.push_back(logopacks::file(QStringLiteral("e%1-logo.sys").arg(i, 2, 10, QLatin1Char('0')).toUtf8(),
                                        logopacks::bootPicture(i)));
    machine.writeFile("packs/" + name, logopacks::zipOf(files));
    return machine.hostPath("packs/" + name);
}

} // namespace

class ImportDropTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void cleanup() { toolkit::setModalHook(nullptr); }

    // Twelve sets: more than a message box should hold, so the list window shows them;
    // it is looked at, then closed with OK, and the main window lists the new sets.
    void aLongListShowsInItsWindow()
    {
        WindowMachine machine;
        QVERIFY(startOn(machine));
        const QString pack = writePack(machine, "Many logos.zip", 12);
        auto window = std::make_unique<ui::Principale>();
        QStringList shown;
        QString misfits;
        toolkit::setModalHook([&](QWidget *opened) {
            auto *list = qobject_cast<ui::ImportList *>(opened);
            if (list == nullptr)
                return 0;
            list->show();
            if (!QTest::qWaitForWindowExposed(list))
                qWarning("the import list was never exposed");
            shown = entriesOf(list->Lines);
            misfits = describeMisfits(captionMisfits(list));
            list->grab().save(QStringLiteral(BOOTCUR_TEST_ROOT "/ImportList.png"));
            list->OkButton->press();
            return 0;
        });
        std::unique_ptr<QMimeData> data(urisOf({pack}));
        QVERIFY(dropOn(window->ListaLogo->viewport(), data.get()));
        QTRY_COMPARE(shown.size(), 13);
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits));
        QCOMPARE(shown.first(), QStringLiteral("made \"Many logos e01.sls\": LOGO.SYS only (animated 236-255)"));
        QCOMPARE(shown.last(), QStringLiteral("12 sets made, 0 already in the library, 0 entries skipped, 0 refused"));
        QCOMPARE(window->ListaLogo->listCount(), 12);
        QVERIFY(entriesOf(window->ListaLogo).contains(QStringLiteral("Many logos e12.sls")));
        QCOMPARE(window->NumLogo->caption(), QStringLiteral(" 12 logo sets"));
        QVERIFY(!window->SetdefaultButton->isEnabled());
    }

    // A short list is a message box with the counts; a pack the library has already
    // makes nothing and says which set holds it.
    void aShortListIsAMessage()
    {
        WindowMachine machine;
        QVERIFY(startOn(machine));
        const QString pack = writePack(machine, "One.zip", 1);
        auto window = std::make_unique<ui::Principale>();
        ScriptedResponder responder;
        responder.expect({"made \"One e01.sls\": LOGO.SYS only (animated 236-255)\n"
                          "1 set made, 0 already in the library, 0 entries skipped, 0 refused",
                          QStringLiteral("Import logo packs"), common::MessageButtons::Ok,
                          common::MessageIcon::Information});
        std::unique_ptr<QMimeData> data(urisOf({pack}));
        QVERIFY(dropOn(window->ListaLogo->viewport(), data.get()));
        QTRY_COMPARE(entriesOf(window->ListaLogo), QStringList{QStringLiteral("One e01.sls")});
        responder.expect({"already in the library: \"One e01.sls\" holds the pictures of One.zip: e01-logo.sys\n"
                          "0 sets made, 1 already in the library, 0 entries skipped, 0 refused",
                          QStringLiteral("Import logo packs"), common::MessageButtons::Ok,
                          common::MessageIcon::Information});
        QVERIFY(dropOn(window->ListaLogo->viewport(), data.get()));
        QTRY_COMPARE(responder.pendingCount(), 0);
        QCOMPARE(window->ListaLogo->listCount(), 1);
        QVERIFY(responder.verifyAllAsked());
    }

    // The classic drag of a file, a web address and plain text are no packs: the list
    // takes none of them and nothing is imported.
    void otherDropsAreNotTaken()
    {
        WindowMachine machine;
        QVERIFY(startOn(machine));
        const QString pack = writePack(machine, "One.zip", 1);
        auto window = std::make_unique<ui::Principale>();
        ScriptedResponder responder;
        std::unique_ptr<QMimeData> classic(toolkit::fileDragData(QStringLiteral("C:\\Bootcur\\LOGO.SYS")));
        QVERIFY(!dropOn(window->ListaLogo->viewport(), classic.get()));
        auto web = std::make_unique<QMimeData>();
        web->setUrls({QUrl(QStringLiteral("https://example.org/logos.zip"))});
        QVERIFY(!dropOn(window->ListaLogo->viewport(), web.get()));
        auto text = std::make_unique<QMimeData>();
        text->setText(pack);
        QVERIFY(!dropOn(window->ListaLogo->viewport(), text.get()));
        QCoreApplication::processEvents();
        QCOMPARE(window->ListaLogo->listCount(), 0);
        QVERIFY(!QFile::exists(machine.hostPath("C/Bootcur/One e01.sls")));
    }
};

BOOTCUR_CLASSIC_TEST_MAIN(ImportDropTest)
#include "tst_ImportDrop.moc"
