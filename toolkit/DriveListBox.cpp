/*
 * Fills a combo box with the machine's drives and reports a change of the selected one. Each entry
 * carries its upper-case letter as item data, and lookups go through that letter, not the text
 * shown. Moves of the current index reach selectionMoved(), which emits Change unless m_quiet is
 * set or the index equals m_lastIndex.
 */
#include "toolkit/DriveListBox.h"
#include "platform/drives/MachineDrives.h"
#include "platform/machine/Machine.h"
#include "platform/programs/SystemInfo.h"
#include "toolkit/ListIcons.h"

namespace toolkit {

namespace {

// The roots GetLogicalDriveStringsA names, "C:\" and so on.
QStringList driveRoots()
{
    // Each root takes four characters with its zero, and one more zero ends the list: 4 * 26 + 1 =
    // 105 for 26 drives.
    QString buffer(4 * 26 + 1, QChar(0));
    const unsigned length = platform::GetLogicalDriveStringsA(unsigned(buffer.size()), buffer);
    return buffer.left(length).split(QChar(0), Qt::SkipEmptyParts);
}

QString entryText(QChar letter)
{
    const QString drive = QString(letter.toLower()) + QLatin1Char(':');
    const QString label = platform::driveLabel(drive);
    return label.isEmpty() ? drive : drive + QStringLiteral(" [") + label + QLatin1Char(']');
}

} // namespace

DriveListBox::DriveListBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    setIconSize(QSize(listIconSize, listIconSize));
    connect(this, &QComboBox::currentIndexChanged, this, &DriveListBox::selectionMoved);
    refresh();
}

void DriveListBox::refresh()
{
    // The letter is read before clear() empties the list; on the first run m_lastIndex is still -1
    // and the current drive is used.
    const QChar selected = m_lastIndex >= 0 ? driveLetter() : platform::currentDriveLetter().toUpper();
    // clear() and the first addItem() can move the current index themselves; the flag keeps those
    // steps from running Change.
    m_quiet = true;
    clear();
    for (const QString &root : driveRoots()) {
        const QChar letter = root.at(0).toUpper();
        addItem(driveIcon(platform::GetDriveTypeA(root)), entryText(letter), QVariant(letter));
    }
    int index = indexOf(selected);
    if (index < 0 && count() > 0)
        index = 0;
    setCurrentIndex(index);
    m_lastIndex = currentIndex();
    m_quiet = false;
}

QString DriveListBox::drive() const { return currentText(); }

QChar DriveListBox::driveLetter() const
{
    const QVariant letter = currentData();
    return letter.isValid() ? letter.toChar() : QChar();
}

int DriveListBox::indexOf(QChar letter) const
{
    return letter.isNull() ? -1 : findData(QVariant(letter.toUpper()));
}

platform::Status DriveListBox::setDrive(const QString &drive)
{
    const int index = drive.isEmpty() ? -1 : indexOf(drive.at(0));
    if (index < 0)
        return platform::Status::failure(platform::ErrorKind::DeviceUnavailable, drive);
    setCurrentIndex(index);
    return platform::Status::success();
}

void DriveListBox::setListIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentIndex(index);
}

void DriveListBox::selectionMoved(int index)
{
    if (m_quiet || index == m_lastIndex)
        return;
    // Stored before the signal, so that a handler selecting another drive is compared with the new
    // index.
    m_lastIndex = index;
    emit Change();
}

} // namespace toolkit
