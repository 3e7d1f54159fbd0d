/*
 * Reads and edits text of sections and key=value lines while keeping the bytes it has no need to
 * change. Each call parses m_bytes afresh into Line records, then looks for the section and the
 * key in them, the first match winning. Reading decodes just the names and values it needs;
 * setValue splices encoded bytes in at the offsets the parse recorded, so comments and blank lines
 * stay where they are.
 */
#include "platform/profile/ProfileDocument.h"
#include "platform/vocabulary/Windows1252.h"

#include <QByteArrayView>
#include <QStringList>
#include <vector>

namespace platform {

namespace {

// Ends the lines that setValue adds, even when the other lines of the file end in LF.
const QByteArray newLine = QByteArrayLiteral("\r\n");

enum class LineKind { Blank, Section, Key, Other };

// One line of the file: its text runs from begin to end, its line ending to next.
struct Line {
    // Offsets into the parsed bytes. next equals end only for a last line that has no ending.
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    LineKind kind = LineKind::Other;
    // Both views point into the parsed bytes, so they hold only until those bytes change.
    QByteArrayView name; // a section's or a key's name, blanks removed
    QByteArrayView value; // a key's value, blanks removed, quotes kept
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

// The order of the tests decides: "[a=b]" is a section and ";a=b" is no key, although both hold an
// equals sign.
void classify(Line &line, QByteArrayView text)
{
    const QByteArrayView content = trimmed(text);
    if (content.isEmpty()) {
        line.kind = LineKind::Blank;
    } else if (content.front() == '[') {
        // A line that opens a section never holds a key, closed or not.
        const QByteArrayView inside = content.sliced(1);
        const qsizetype close = inside.indexOf(']');
        line.kind = LineKind::Section;
        // Without a closing bracket the rest of the line is the name; with one, whatever follows
        // it is ignored.
        line.name = trimmed(close < 0 ? inside : inside.first(close));
    } else if (content.front() == ';') {
        line.kind = LineKind::Other;
    } else if (const qsizetype equals = content.indexOf('='); equals > 0) {
        // The first equals sign splits the line: "a = b=c" gives the name "a" and the value "b=c".
        // A line that starts with the sign has no name and stays Other.
        line.kind = LineKind::Key;
        line.name = trimmed(content.first(equals));
        line.value = trimmed(content.sliced(equals + 1));
        if (line.name.isEmpty())
            line.kind = LineKind::Other;
    }
}

// CR LF, LF and CR each end a line; a last line without an ending is a line too.
std::vector<Line> parse(const QByteArray &bytes)
{
    std::vector<Line> lines;
    const qsizetype size = bytes.size();
    qsizetype begin = 0;
    while (begin < size) {
        qsizetype end = begin;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        qsizetype next = end;
        // CR LF is one ending of two bytes: in "a\r\nb" the first line has begin 0, end 1 and next
        // 3. An empty line still moves next past its ending, so the loop always advances.
        if (next < size)
            next += (bytes[next] == '\r' && next + 1 < size && bytes[next + 1] == '\n') ? 2 : 1;
        Line line;
        line.begin = begin;
        line.end = end;
        line.next = next;
        classify(line, QByteArrayView(bytes).sliced(begin, end - begin));
        lines.push_back(line);
        begin = next;
    }
    return lines;
}

QString decoded(QByteArrayView bytes, ProfileText text)
{
    return text == ProfileText::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes.toByteArray());
}

QByteArray encoded(const QString &value, ProfileText text)
{
    return text == ProfileText::Utf8 ? value.toUtf8() : toWindows1252(value);
}

// Decodes before comparing, so that letters outside ASCII match without regard to case too.
bool sameName(QByteArrayView inFile, const QString &wanted, ProfileText text)
{
    return decoded(inFile, text).compare(wanted, Qt::CaseInsensitive) == 0;
}

QString unquoted(QByteArrayView value, ProfileText text)
{
    // Takes off one matching pair. A lone quote or an unmatched pair stays, and blanks inside the
    // quotes survive because trimming came earlier.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return decoded(value, text);
}

// The lines of the first section of that name: its header, and one past its last line.
struct SectionLines {
    std::size_t header = 0;
    std::size_t end = 0;
};

std::optional<SectionLines> findSection(const std::vector<Line> &lines, const QString &section, ProfileText text)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != LineKind::Section || !sameName(lines[i].name, section, text))
            continue;
        // Any section header ends the range, so a later section of the same name is not searched.
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != LineKind::Section)
            ++end;
        return SectionLines{i, end};
    }
    return std::nullopt;
}

// The result points into lines and must not outlive that vector.
const Line *findKey(const std::vector<Line> &lines, SectionLines range, const QString &key, ProfileText text)
{
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        if (lines[i].kind == LineKind::Key && sameName(lines[i].name, key, text))
            return &lines[i];
    }
    return nullptr;
}

} // namespace

ProfileDocument::ProfileDocument(QByteArray bytes, ProfileText text) : m_bytes(std::move(bytes)), m_text(text) {}

std::optional<QString> ProfileDocument::value(const QString &section, const QString &key) const
{
    const std::vector<Line> lines = parse(m_bytes);
    const auto range = findSection(lines, section, m_text);
    if (!range)
        return std::nullopt;
    if (const Line *line = findKey(lines, *range, key, m_text))
        return unquoted(line->value, m_text);
    return std::nullopt;
}

QStringList ProfileDocument::keys(const QString &section) const
{
    const std::vector<Line> lines = parse(m_bytes);
    const auto range = findSection(lines, section, m_text);
    QStringList found;
    if (!range)
        return found;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (lines[i].kind != LineKind::Key)
            continue;
        // A later duplicate is hidden behind the first, as for value().
        const QString name = decoded(lines[i].name, m_text);
        if (!found.contains(name, Qt::CaseInsensitive))
            found.append(name);
    }
    return found;
}

void ProfileDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QByteArray valueBytes = encoded(value, m_text);
    const std::vector<Line> lines = parse(m_bytes);
    const auto range = findSection(lines, section, m_text);

    // A missing section is added at the end of the file, together with its key.
    if (!range) {
        QByteArray added;
        // The new section starts on a line of its own, also after a last line without an ending.
        if (!m_bytes.isEmpty() && !m_bytes.endsWith('\r') && !m_bytes.endsWith('\n'))
            added += newLine;
        added += '[' + encoded(section, m_text) + ']' + newLine;
        added += encoded(key, m_text) + '=' + valueBytes + newLine;
        m_bytes += added;
        return;
    }

    if (const Line *line = findKey(lines, *range, key, m_text)) {
        // Only the text is replaced and the line keeps its ending. The name keeps its spelling in
        // the file, but the blanks go: "  Key = old" becomes "Key=new".
        m_bytes.replace(line->begin, line->end - line->begin,
                        line->name.toByteArray() + '=' + valueBytes);
        return;
    }

    // Steps back over blank lines so the new key joins the section's content and the gap before
    // the next header stays. The header itself stops the search, so a section without keys gets
    // its first one right below it.
    std::size_t last = range->end - 1;
    while (last > range->header && lines[last].kind == LineKind::Blank)
        --last;
    const Line &after = lines[last];
    QByteArray added;
    // The line has no ending, so one is added first; otherwise the new key would run on from its
    // text.
    if (after.next == after.end)
        added += newLine;
    added += encoded(key, m_text) + '=' + valueBytes + newLine;
    m_bytes.insert(after.next, added);
}

} // namespace platform
