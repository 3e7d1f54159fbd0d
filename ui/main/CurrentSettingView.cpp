/*
 * Switches the main window between previewing a library set and showing the pictures Windows uses
 * now. switchOn() stashes the selection and the default set's name before it overwrites them and
 * disables the controls; switchOff() puts them back and selects the old entry again, which reloads
 * its previews. The calls must come in pairs, since a second switchOn() would stash the view's own
 * caption and an empty selection.
 */
#include "ui/main/CurrentSettingView.h"
#include "common/Pointer.h"
#include "core/LogoSet.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Frame.h"
#include "toolkit/ImageBox.h"
#include "toolkit/Label.h"
#include "toolkit/ListBox.h"
#include "toolkit/WindowColors.h"
#include "ui/main/Principale.h"

namespace ui {

void CurrentSettingView::switchOn()
{
    Principale &window = m_window;
    const common::HourglassScope hourglass;
    window.LogoType->hide();

    m_stash.SavedName = window.DefaultLogo->caption();
    m_stash.SavedIndex = static_cast<std::int16_t>(window.ListaLogo->listIndex());
    m_on = true;

    // Only after the index is stashed. The window's click handler ignores -1, so no set is
    // previewed over the pictures loaded below.
    window.ListaLogo->setListIndex(-1);
    window.ListaLogo->setEnabled(false);
    window.SetdefaultButton->setEnabled(false);
    window.RefreshButton->setEnabled(false);
    window.AddLogoButton->setEnabled(false);
    for (toolkit::ImageBox *preview : window.Imag)
        preview->setEnabled(false);

    window.Deframe->setCaption(QStringLiteral("Viewing"));

    for (int i = 0; i < core::PictureCount; ++i) {
        const QString path = core::systemPicturePath(i);
        if (!window.Imag[i]->loadPicture(path))
            window.Imag[i]->clearPicture();
        // The path is set even when the loading failed, so it always matches the picture's slot
        // and never stays that of the set shown before.
        window.Imag[i]->setPath(path);
    }

    window.DefaultLogo->setCaption(QStringLiteral("Current Win95 setting"));
    window.DefaultLogo->setForeColor(toolkit::WindowColor::Green);

    for (toolkit::ImageBox *preview : window.Imag)
        preview->setEnabled(true);
}

void CurrentSettingView::switchOff()
{
    Principale &window = m_window;
    const common::HourglassScope hourglass;
    window.Deframe->setCaption(QStringLiteral("Default Logo Set"));

    window.DefaultLogo->setCaption(m_stash.SavedName);
    window.DefaultLogo->setForeColor(toolkit::WindowColor::Red);
    m_on = false;

    window.ListaLogo->setEnabled(true);
    // The button needs a selected entry to work on, so it stays disabled when there was none.
    if (m_stash.SavedIndex >= 0)
        window.SetdefaultButton->setEnabled(true);

    window.clearPreviews();
    window.RefreshButton->setEnabled(true);
    window.AddLogoButton->setEnabled(true);

    // Selecting the entry again previews it; -1 selects nothing and previews nothing.
    window.ListaLogo->setListIndex(m_stash.SavedIndex);

    window.LogoType->show();
}

} // namespace ui
