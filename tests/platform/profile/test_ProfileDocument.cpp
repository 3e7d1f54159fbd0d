/*
 * Runs ProfileDocument, which reads and edits INI text in memory, through tables of small
 * documents. A read case builds a document from raw bytes and compares one looked-up value. A
 * write case sets one value, compares the whole document byte by byte and then reads the value
 * back, so reader and writer must agree. File text is given as Windows-1252 bytes, while section,
 * key and value are Unicode strings. Separate tests cover the key list, a character the code page
 * lacks and several writes to one document.
 */
#include "platform/profile/ProfileDocument.h"
#include "tests/support/MsdosSys.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

using platform::ProfileDocument;

namespace {

// Puts a found value in quotes, so that an empty value and an absent key stay different in the
// comparison and in the failure text.
std::string printable(const std::optional<QString> &value)
{
    return value ? '"' + value->toStdString() + '"' : std::string("(missing)");
}

} // namespace

struct ReadCase {
    const char *name;
    QByteArray bytes;
    QString section;
    QString key;
    // No value means the lookup must find nothing; an empty string means the key exists with an
    // empty value.
    std::optional<QString> expected;
};

class ProfileDocumentRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileDocumentRead, FindsTheValueWindowsFinds)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(printable(ProfileDocument(c.bytes).value(c.section, c.key)), printable(c.expected));
}

