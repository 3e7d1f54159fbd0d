#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// The text of an initialization file as bytes, read and edited the way Windows does,
// keeping every byte it does not change. Text is Windows-1252.
// How a profile file's bytes are text: Windows-1252 (the Windows side's files), or
// UTF-8 (a file of the host, written in its editors).
enum class ProfileText { Windows1252, Utf8 };

class ProfileDocument {
public:
    explicit ProfileDocument(QByteArray bytes = {}, ProfileText text = ProfileText::Windows1252);

    // The value of the first matching key of the first matching section, unquoted and
    // stripped; nothing when the section or key is missing.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // The keys of a section, in file order, spelt as in the file.
    QStringList keys(const QString &section) const;
    // The document with key set to value (replaced in place, or added to its section,
    // or in a new section at the end).
    void setValue(const QString &section, const QString &key, const QString &value);

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    ProfileText m_text;
};

} // namespace platform
