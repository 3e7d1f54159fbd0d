// The viewer started without a file, as its menu entry starts it: it asks for one with
// the Open dialog, and shows files dropped on its window.
#include "platform/pictures/BitmapWriter.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/TestMachine.h"
#include "toolkit/Modal.h"
#include "ui/logotool/LogoViewer.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

namespace {

QByteArray logoBytes()
{
    platform::IndexedBitmap bitmap(320, 400);
    bitmap.palette[1] = 0x808080;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x)
            bitmap.set(x, y, 1);
    return platform::writeBitmap(bitmap, 236);
}

// Delivers a drop of the URLs onto the widget as the window system would: enter, then drop.
bool dropUrls(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint middle = target->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace

class ViewerWithoutFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        machine = std::make_unique<TestMachine>();
        folder = machine->hostPath(QStringLiteral("../work"));
        QDir().mkpath(folder);
        machine->writeFile(QStringLiteral("../work/LOGO.SYS"), logoBytes());
        machine->writeFile(QStringLiteral("../work/second.bmp"), logoBytes());
        logo = folder + QStringLiteral("/LOGO.SYS");
        second = folder + QStringLiteral("/second.bmp");
    }
    void cleanup()
    {
        toolkit::setModalHook(nullptr);
        machine.reset();
    }

    void withoutAFileItSaysHowToOpenOne()
    {
        ui::LogoViewer viewer({});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY2(viewer.FileStatus->text().contains(QStringLiteral("press O to open")),
                 qPrintable(viewer.FileStatus->text()));
        QVERIFY(!viewer.viewedFile().logo);
        // The keys that move between files have nothing to move to, and break nothing.
        QTest::keyClick(&viewer, Qt::Key_N);
        QTest::keyClick(&viewer, Qt::Key_Right);
        QVERIFY(viewer.viewedFile().path.isEmpty());
    }

    // The Open dialog offers boot pictures first; a file chosen there is shown, and
    // Cancel leaves the window as it was.
    void theOpenDialogChoosesTheFiles()
    {
        ui::LogoViewer viewer({});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QStringList offered;
        toolkit::setModalHook([&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            if (!dialog)
                return int(QDialog::Rejected);
            offered = dialog->nameFilters();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(&viewer, Qt::Key_O);
        QVERIFY(!offered.isEmpty());
        QVERIFY2(offered.first().contains(QStringLiteral("*.sys")) && offered.first().contains(QStringLiteral("*.bmp")),
                 qPrintable(offered.join(QLatin1Char('|'))));
        QVERIFY(viewer.viewedFile().path.isEmpty());

        toolkit::setModalHook([&](QWidget *window) {
            auto *dialog = qobject_cast<QFileDialog *>(window);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->setDirectory(folder);
            dialog->selectFile(QStringLiteral("LOGO.SYS"));
            // What the dialog's Open button does.
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            return dialog->result();
        });
        viewer.openFiles();
        QCOMPARE(QFileInfo(viewer.viewedFile().path).fileName(), QStringLiteral("LOGO.SYS"));
        QVERIFY(viewer.viewedFile().logo);
    }

    // Local files dropped on the window take the place of those shown; anything else is
    // refused at the door.
    void droppedFilesAreShown()
    {
        ui::LogoViewer viewer({logo});
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(!dropUrls(&viewer, {QUrl(QStringLiteral("https://example.org/logo.sys"))}));
        QCOMPARE(viewer.viewedFile().path, logo);
        QVERIFY(dropUrls(&viewer, {QUrl::fromLocalFile(second), QUrl::fromLocalFile(logo)}));
        QCOMPARE(viewer.viewedFile().path, second);
        QVERIFY(viewer.FileStatus->text().contains(QStringLiteral("(1 of 2)")));
    }

private:
    std::unique_ptr<TestMachine> machine;
    QString folder;
    QString logo;
    QString second;
};

BOOTCUR_CLASSIC_TEST_MAIN(ViewerWithoutFileTest)
#include "tst_ViewerWithoutFile.moc"
