#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>

// The `key = "value"` lines of VMware's files (.vmx, inventory.vmls, preferences): keys
// in any letter case, values quoted with `|XX` escapes, `#` comments, and an `.encoding`
// line naming the code page of the rest.
namespace platform {

struct KeyValueText {
    QHash<QString, QString> values; // by key in lower case; the first of a key wins
    // Why the text could not be read (an encoding not known here), "" when it was.
    QString problem;
    QString value(const QString &key) const { return values.value(key.toLower()); }
};

KeyValueText readKeyValueText(const QByteArray &bytes);

} // namespace platform
