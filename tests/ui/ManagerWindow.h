#pragma once
// The logo manager over a real main window, on a WindowMachine: helpers that drive it as
// a user does (choose an entry, type a name, press a button, choose a menu item).
#include "core/Organizer.h"
#include "tests/support/ScriptedResponder.h"
#include "tests/ui/WindowMachine.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/FileListBox.h"
#include "toolkit/ImageBox.h"
#include "toolkit/PopupMenu.h"
#include "ui/main/Principale.h"
#include "ui/manager/SelPictureForm.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <memory>

class ManagerWindow {
public:
    ManagerWindow() = default;
    ~ManagerWindow()
    {
        toolkit::PopupMenu::setTestHook(nullptr);
        manager.reset();
        main.reset();
    }

    // The main window (its load sequence run), then the manager shown over it.
    bool open()
    {
        if (!machine.start())
            return false;
        main = std::make_unique<ui::Principale>();
        main->show();
        if (!QTest::qWaitForWindowExposed(main.get()))
            return false;
        return reopen();
    }
    // A new manager over the same main window, as the next click on its button makes.
    bool reopen()
    {
        manager.reset();
        manager = std::make_unique<ui::SelPictureForm>(*main, main.get());
        manager->show();
        return QTest::qWaitForWindowExposed(manager.get());
    }

    // Chooses an entry of the name box's list as the user does.
    void chooseSet(const QString &name)
    {
        const int index = manager->NameLogoSet->findExact(name);
        QVERIFY2(index >= 0, qPrintable(name));
        emit manager->NameLogoSet->activated(index);
    }
    // Replaces the name box's text by typing, as the user does.
    void typeName(const QString &text)
    {
        QLineEdit *edit = manager->NameLogoSet->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
                continue;
            }
            // A character no key of the test keyboard makes, as an input method gives it.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Points at a file of the file list with the mouse, as the user does ("" clicks
    // below the last entry).
    void pointAt(const QString &fileName)
    {
        toolkit::FileListBox *list = manager->File1;
        QPoint where(list->viewport()->width() / 2, list->viewport()->height() - 3);
        if (!fileName.isEmpty()) {
            const QList<QListWidgetItem *> found = list->findItems(fileName, Qt::MatchExactly);
            QVERIFY2(found.size() == 1, qPrintable(fileName));
            where = list->visualItemRect(found[0]).center();
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, where);
    }
    // Moves the mouse over a control with the left button held down.
    static void dragOver(QWidget *control)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(control->rect().center()),
                         QPointF(control->mapToGlobal(control->rect().center())), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(control, &move);
    }

    // Clicks the Action button and chooses the item from its menu.
    void chooseAction(ui::SelPictureForm::ActionItem item)
    {
        bool popped = false;
        toolkit::PopupMenu::setTestHook([&](toolkit::PopupMenu *menu) {
            popped = true;
            menu->trigger(item);
        });
        QTest::mouseClick(manager->ActButton, Qt::LeftButton);
        toolkit::PopupMenu::setTestHook(nullptr);
        QVERIFY(popped);
    }
    bool itemEnabled(ui::SelPictureForm::ActionItem item) const
    {
        return manager->mnuAction->isItemEnabled(item);
    }
    QStringList names() const
    {
        QStringList entries;
        for (int i = 0; i < manager->NameLogoSet->listCount(); ++i)
            entries.append(manager->NameLogoSet->list(i));
        return entries;
    }
    QColor slotColour(int slot) const
    {
        const toolkit::ImageBox *box = manager->ImgPreview[slot];
        return box->hasPicture() ? box->picture().pixelColor(0, 0) : QColor();
    }
    // Asks the manager to close, as its Close button does; true when it closed.
    bool closeManager()
    {
        QTest::mouseClick(manager->CloseButton, Qt::LeftButton);
        return !manager->isVisible();
    }

    WindowMachine machine;
    ScriptedResponder messages;
    std::unique_ptr<ui::Principale> main;
    std::unique_ptr<ui::SelPictureForm> manager;
};
