// The main window on a machine whose drive C is a disk image: it lists the library of
// the folder drive D, takes the image's pictures into a set of their own at the first
// start and previews them.
#include "core/Organizer.h"
#include "core/Start.h"
#include "tests/support/ClassicTestMain.h"
#include "tests/support/ImageMachine.h"
#include "tests/support/MsdosSys.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "ui/main/Principale.h"

class ImageMachineWindow : public QObject {
    Q_OBJECT
private slots:
    void previewsThePicturesInsideTheImage()
    {
        ImageMachine machine;
        if (!machine.made())
            QSKIP("mtools and dosfstools are not installed");
        machine.put("::/MSDOS.SYS", msdosSys("Logo=1\r\n"));
        machine.put("::/LOGO.SYS", WindowMachine::bitmapOf("system/LOGO.SYS"));
        machine.put("::/WINDOWS/LOGOW.SYS", WindowMachine::bitmapOf("system/LOGOW.SYS"));
        machine.put("::/WINDOWS/LOGOS.SYS", WindowMachine::bitmapOf("system/LOGOS.SYS"));
        for (const QString &set : QStringList{"Alpha", "Beta"})
            for (const QString &file : WindowMachine::allPictures())
                machine.writeFile("D/Bootcur/" + set + "/" + file, WindowMachine::bitmapOf(set + "/" + file));
        QVERIFY(machine.open());
        core::organizer() = core::Organizer{};
        core::fixProgramLocations(machine.hostPath("D/Bootcur"));

        ui::Principale window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.ListaLogo->count(), 3);
        QCOMPARE(window.ListaLogo->text(), QStringLiteral("Win95 default"));
        const QString files[] = {"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(window.Imag[i]->hasPicture());
            QCOMPARE(window.Imag[i]->picture().pixelColor(0, 0), WindowMachine::colourOf("system/" + files[i]));
        }
        QCOMPARE(machine.fsck(), QString());
    }
};

BOOTCUR_CLASSIC_TEST_MAIN(ImageMachineWindow)
#include "tst_ImageMachineWindow.moc"
