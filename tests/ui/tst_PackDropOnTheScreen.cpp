// A logo pack dragged from another window and dropped on the main window's list of sets,
// on a real X server with a window manager: the drag goes through the window system's
// own protocol under real pointer input (xdotool), the pack is imported, and the list of
// what came of it is shown on the screen.
#include "core/Organizer.h"
#include "tests/support/LogoPacks.h"
#include "tests/support/OnTheScreenTestMain.h"
#include "tests/support/XServer.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "ui/main/ImportList.h"
#include "ui/main/Principale.h"
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdio>
#include <memory>

namespace {

// A window of another program, as a file manager is: a press on it drags the pack's file.
class PackSource : public QWidget {
public:
    explicit PackSource(const QString &pack) : m_pack(pack)
    {
        setWindowTitle(QStringLiteral("Files"));
        resize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(m_pack)});
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QString m_pack;
};

QStringList moveTo(const QPoint &point)
{
    return {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
            QStringLiteral("sleep"), QStringLiteral("0.2")};
}

bool framed(QWidget *window) { return window->frameGeometry() != window->geometry(); }

bool shownWithAFrame(QWidget *window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitFor([&] { return framed(window); }, 10000);
}

QStringList entriesOf(const toolkit::ListBox *list)
{
    QStringList entries;
    for (int i = 0; i < list->listCount(); ++i)
        entries.append(list->list(i));
    return entries;
}

} // namespace

class PackDropOnTheScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void aPackDroppedFromAnotherWindowIsImportedAndListed()
    {
        WindowMachine machine;
        machine.writeSystemBitmaps(WindowMachine::allPictures());
        machine.writeSettings("DefaultLogoSet=\r\n");
        QVERIFY(machine.start());
        std::vector<logopacks::PackFile> files;
        for (int i = 1; i <= 11; ++i)
            files.push_back(logopacks::file(QStringLiteral("s%1-logo.sys").arg(i, 2, 10, QLatin1Char('0')).toUtf8(),
                                            logopacks::bootPicture(i)));
        files.push_back(logopacks::file("readme.txt", "Logos for everyone"));
        machine.writeFile("packs/Screen pack.zip", logopacks::zipOf(files));

        auto window = std::make_unique<ui::Principale>();
        QVERIFY(shownWithAFrame(window.get()));
        PackSource source(machine.hostPath("packs/Screen pack.zip"));
        source.move(10, 10);
        QVERIFY(shownWithAFrame(&source));

        const QPoint from = source.mapToGlobal(source.rect().center());
        const QPoint to = window->ListaLogo->mapToGlobal(window->ListaLogo->rect().center());
        // The drag starts at the press and follows the pointer, as a user's does.
        QProcess user;
        user.start(QStringLiteral("xdotool"),
                   moveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}
                       + moveTo(from + QPoint(30, 30)) + moveTo(to - QPoint(10, 10)) + moveTo(to)
                       + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
        // The list is modal: it is looked at and closed while its own loop runs.
        QStringList lines;
        QTimer watch;
        watch.setInterval(100);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *list = qobject_cast<ui::ImportList *>(QApplication::activeModalWidget());
            if (list == nullptr || !list->windowHandle() || !list->windowHandle()->isExposed() || !framed(list))
                return;
            watch.stop();
            QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(BOOTCUR_TEST_ROOT "/PackDropOnTheScreen.png"));
            lines = entriesOf(list->Lines);
            const QPoint ok = list->OkButton->mapToGlobal(list->OkButton->rect().center());
            QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("mousemove"), QString::number(ok.x()),
                                                                     QString::number(ok.y()), QStringLiteral("click"),
                                                                     QStringLiteral("1")});
        });
        watch.start();
        QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty(), 30000);
        user.waitForFinished();
        QCOMPARE(lines.size(), 13);
        QVERIFY(lines.contains(QStringLiteral("skipped Screen pack.zip: readme.txt: not a picture")));
        QCOMPARE(lines.last(), QStringLiteral("11 sets made, 0 already in the library, 1 entry skipped, 0 refused"));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QTRY_COMPARE(window->ListaLogo->listCount(), 11);
        QVERIFY(entriesOf(window->ListaLogo).contains(QStringLiteral("Screen pack s07.sls")));
        QCOMPARE(window->NumLogo->caption(), QStringLiteral(" 11 logo sets"));
    }
};

BOOTCUR_ON_THE_SCREEN_TEST_MAIN(PackDropOnTheScreenTest)

#include "tst_PackDropOnTheScreen.moc"
