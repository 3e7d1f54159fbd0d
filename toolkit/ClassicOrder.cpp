#include "toolkit/ClassicOrder.h"
#include <QList>
#include <array>

namespace {

// What a character weighs in each round of the comparison. One character can give several
// units (ß gives s and s); a hyphen or an apostrophe gives one unit marked special, which
// only the fourth round sees.
struct SortUnit {
    quint32 primary = 0;  // class in the high bits, then the value within the class
    quint32 accent = 0;   // 0 for a plain letter; marks stacked in base 64
    quint8 upper = 0;     // small letters before capitals
    char16_t special = 0; // the hyphen or apostrophe itself, else 0
};

enum PrimaryClass : quint32 { Symbol = 1, Digit = 2, Letter = 3, OtherLetter = 4 };

quint32 primaryOf(PrimaryClass kind, quint32 value)
{
    return (quint32(kind) << 21) | (value & 0x1FFFFF);
}

// The common accents in the order Windows puts them after the plain letter; the rest after.
quint32 markRank(char32_t mark)
{
    switch (mark) {
    case 0x0301: return 1;  // acute
    case 0x0300: return 2;  // grave
    case 0x0302: return 3;  // circumflex
    case 0x030C: return 4;  // caron
    case 0x030A: return 5;  // ring
    case 0x0308: return 6;  // diaeresis
    case 0x0303: return 7;  // tilde
    case 0x0327: return 8;  // cedilla
    default: return 10 + (mark & 0x1F);
    }
}

constexpr quint32 strokeRank = 9;

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
        || category == QChar::Mark_Enclosing;
}

SortUnit letterUnit(char32_t base, bool upper, quint32 accent = 0)
{
    SortUnit unit;
    unit.primary = primaryOf(Letter, base - U'a');
    unit.upper = upper ? 1 : 0;
    unit.accent = accent;
    return unit;
}

int unitsOf(char32_t c, SortUnit *out, int room);

// Letters that Windows spells out as two (ß as ss, æ as ae) or sorts beside a base letter
// although Unicode gives them no decomposition (ø beside o). Returns 0 for any other.
int spelledUnits(char32_t c, SortUnit *out, int room)
{
    struct Spelling {
        char32_t c;
        char first;
        char second;  // 0: one letter with a stroke
    };
    static constexpr Spelling spellings[] = {
        {U'\u00DF', 's', 's'}, {U'\u1E9E', 'S', 'S'}, {U'\u00E6', 'a', 'e'},
        {U'\u00C6', 'A', 'E'}, {U'\u0153', 'o', 'e'}, {U'\u0152', 'O', 'E'},
        {U'\u00F8', 'o', 0},   {U'\u00D8', 'O', 0},   {U'\u00F0', 'd', 0},
        {U'\u00D0', 'D', 0},   {U'\u0111', 'd', 0},   {U'\u0110', 'D', 0},
        {U'\u0142', 'l', 0},   {U'\u0141', 'L', 0},
    };
    for (const Spelling &spelling : spellings) {
        if (spelling.c != c)
            continue;
        auto unitFor = [](char letter, quint32 accent) {
            const bool upper = letter >= 'A' && letter <= 'Z';
            return letterUnit(char32_t(upper ? letter - 'A' + 'a' : letter), upper, accent);
        };
        if (spelling.second == 0) {
            out[0] = unitFor(spelling.first, strokeRank);
            return 1;
        }
        out[0] = unitFor(spelling.first, 0);
        if (room < 2)
            return 1;
        out[1] = unitFor(spelling.second, 0);
        return 2;
    }
    return 0;
}

// A decomposed letter sorts as its parts: the base letters, their marks as accents.
// Compatibility forms (ª, ², the no-break space) count only for letters, digits and
// blanks; a symbol such as ™ stays a symbol.
int decomposedUnits(char32_t c, SortUnit *out, int room)
{
    const QString parts = QChar::decomposition(c);
    if (parts.isEmpty())
        return 0;
    const QChar::Decomposition tag = QChar::decompositionTag(c);
    const QChar::Category category = QChar::category(c);
    const bool spelled = QChar::isLetterOrNumber(c) || category == QChar::Separator_Space;
    if (tag != QChar::Canonical && !spelled)
        return 0;
    int count = 0;
    for (const char32_t part : parts.toUcs4()) {
        if (isMark(part) && count > 0) {
            out[count - 1].accent = out[count - 1].accent * 64 + markRank(part);
            continue;
        }
        if (count < room)
            count += unitsOf(part, out + count, room - count);
    }
    if (tag != QChar::Canonical) {
        for (int i = 0; i < count; ++i)
            out[i].accent = out[i].accent * 64 + 40 + quint32(tag);
    }
    return count;
}

