#include "toolkit/ClassicOrder.h"
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <clocale>
#include <gtest/gtest.h>

using toolkit::classicCompare;
using toolkit::classicLess;

namespace {

int signOf(int value)
{
    return (value > 0) - (value < 0);
}

// Names in the order of Windows' word sort; each comment says what the step shows.
const char *const sortedNames[] = {
    " lead",           // the blank is the first symbol
    "!bang",
    "#1",
    "(copy)",
    "_x",
    "~old",            // every symbol before the digits
    "0",
    "1 set",
    "10",              // digit by digit, not by number
    "2",
    "9",               // the digits before the letters
    "a",
    "A",               // small letters before capitals, as a last resort only
    "\xC3\xA1",        // á after the plain letter: accent before case
    "\xC3\x81",        // Á
    "\xC3\xA0",        // à
    "\xC3\xA4",        // ä
    "ae",
    "\xC3\xA6",        // æ spelt ae, after the real ae
    "\xC3\x86",        // Æ
    "Alpha",
    "alphb",           // case never outweighs a letter
    "b",
    "coop",
    "co'op",           // the apostrophe and the hyphen only break ties
    "co-op",
    "coo-p",           // a mark further on
    "Coop",            // case weighs more than a hyphen
    "Cooper",
    "co-opt",
    "eta",
    "Eta",
    "ete",
    "\xC3\xA9t\xC3\xA9",  // été beside ete, not after z
    "\xC3\x89t\xC3\xA9",  // Été
    "\xC3\x89T\xC3\x89",  // ÉTÉ
    "etude",
    "Logo 10",
    "Logo 9",
    "\xC5\x93uvre",       // œuvre spelt oeuvre
    "\xC3\xB6l",          // öl among the o's
    "\xC3\xB8l",          // øl beside it, though Unicode gives it no base letter
    "olaf",
    "set",
    "Set",
    "set.sls",
    "\xC5\xA0kola",       // Škola among the s's
    "strasse",
    "stra\xC3\x9F" "e",   // straße spelt strasse
    "Strasse",
    "Stra\xC3\x9F" "e",
    "strasser",
    "Zeta",
    "\xC3\xBEorn",        // þorn after the Latin letters
    "\xC3\x9Eorn",        // Þorn
};

} // namespace

TEST(ClassicOrder, FollowsTheWordSortForEveryPair)
{
    const int count = int(std::size(sortedNames));
    for (int i = 0; i < count; ++i) {
        const QString left = QString::fromUtf8(sortedNames[i]);
        EXPECT_EQ(classicCompare(left, left), 0) << sortedNames[i];
        for (int j = i + 1; j < count; ++j) {
            const QString right = QString::fromUtf8(sortedNames[j]);
            EXPECT_EQ(signOf(classicCompare(left, right)), -1)
                << sortedNames[i] << " before " << sortedNames[j];
            EXPECT_EQ(signOf(classicCompare(right, left)), 1)
                << sortedNames[j] << " after " << sortedNames[i];
        }
    }
}

TEST(ClassicOrder, DifferentNamesNeverCompareEqual)
{
    // Names that tie on every weight but the code unit: a precomposed letter and the
    // same letter built from a mark, a no-break space and a blank.
    const QStringList names{QStringLiteral("e\u0301t\u00E9"), QStringLiteral("\u00E9t\u00E9"),
                            QStringLiteral("a\u00A0b"), QStringLiteral("a b")};
    for (const QString &left : names) {
        for (const QString &right : names) {
            if (left != right) {
                EXPECT_NE(classicCompare(left, right), 0) << left.toStdString();
            }
        }
    }
}

TEST(ClassicOrder, DoesNotFollowTheLocale)
{
    // Collation would put Czech "ch" after "h" and the Swedish "ö" after "z"; Turkish
    // would fold "I" to a dotless i. The classic order is the same on every host.
    const QStringList names{QStringLiteral("\u00F6ga"), QStringLiteral("\u010Capek"),
                            QStringLiteral("cesta"), QStringLiteral("Chata"), QStringLiteral("b"),
                            QStringLiteral("Z"), QStringLiteral("INFO"), QStringLiteral("info"),
                            QStringLiteral("ia"), QStringLiteral("hora")};
    const QStringList expected{QStringLiteral("b"),    QStringLiteral("\u010Capek"),
                               QStringLiteral("cesta"), QStringLiteral("Chata"),
                               QStringLiteral("hora"), QStringLiteral("ia"),
                               QStringLiteral("info"), QStringLiteral("INFO"),
                               QStringLiteral("\u00F6ga"), QStringLiteral("Z")};
    auto sorted = [&] {
        QStringList copy = names;
        std::stable_sort(copy.begin(), copy.end(), classicLess);
        return copy;
    };
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char *locale : {"C", "cs_CZ.UTF-8", "tr_TR.UTF-8", "sv_SE.UTF-8", "C.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(QLatin1Char('.'), 0, 0)));
        EXPECT_EQ(sorted(), expected) << locale;
    }
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(QLocale::c());
}
