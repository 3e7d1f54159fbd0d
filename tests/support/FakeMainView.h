#pragma once
#include "core/MainView.h"
#include <QStringList>
#include <functional>
#include <optional>

// The main window as the organizer's steps see it, without widgets: a sorted list in the
// classic order, labels, the check box, and a log of every call in order, so a test can
// check what the steps did and when.
class FakeMainView : public core::MainView {
public:
    void clearList() override;
    int addListEntry(const QString &name) override;
    int listCount() const override { return int(m_entries.size()); }
    QString listEntry(int index) const override;
    int listIndex() const override { return m_index; }
    void setListIndex(int index) override;

    QString defaultLogoText() const override { return m_defaultLogo; }
    void setDefaultLogoText(const QString &text) override;
    void setNumLogoText(const QString &text) override;
    void setDriveHostText(const QString &text) override;

    void clearPreviews() override;

    int activeStartValue() const override { return m_activeStart; }
    void setActiveStartValue(int value) override;
    bool logoOptionChanged() const override { return m_logoOptionChanged; }

    void centreOnScreen() override;
    void setHelpContext(int context) override;
    void buildDriveMenu() override;
    void closeWindow() override;

    // What the steps left behind.
    const QStringList &entries() const { return m_entries; }
    QString selectedName() const { return m_index < 0 ? QString() : listEntry(m_index); }
    QString numLogoText() const { return m_numLogo; }
    QString driveHostText() const { return m_driveHost; }
    int helpContext() const { return m_helpContext; }
    // Every text DefaultLogo was given, in order.
    const QStringList &defaultLogoHistory() const { return m_defaultLogoHistory; }
    // The names previewed: each selection by code of an entry runs the preview.
    const QStringList &previewed() const { return m_previewed; }
    int closeCount() const { return m_closeCount; }
    // "centre", "help 16", "drive host C", "active start 0", "drive menu", "add Alpha",
    // "clear previews", "select 1", "default logo X", "count  3 logo sets", "close".
    const QStringList &calls() const { return m_calls; }

    // What closing the window runs (the exit sequence, in the tests that want it).
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }

private:
    QStringList m_entries;
    int m_index = -1;
    QString m_defaultLogo = QStringLiteral("<Don't know>");
    QString m_numLogo;
    QString m_driveHost;
    int m_activeStart = 1;      // ActiveStart is created checked
    bool m_logoOptionChanged = false;
    int m_helpContext = 0;
    int m_closeCount = 0;
    std::function<void()> m_onClose;
    QStringList m_defaultLogoHistory;
    QStringList m_previewed;
    QStringList m_calls;
};