int unitsOf(char32_t c, SortUnit *out, int room)
{
    if (room <= 0)
        return 0;
    if (c == U'-' || c == U'\'') {
        out[0] = SortUnit{};
        out[0].special = char16_t(c);
        return 1;
    }
    if (const int spelled = spelledUnits(c, out, room))
        return spelled;
    if (const int decomposed = decomposedUnits(c, out, room))
        return decomposed;
    SortUnit unit;
    if (QChar::isLetter(c)) {
        const char32_t lower = QChar::toLower(c);
        unit.primary = lower >= U'a' && lower <= U'z' ? primaryOf(Letter, lower - U'a')
                                                      : primaryOf(OtherLetter, QChar::toCaseFolded(c));
        unit.upper = QChar::isUpper(c) || QChar::isTitleCase(c) ? 1 : 0;
    } else if (QChar::category(c) == QChar::Number_DecimalDigit) {
        unit.primary = primaryOf(Digit, quint32(QChar::digitValue(c)));
    } else {
        unit.primary = primaryOf(Symbol, c);
    }
    out[0] = unit;
    return 1;
}

constexpr int unitRoom = 8;

// The units of the code page's characters and their neighbours, worked out once.
struct UnitTable {
    static constexpr char32_t size = 0x250;
    struct Entry {
        std::array<SortUnit, 4> units;
        quint8 count = 0;
    };
    std::array<Entry, size> entries;
    UnitTable()
    {
        for (char32_t c = 0; c < size; ++c) {
            SortUnit buffer[unitRoom];
            const int count = unitsOf(c, buffer, unitRoom);
            Entry &entry = entries[c];
            entry.count = quint8(std::min<int>(count, int(entry.units.size())));
            std::copy(buffer, buffer + entry.count, entry.units.begin());
        }
    }
};

const UnitTable &unitTable()
{
    static const UnitTable table;
    return table;
}

// Walks the units of a name, one character after another.
class UnitCursor {
public:
    explicit UnitCursor(const QString &text)
        : m_table(unitTable()), m_at(text.constData()), m_end(text.constData() + text.size())
    {
    }

    bool next(SortUnit &unit)
    {
        while (m_index == m_count) {
            if (m_at == m_end)
                return false;
            char32_t c = m_at->unicode();
            ++m_at;
            if (QChar::isHighSurrogate(c) && m_at != m_end && m_at->isLowSurrogate()) {
                c = QChar::surrogateToUcs4(char16_t(c), m_at->unicode());
                ++m_at;
            }
            m_index = 0;
            if (c < UnitTable::size) {
                const UnitTable::Entry &entry = m_table.entries[c];
                m_units = entry.units.data();
                m_count = entry.count;
            } else {
                m_count = unitsOf(c, m_buffer, unitRoom);
                m_units = m_buffer;
            }
        }
        unit = m_units[m_index++];
        return true;
    }

    // The next unit that is neither hyphen nor apostrophe.
    bool nextPlain(SortUnit &unit)
    {
        while (next(unit)) {
            if (unit.special == 0)
                return true;
        }
        return false;
    }

private:
    const UnitTable &m_table;
    const QChar *m_at;
    const QChar *m_end;
    const SortUnit *m_units = nullptr;
    SortUnit m_buffer[unitRoom];
    int m_count = 0;
    int m_index = 0;
};

int sign(qint64 difference)
{
    return (difference > 0) - (difference < 0);
}

// One round over the plain units, comparing one weight; the shorter name first.
template <typename Weight>
int compareRound(const QString &left, const QString &right, Weight weight)
{
    UnitCursor a(left);
    UnitCursor b(right);
    SortUnit x;
    SortUnit y;
    for (;;) {
        const bool moreLeft = a.nextPlain(x);
        const bool moreRight = b.nextPlain(y);
        if (!moreLeft || !moreRight)
            return int(moreLeft) - int(moreRight);
        if (const int order = sign(qint64(weight(x)) - qint64(weight(y))))
            return order;
    }
}

// The hyphens and apostrophes: a name with fewer comes first ("coop" before "co-op"), then
// the one whose mark stands earlier, then the apostrophe before the hyphen.
int compareSpecials(const QString &left, const QString &right)
{
    UnitCursor a(left);
    UnitCursor b(right);
    auto nextSpecial = [](UnitCursor &cursor, int &position, SortUnit &unit) {
        while (cursor.next(unit)) {
            if (unit.special != 0)
                return true;
            ++position;
        }
        return false;
    };
    int positionLeft = 0;
    int positionRight = 0;
    SortUnit x;
    SortUnit y;
    for (;;) {
        const bool moreLeft = nextSpecial(a, positionLeft, x);
        const bool moreRight = nextSpecial(b, positionRight, y);
        if (!moreLeft || !moreRight)
            return int(moreLeft) - int(moreRight);
        if (positionLeft != positionRight)
            return sign(positionLeft - positionRight);
        if (x.special != y.special)
            return sign(int(x.special) - int(y.special));
    }
}

} // namespace

namespace toolkit {

int classicCompare(const QString &left, const QString &right)
{
    if (const int order = compareRound(left, right, [](const SortUnit &u) { return u.primary; }))
        return order;
    if (const int order = compareRound(left, right, [](const SortUnit &u) { return u.accent; }))
        return order;
    if (const int order = compareRound(left, right, [](const SortUnit &u) { return u.upper; }))
        return order;
    if (const int order = compareSpecials(left, right))
        return order;
    return sign(QString::compare(left, right, Qt::CaseSensitive));
}

} // namespace toolkit
