/*
 * Stands in for the main window by keeping its state in plain members and logging calls in order.
 * The list holds a sorted set of names with one selected index, and selecting an entry also
 * records it as previewed. Some calls are logged even when they change nothing, others only when
 * they take effect.
 */
#include "tests/support/FakeMainView.h"
#include "toolkit/ClassicOrder.h"
#include <algorithm>

void FakeMainView::clearList()
{
    m_entries.clear();
    // The selection is dropped directly, so no "select" call is logged.
    m_index = -1;
    m_calls.append(QStringLiteral("clear list"));
}

int FakeMainView::addListEntry(const QString &name)
{
    // After its equals, as a sorted list box inserts.
    const auto place = std::upper_bound(m_entries.begin(), m_entries.end(), name, toolkit::classicLess);
    const int index = int(place - m_entries.begin());
    m_entries.insert(index, name);
    // An entry placed at or before the selected one pushes it down, so the index follows: with 1
    // selected, inserting at 1 makes it 2. The same entry stays selected, without a log line or
    // preview.
    if (m_index >= index)
        ++m_index;
    m_calls.append(QStringLiteral("add ") + name);
    return index;
}

QString FakeMainView::listEntry(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries.at(index) : QString();
}

void FakeMainView::setListIndex(int index)
{
    // Indexes out of range and the current index return before anything is logged. -1 is accepted
    // and clears the selection without a preview.
    if (index < -1 || index >= m_entries.size() || index == m_index)
        return;
    m_index = index;
    m_calls.append(QStringLiteral("select %1").arg(index));
    if (index >= 0)
        m_previewed.append(m_entries.at(index));
}

void FakeMainView::setDefaultLogoText(const QString &text)
{
    m_defaultLogo = text;
    m_defaultLogoHistory.append(text);
    m_calls.append(QStringLiteral("default logo ") + text);
}

void FakeMainView::setNumLogoText(const QString &text)
{
    m_numLogo = text;
    m_calls.append(QStringLiteral("count ") + text);
}

void FakeMainView::setDriveHostText(const QString &text)
{
    m_driveHost = text;
    m_calls.append(QStringLiteral("drive host ") + text);
}

void FakeMainView::clearPreviews() { m_calls.append(QStringLiteral("clear previews")); }

void FakeMainView::setActiveStartValue(int value)
{
    // Logged before the comparison, so a call with the present value still shows in the log but
    // does not mark the option as changed.
    m_calls.append(QStringLiteral("active start %1").arg(value));
    if (value == m_activeStart)
        return;
    m_activeStart = value;
    m_logoOptionChanged = true;
}

void FakeMainView::centreOnScreen() { m_calls.append(QStringLiteral("centre")); }

void FakeMainView::setHelpContext(int context)
{
    m_helpContext = context;
    m_calls.append(QStringLiteral("help %1").arg(context));
}

void FakeMainView::buildDriveMenu() { m_calls.append(QStringLiteral("drive menu")); }

void FakeMainView::closeWindow()
{
    // The count and log are updated before the callback, so what it runs already sees the window
    // as closed.
    ++m_closeCount;
    m_calls.append(QStringLiteral("close"));
    if (m_onClose)
        m_onClose();
}
