#pragma once
#include "platform/vocabulary/ErrorKind.h"
#include <QChar>
#include <QComboBox>
#include <QString>

// The classic drive list: a drop-down list of the machine's drives, each with the icon of
// its type, written "c: [label]" ("c:" without a label). It starts on the current drive.
// Change runs when the selected drive changes, by the user or by code, and only then;
// whether the chosen drive can be read is for the folder list to find out.
namespace toolkit {

class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget *parent = nullptr);

    // The selected drive as the list writes it; "" when the machine has no drives.
    QString drive() const;
    // Selects the drive of the first letter of a text ("d", "D:", "d: [DATA]", "D:\\X").
    // A letter without a drive: 68 and nothing changes; "": 68.
    platform::Status setDrive(const QString &drive);
    // The selected drive's letter, upper case; a null character when none.
    QChar driveLetter() const;

    int listCount() const { return count(); }
    QString list(int index) const { return itemText(index); }
    int listIndex() const { return currentIndex(); }
    // Out of range is ignored; Change runs when the selection changes.
    void setListIndex(int index);

    // Reads the machine's drives again, keeping the selected drive while it is there.
    void refresh();

signals:
    void Change();

private:
    void selectionMoved(int index);
    int indexOf(QChar letter) const;

    int m_lastIndex = -1;
    bool m_quiet = false;
};

} // namespace toolkit
