// Round trips of initialization files: any bytes are read without harm, and setting a
// value changes one line (or adds lines), gives the value back and leaves every other key
// as it was.
#include "platform/profile/ProfileDocument.h"
#include "platform/vocabulary/Windows1252.h"

#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>

using namespace platform;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Text the file can hold on one line and give back as it was.
bool fitsOneLine(const QString &text)
{
    return fitsWindows1252(text) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

bool usableName(const QString &name)
{
    return !name.isEmpty() && fitsOneLine(name) && !isBlank(name.front()) && !isBlank(name.back());
}

bool usableSection(const QString &section) { return usableName(section) && !section.contains(QLatin1Char(']')); }

bool usableKey(const QString &key)
{
    return usableName(key) && !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char(';'))
        && !key.startsWith(QLatin1Char('['));
}

// What a read gives for a value written as given.
QString readBack(const QString &value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && isBlank(value.at(first)))
        ++first;
    while (last > first && isBlank(value.at(last - 1)))
        --last;
    QString text = value.mid(first, last - first);
    if (text.size() >= 2 && (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\''))
        && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    return text;
}

// The bytes of before that after no longer has, between their common start and end.
QByteArray removedStretch(const QByteArray &before, const QByteArray &after)
{
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return before.mid(prefix, before.size() - prefix - suffix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    auto text = [&input] {
        const std::string bytes = input.ConsumeRandomLengthString(24);
        // Mostly text of the code page, sometimes characters beyond it.
        return input.ConsumeBool() ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                                   : fromWindows1252(QByteArray(bytes.data(), qsizetype(bytes.size())));
    };
    const QString section = text();
    const QString key = text();
    const QString value = text();
    const QString otherSection = text();
    const QString otherKey = text();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray before(rest.data(), qsizetype(rest.size()));

    require(toWindows1252(fromWindows1252(before)) == before);

    ProfileDocument document(before);
    const std::optional<QString> otherValueBefore = document.value(otherSection, otherKey);
    const QStringList otherKeysBefore = document.keys(otherSection);
    const QStringList keysBefore = document.keys(section);
    document.setValue(section, key, value);
    const QByteArray after = document.bytes();

    if (!usableSection(section) || !usableKey(key) || !fitsOneLine(value))
        return 0;

    require(!removedStretch(before, after).contains('\r') && !removedStretch(before, after).contains('\n'));
    require(document.value(section, key) == readBack(value));

    QStringList keysAfter = keysBefore;
    if (!keysAfter.contains(key, Qt::CaseInsensitive))
        keysAfter.append(key);
    require(document.keys(section) == keysAfter);

    if (!sameName(otherSection, section)) {
        require(document.value(otherSection, otherKey) == otherValueBefore);
        require(document.keys(otherSection) == otherKeysBefore);
    } else if (!sameName(otherKey, key)) {
        require(document.value(otherSection, otherKey) == otherValueBefore);
    }

    // Writing the same value again changes nothing.
    document.setValue(section, key, value);
    require(document.bytes() == after);
    return 0;
}
