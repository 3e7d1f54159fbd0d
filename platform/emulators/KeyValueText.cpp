/*
 * Reads lines of key = value into lower-case keys and decoded text. Pairs are first gathered as
 * raw bytes, because the line naming the encoding may stand anywhere; only then is a decoder
 * chosen and run over the values. An encoding Qt does not know ends the reading with a problem and
 * no values.
 */
#include "platform/emulators/KeyValueText.h"
#include "platform/vocabulary/Windows1252.h"

#include <QList>
#include <QStringDecoder>
#include <functional>

namespace platform {

namespace {

// `|22` stands for '"', `|7C` for '|': VMware writes what a quoted value cannot hold so.
QByteArray unescaped(const QByteArray &value)
{
    QByteArray plain;
    plain.reserve(value.size());
    for (qsizetype at = 0; at < value.size(); ++at) {
        // Two characters must follow the bar: "a|22" gives a and a quote, while "a|2" and "a|zz"
        // stay as written. The result is a byte, not a character, so this comes before decoding.
        if (value.at(at) == '|' && at + 2 < value.size()) {
            bool hex = false;
            const int code = value.mid(at + 1, 2).toInt(&hex, 16);
            if (hex) {
                plain.append(char(code));
                at += 2;
                continue;
            }
        }
        plain.append(value.at(at));
    }
    return plain;
}

} // namespace

KeyValueText readKeyValueText(const QByteArray &bytes)
{
    KeyValueText text;
    QList<QPair<QByteArray, QByteArray>> pairs;
    QByteArray encoding;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed().toLower();
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"')) {
            // The value ends at the next quote and the rest of the line is dropped; with no
            // closing quote it runs to the line's end.
            const qsizetype close = value.indexOf('"', 1);
            value = close > 0 ? value.mid(1, close - 1) : value.mid(1);
        }
        if (key == ".encoding")
            encoding = value.trimmed();
        pairs.append({key, unescaped(value)});
    }
    const QByteArray lower = encoding.toLower();
    std::function<QString(const QByteArray &)> decode = [](const QByteArray &b) { return QString::fromUtf8(b); };
    if (lower == "windows-1252" || lower == "cp1252" || lower == "iso-8859-1" || lower == "us-ascii") {
        decode = [](const QByteArray &b) { return fromWindows1252(b); };
    } else if (!lower.isEmpty() && lower != "utf-8" && lower != "utf8") {
        QStringDecoder probe(encoding.constData());
        if (!probe.isValid()) {
            text.problem = QStringLiteral("its .encoding \"%1\" is not one this program reads")
                               .arg(QString::fromLatin1(encoding));
            return text;
        }
        decode = [encoding](const QByteArray &b) {
            // A new decoder for each value, so an incomplete sequence at the end of one cannot
            // spill into the next.
            QStringDecoder decoder(encoding.constData());
            return QString(decoder(b));
        };
    }
    for (const auto &[key, value] : pairs) {
        const QString name = QString::fromLatin1(key);
        // The first of repeated keys wins here, while the last .encoding line decides the decoder.
        if (!text.values.contains(name))
            text.values.insert(name, decode(value));
    }
    return text;
}

} // namespace platform