// The lookup stops at the first section whose name matches, ignoring case, and takes the first
// matching key there: with B only in a second [O], nothing is found. Blanks around names and
// values go, then one matching pair of quotes, so ""x"" gives "x" and blanks inside quotes
// survive. In a key line a semicolon starts a comment only at the front, after optional blanks;
// behind a value it belongs to the value. CR, LF and CR LF each end a line. The bytes C9 and E9
// are the upper and lower case of one accented letter in Windows-1252.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileDocumentRead, ::testing::Values(
    ReadCase{"MsdosSysLogo", msdosSys("Logo=1\r\n"), "Options", "Logo", "1"},
    ReadCase{"MsdosSysWinDir", msdosSys(""), "Paths", "WinDir", "C:\\WINDOWS"},
    ReadCase{"MsdosSysWithoutLogo", msdosSys(""), "Options", "Logo", std::nullopt},
    ReadCase{"NamesIgnoreCase", "[oPTIONS]\r\nlOGO=1\r\n", "Options", "Logo", "1"},
    ReadCase{"NamesIgnoreCaseBeyondAscii", "[Op\xC9]\r\n\xE9t\xE9=1\r\n", "op\u00e9", "\u00c9T\u00c9", "1"},
    ReadCase{"BlanksAroundKeyAndValue", "[O]\r\n \t Logo \t=\t 1 0 \t\r\n", "O", "Logo", "1 0"},
    ReadCase{"BlanksInsideTheBrackets", "  [ Options ]  \r\nLogo=1\r\n", "Options", "Logo", "1"},
    ReadCase{"TextAfterTheBracket", "[Options] ; start-up\r\nLogo=1\r\n", "Options", "Logo", "1"},
    ReadCase{"DoubleQuotes", "[O]\r\nA= \"a b\" \r\n", "O", "A", "a b"},
    ReadCase{"SingleQuotes", "[O]\r\nA='C:\\X'\r\n", "O", "A", "C:\\X"},
    ReadCase{"BlanksInsideQuotesStay", "[O]\r\nA=\" a \"\r\n", "O", "A", " a "},
    ReadCase{"OnlyOnePairOfQuotes", "[O]\r\nA=\"\"x\"\"\r\n", "O", "A", "\"x\""},
    ReadCase{"QuotesThatDoNotMatch", "[O]\r\nA=\"x'\r\n", "O", "A", "\"x'"},
    ReadCase{"ALoneQuote", "[O]\r\nA=\"\r\n", "O", "A", "\""},
    ReadCase{"QuotedEmptyValue", "[O]\r\nA=\"\"\r\n", "O", "A", ""},
    ReadCase{"EmptyValue", "[O]\r\nA=\r\n", "O", "A", ""},
    ReadCase{"BlankValue", "[O]\r\nA=  \t\r\n", "O", "A", ""},
    ReadCase{"EqualsSignInTheValue", "[O]\r\nA=b=c\r\n", "O", "A", "b=c"},
    ReadCase{"SemicolonInTheValue", "[O]\r\nA=1 ; one\r\n", "O", "A", "1 ; one"},
    ReadCase{"LineWithoutEqualsIsNoKey", "[O]\r\nLogo\r\n", "O", "Logo", std::nullopt},
    ReadCase{"CommentLineIsNoKey", "[O]\r\n;Logo=1\r\n", "O", "Logo", std::nullopt},
    ReadCase{"IndentedCommentIsNoKey", "[O]\r\n  ;Logo=1\r\n", "O", "Logo", std::nullopt},
    ReadCase{"KeyAfterAComment", "[O]\r\n;Logo=0\r\nLogo=1\r\n", "O", "Logo", "1"},
    ReadCase{"FirstDuplicateKeyWins", "[O]\r\nLogo=1\r\nLOGO=0\r\n", "O", "Logo", "1"},
    ReadCase{"FirstDuplicateSectionWins", "[O]\r\nA=1\r\n[P]\r\n[o]\r\nA=2\r\n", "O", "A", "1"},
    ReadCase{"LaterDuplicateSectionIsNotSearched", "[O]\r\nA=1\r\n[O]\r\nB=2\r\n", "O", "B", std::nullopt},
    ReadCase{"KeyOfAnotherSection", "[O]\r\nA=1\r\n[P]\r\nB=2\r\n", "O", "B", std::nullopt},
    ReadCase{"KeyBeforeAnySection", "A=1\r\n[O]\r\n", "O", "A", std::nullopt},
    ReadCase{"MissingSection", "[O]\r\nA=1\r\n", "P", "A", std::nullopt},
    ReadCase{"LineFeedsOnly", "[O]\nA=1\nB=2\n", "O", "B", "2"},
    ReadCase{"CarriageReturnsOnly", "[O]\rA=1\rB=2", "O", "B", "2"},
    ReadCase{"LineFeedThenCarriageReturnIsTwoEndings", "[O]\n\rA=1\n\r", "O", "A", "1"},
    ReadCase{"LastLineWithoutEnding", "[O]\r\nA=1\r\nB=2", "O", "B", "2"},
    ReadCase{"Windows1252Value", "[O]\r\nA=Caf\xE9 \x80\x93\r\n", "O", "A", "Caf\u00e9 \u20ac\u201c"},
    ReadCase{"EmptyFile", "", "O", "A", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProfileDocument, KeysAreTheFirstSpellingOfEachKeyInFileOrder)
{
    const ProfileDocument document("[Drives]\r\n"
                                   "C=C\r\n"
                                   ";D=/media/d\r\n"
                                   "d = /media/win95-d\r\n"
                                   "c=/elsewhere\r\n"
                                   "E\r\n"
                                   "[Types]\r\n"
                                   "D=removable\r\n"
                                   "[drives]\r\n"
                                   "F=F\r\n");
    // C and d remain: ;D is a comment, c repeats C, E has no equals sign, and F stands in a second
    // section of the same name, which is not searched.
    EXPECT_EQ(document.keys("drives"), QStringList({"C", "d"}));
    EXPECT_EQ(document.keys("Types"), QStringList({"D"}));
    EXPECT_TRUE(document.keys("Programs").isEmpty());
}

// Both before and after are complete documents, so a change to any other line fails the case too.
struct WriteCase {
    const char *name;
    QByteArray before;
    QString section;
    QString key;
    QString value;
    QByteArray after;
};

class ProfileDocumentWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileDocumentWrite, ChangesOnlyTheKeysLine)
{
    const WriteCase &c = GetParam();
    ProfileDocument document(c.before);
    document.setValue(c.section, c.key, c.value);
    // As std::string the full length is compared, including what follows the zero byte in
    // OtherBytesKept.
    EXPECT_EQ(document.bytes().toStdString(), c.after.toStdString());
    // Reading strips outer blanks, hence trimmed(). A value in a pair of quotes would come back
    // without them and not fit this line, so the table has none.
    EXPECT_EQ(printable(document.value(c.section, c.key)), printable(c.value.trimmed()));
}

// An existing key has its whole line rewritten as key=value: the file's spelling of the key and
// the line's ending stay, while indentation, old quotes and trailing text go. A new key goes after
// the last line of the first matching section that is not blank, so the blank lines before [Paths]
// stay below Logo; comments count as filled lines. A missing section is appended at the very end.
// Added lines end in CR LF even among line feeds, and an unended last line is closed first.
// OtherBytesKept gives its length, 18, because the text contains a zero byte.
INSTANTIATE_TEST_SUITE_P(Cases, ProfileDocumentWrite, ::testing::Values(
    WriteCase{"MsdosSysLogoReplacedInPlace",
              msdosSys("Logo=1\r\n"), "Options", "Logo", " 0",
              msdosSys("Logo= 0\r\n")},
    WriteCase{"MsdosSysLogoAddedAfterThePadding",
              msdosSys(""), "Options", "Logo", " 1",
              msdosSys("") + "Logo= 1\r\n"},
    WriteCase{"MsdosSysLogoAddedBeforeTheNextSection",
              "[Options]\r\nBootGUI=1\r\n;padding\r\n\r\n \t\r\n[Paths]\r\nWinDir=C:\\WINDOWS\r\n",
              "options", "Logo", " 1",
              "[Options]\r\nBootGUI=1\r\n;padding\r\nLogo= 1\r\n\r\n \t\r\n[Paths]\r\nWinDir=C:\\WINDOWS\r\n"},
    WriteCase{"WholeLineRewrittenWithTheFilesSpelling",
              "[OPTIONS]\r\n  searchLogoPath \t= \"C:\\OLD\" ; old\r\nX=1\r\n",
              "Options", "SearchLogoPath", "C:\\NEW\\",
              "[OPTIONS]\r\nsearchLogoPath=C:\\NEW\\\r\nX=1\r\n"},
    WriteCase{"ValueWrittenAsGiven", "[O]\r\nA=1\r\n", "O", "A", " 1 ", "[O]\r\nA= 1 \r\n"},
    WriteCase{"EmptyValue", "[O]\r\nDefaultLogoSet=Clouds\r\n", "O", "DefaultLogoSet", "",
              "[O]\r\nDefaultLogoSet=\r\n"},
    WriteCase{"FirstDuplicateKeyReplaced", "[O]\r\nA=1\r\na=2\r\n", "O", "A", "3",
              "[O]\r\nA=3\r\na=2\r\n"},
    WriteCase{"NewKeyGoesToTheFirstDuplicateSection",
              "[O]\r\nA=1\r\n[P]\r\nX=1\r\n[O]\r\nB=2\r\n", "O", "B", "3",
              "[O]\r\nA=1\r\nB=3\r\n[P]\r\nX=1\r\n[O]\r\nB=2\r\n"},
    WriteCase{"CommentedKeyIsLeftAlone", "[O]\r\n;Logo=1\r\n", "O", "Logo", "0",
              "[O]\r\n;Logo=1\r\nLogo=0\r\n"},
    WriteCase{"UnknownLinesKept", "[O]\r\nA=1\r\nsome words\r\n", "O", "B", "2",
              "[O]\r\nA=1\r\nsome words\r\nB=2\r\n"},
    WriteCase{"LineFeedsKeptOnReplace", "[O]\nA=1\nB=2\n", "O", "B", "3", "[O]\nA=1\nB=3\n"},
    WriteCase{"NewLineEndsInCrLfAmongLineFeeds", "[O]\nA=1\n\n[P]\n", "O", "B", "2",
              "[O]\nA=1\nB=2\r\n\n[P]\n"},
    WriteCase{"CarriageReturnsKept", "[O]\rA=1\rB=2\r", "O", "A", "0", "[O]\rA=0\rB=2\r"},
    WriteCase{"ReplaceInTheLastLineWithoutEnding", "[O]\r\nA=1\r\nB=2", "O", "B", "3",
              "[O]\r\nA=1\r\nB=3"},
    WriteCase{"AddAfterTheLastLineWithoutEnding", "[O]\r\nA=1", "O", "B", "2",
              "[O]\r\nA=1\r\nB=2\r\n"},
    WriteCase{"AddAfterALoneHeaderWithoutEnding", "[O]", "O", "A", "1", "[O]\r\nA=1\r\n"},
    WriteCase{"NewSectionAtTheEnd", "[O]\r\nA=1\r\n", "P", "B", "2",
              "[O]\r\nA=1\r\n[P]\r\nB=2\r\n"},
    WriteCase{"NewSectionAfterALastLineWithoutEnding", "[O]\r\nA=1", "P", "B", "2",
              "[O]\r\nA=1\r\n[P]\r\nB=2\r\n"},
    WriteCase{"NewSectionAfterACarriageReturn", "[O]\rA=1\r", "P", "B", "2",
              "[O]\rA=1\r[P]\r\nB=2\r\n"},
    WriteCase{"NewSectionAfterTrailingBlankLines", "[O]\r\nA=1\r\n\r\n", "P", "B", "2",
              "[O]\r\nA=1\r\n\r\n[P]\r\nB=2\r\n"},
    WriteCase{"KeyOfAnotherSectionIsNotReplaced", "[P]\r\nA=1\r\n", "O", "A", "2",
              "[P]\r\nA=1\r\n[O]\r\nA=2\r\n"},
    WriteCase{"KeyBeforeAnySectionIsNotReplaced", "A=1\r\n", "O", "A", "2",
              "A=1\r\n[O]\r\nA=2\r\n"},
    WriteCase{"NewFile", "", "Options", "SearchLogoPath", "C:\\BOOTCUR\\",
              "[Options]\r\nSearchLogoPath=C:\\BOOTCUR\\\r\n"},
    WriteCase{"OtherBytesKept", QByteArray("[O]\r\nA=1\r\nB=\0\x1A\xFF\r\n\x1A", 18), "O", "A", "2",
              QByteArray("[O]\r\nA=2\r\nB=\0\x1A\xFF\r\n\x1A", 18)},
    WriteCase{"Windows1252Value", "[O]\r\nA=1\r\n", "O", "A", "Caf\u00e9 \u20ac",
              "[O]\r\nA=Caf\xE9 \x80\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ProfileDocument, CharacterOutsideTheCodePageIsWrittenAsAQuestionMark)
{
    ProfileDocument document("[O]\r\n");
    // U+0100 has no byte in Windows-1252, so it becomes one question mark while its neighbours
    // stay.
    document.setValue("O", "A", "x\u0100y");
    EXPECT_EQ(document.bytes(), QByteArray("[O]\r\nA=x?y\r\n"));
}

TEST(ProfileDocument, SuccessiveWritesBuildAFileInTheirOrder)
{
    // The document starts empty, so the first write has to create the section as well.
    ProfileDocument document;
    document.setValue("Options", "SearchLogoPath", "C:\\BOOTCUR\\");
    document.setValue("Options", "StartUpDrive", "C");
    document.setValue("Options", "DefaultLogoSet", "");
    // Replaces the line in place, so StartUpDrive keeps its position before DefaultLogoSet.
    document.setValue("Options", "StartUpDrive", "d");
    EXPECT_EQ(document.bytes(), QByteArray("[Options]\r\n"
                                           "SearchLogoPath=C:\\BOOTCUR\\\r\n"
                                           "StartUpDrive=d\r\n"
                                           "DefaultLogoSet=\r\n"));
}
