/*
 * Checks the random draw by itself and then complete "/random" starts run inside the test process.
 * The draw tests feed chosen words or fixed seeds into the position functions and look at single
 * results and at the spread of many draws. The run tests prepare files on a temporary machine,
 * call the load and random steps against a fake view, and then compare pictures, settings, view
 * calls and end codes. Successive starts in one test share the machine's files but not the
 * organizer, so what one start records is what the next one reads.
 */
#include "common/ProcessEnd.h"
#include "core/ExitSequence.h"
#include "core/LoadSequence.h"
#include "core/Organizer.h"
#include "core/RandomMode.h"
#include "core/RandomSource.h"
#include "core/Start.h"
#include "tests/support/FakeMainView.h"
#include "tests/support/HostFiles.h"
#include "tests/support/OrganizerMachine.h"
#include "tests/support/ScriptedResponder.h"
#include <QRegularExpression>
#include <deque>
#include <gtest/gtest.h>

namespace {

std::string text(const QString &value) { return value.toStdString(); }

const QStringList AllPictures{"LOGO.SYS", "LOGOW.SYS", "LOGOS.SYS"};

// Pearson's statistic of observed counts against equal expected counts.
double chiSquare(const std::vector<int> &counts)
{
    // Summed as a double so that the division below keeps its fraction. At least one count must be
    // above zero, or the statistic divides by zero. For counts 1010 and 990 the expected value is
    // 1000 and the result is 0.1 + 0.1 = 0.2.
    double total = 0;
    for (int count : counts)
        total += count;
    const double expected = total / counts.size();
    double statistic = 0;
    for (int count : counts)
        statistic += (count - expected) * (count - expected) / expected;
    return statistic;
}

// --- The draw --------------------------------------------------------------------------

// Answers from a list of words, then from the seeded engine.
class ScriptedWords : public core::RandomSource {
public:
    // The base seed matters once the listed words run out.
    explicit ScriptedWords(std::deque<std::uint32_t> words) : RandomSource(1), m_words(std::move(words)) {}
    int wordsUsed = 0;

protected:
    std::uint32_t nextWord() override
    {
        // Counted before the source is chosen, so words from the seeded engine count too and a
        // draw that runs past the list shows up in wordsUsed.
        ++wordsUsed;
        if (m_words.empty())
            return RandomSource::nextWord();
        const std::uint32_t word = m_words.front();
        m_words.pop_front();
        return word;
    }

private:
    std::deque<std::uint32_t> m_words;
};

// 2^32 is not a multiple of 3 or 6: the words of the incomplete last round would favour
// the low positions, so they are drawn again.
TEST(RandomSource, DrawsAgainInsteadOfFavouringLowPositions)
{
    // 2^32 = 3 * 1431655765 + 1, so 0xFFFFFFFF is the one word refused. The next word, 7, leaves
    // remainder 1.
    ScriptedWords three({0xFFFFFFFFu, 7});
    EXPECT_EQ(three.position(3), 1);
    EXPECT_EQ(three.wordsUsed, 2);

    // 2^32 = 6 * 715827882 + 4: the last four words are drawn again.
    ScriptedWords six({0xFFFFFFFFu, 0xFFFFFFFCu, 0xFFFFFFFBu});
    // The first two words are the top and bottom of the refused range. 0xFFFFFFFB is 4294967291,
    // the highest word accepted, and leaves remainder 5.
    EXPECT_EQ(six.position(6), 5);
    EXPECT_EQ(six.wordsUsed, 3);

    ScriptedWords four({0xFFFFFFFFu});   // a power of two wastes nothing
    EXPECT_EQ(four.position(4), 3);
    EXPECT_EQ(four.wordsUsed, 1);
}

TEST(RandomSource, SameSeedSameDraws)
{
    core::RandomSource first(43200), second(43200);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(first.position(7), second.position(7));
}

TEST(RandomDraw, NeverTheDefaultAndEveryOtherSetEquallyOften)
{
    core::RandomSource random(12345);
    const int count = 5;
    for (int current = 0; current < count; ++current) {
        SCOPED_TRACE(current);
        std::vector<int> counts(count, 0);
        for (int i = 0; i < 4000; ++i) {
            const int drawn = core::drawOtherPosition(random, count, current);
            // Fatal checks, because drawn is used as an index into counts right after.
            ASSERT_GE(drawn, 0);
            ASSERT_LT(drawn, count);
            ++counts[drawn];
        }
        EXPECT_EQ(counts[current], 0);
        // The default's empty slot has to go before the statistic is taken: left in, it would
        // lower the expected count from 1000 to 800 and add 800 by itself, far over the limit.
        counts.erase(counts.begin() + current);
        for (int other : counts)
            EXPECT_GT(other, 0);
        // 3 degrees of freedom: 40 lies far beyond any chance deviation (p < 1e-8),
        // and well within the shift a draw favouring one set would give.
        EXPECT_LT(chiSquare(counts), 40.0);
    }
}

TEST(RandomDraw, WithoutSelectionEverySetCanComeUp)
{
    core::RandomSource random(777);
    std::vector<int> counts(5, 0);
    // A current position of -1 excludes nothing, so 5000 draws over five positions should give
    // about 1000 each.
    for (int i = 0; i < 5000; ++i)
        ++counts[core::drawOtherPosition(random, 5, -1)];
    for (int count : counts)
        EXPECT_GT(count, 0);
    EXPECT_LT(chiSquare(counts), 40.0);
}

TEST(RandomDraw, NoOtherPositionGivesNone)
{
    core::RandomSource random(1);
    // The single position is the excluded one, then there are no positions at all, and last a
    // single position with nothing excluded, which must be drawn.
    EXPECT_EQ(core::drawOtherPosition(random, 1, 0), -1);
    EXPECT_EQ(core::drawOtherPosition(random, 0, -1), -1);
    EXPECT_EQ(core::drawOtherPosition(random, 1, -1), 0);
}

// --- The run ---------------------------------------------------------------------------

class RandomRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        machine.writeFile("C/MSDOS.SYS", "[Paths]\r\nWinDir=C:\\WINDOWS\r\n[Options]\r\nLogo=1\r\n");
        machine.writeSystemPictures(AllPictures);
        // Collects the status of each start, so one test can check several ends in order.
        common::setProcessEndHandler([this](int code) { endCodes.push_back(code); });
    }
    // The handler holds a pointer to this fixture and must not outlive it.
    void TearDown() override { common::setProcessEndHandler(nullptr); }

    // One start of "bootcur.exe /random": Main's steps, the load, RandomLogo, the exit.
    void randomStart(std::uint32_t seed)
    {
        // A failure here leaves just this helper, so a test that loops over starts wraps the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(machine.open());
        // A fresh organizer stands in for a new process: nothing held in it from an earlier start
        // can influence this one.
        core::organizer() = core::Organizer{};
        core::fixProgramLocations(machine.hostPath("C/Bootcur"));
        FakeMainView view;
        // Set before the load, so that a close during any later step runs the exit sequence.
        view.setOnClose([&view] { core::exitSequence(view); });
        core::loadSequence(view);
        core::RandomSource random(seed);
        core::RandomLogo(view, random);
        // Copied out because the view ends with this function.
        lastView = view.calls();
        applied = view.defaultLogoText();
    }
    QString storedDefault() const
    {
        const QByteArray settings = machine.readFile("C/Bootcur/bootcur.ini");
        const qsizetype at = settings.indexOf("DefaultLogoSet=");
        // 15 is the length of "DefaultLogoSet=". With the key at 11 and the line end at 31, the
        // value starts at 26 and has 31 - 11 - 15 = 5 characters, as in "Alpha".
        return at < 0 ? QString("(none)")
                      : QString::fromLatin1(settings.mid(at + 15, settings.indexOf("\r\n", at) - at - 15));
    }

    OrganizerMachine machine;
    std::vector<int> endCodes;
    QStringList lastView;
    QString applied;
};

TEST_F(RandomRun, TwoSetsAlternateFromStartToStart)
{
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Beta", AllPictures);
    machine.writeFile("C/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");

    const char *expected[] = {"Beta", "Alpha", "Beta", "Alpha"};
    for (std::uint32_t start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        // With two sets there is one candidate besides the default, so the outcome is fixed
        // although the seed changes each time.
        ASSERT_NO_FATAL_FAILURE(randomStart(1000 + start * 17));
        EXPECT_EQ(text(applied), expected[start]);
        EXPECT_EQ(text(storedDefault()), expected[start]);
        EXPECT_EQ(machine.readFile("C/WINDOWS/LOGOW.SYS"),
                  OrganizerMachine::pictureBytes(QString(expected[start]) + "/LOGOW.SYS"));
    }
    EXPECT_EQ(endCodes, std::vector<int>(4, 0));
}

// A start-up drive or Windows drive that is not there (a disk image's path mistyped in
// machine.ini, a folder gone): said, status 1, and neither a picture nor a setting written.
TEST_F(RandomRun, ADriveThatIsNotThereChangesNothing)
{
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Beta", AllPictures);
    const QByteArray settings = "[Options]\r\nDefaultLogoSet=Alpha\r\nStartUpDrive=E\r\n";
    machine.writeFile("C/Bootcur/bootcur.ini", settings);
    // C stays present, so the settings and the Windows pictures can still be compared afterwards;
    // E alone points to a missing image.
    machine.writeFile("machine.ini", "[Drives]\r\nC=C\r\nE=" + machine.hostPath("missing/win95.img").toUtf8() + "\r\n");
    ScriptedResponder responder;
    responder.expect(QStringLiteral("The logos were not changed: drive E:, the start-up drive, is not ready: ")
                     + machine.hostPath("missing/win95.img") + QStringLiteral(" is not there (see machine.ini)."));

    randomStart(5);

    EXPECT_EQ(endCodes, std::vector<int>{1});
    EXPECT_EQ(machine.readFile("C/Bootcur/bootcur.ini"), settings);
    EXPECT_EQ(machine.readFile("C/WINDOWS/LOGOW.SYS"), OrganizerMachine::pictureBytes("system/LOGOW.SYS"));
    EXPECT_TRUE(responder.verifyAllAsked());
}

// Every picture of the drawn set refused (read-only system pictures): said, status 1, and
// the old default kept, so bootcur.ini does not claim a set that Windows never got.
TEST_F(RandomRun, AnApplyOfWhichNothingArrivedRecordsNothing)
{
    machine.writeSet("Alpha", AllPictures);
    machine.writeSet("Beta", AllPictures);
    const QByteArray settings = "[Options]\r\nDefaultLogoSet=Alpha\r\n";
    machine.writeFile("C/Bootcur/bootcur.ini", settings);
    // All three targets are made read-only, since a single picture getting through would no longer
    // be the case where nothing arrived.
    for (const char *file : {"C/LOGO.SYS", "C/WINDOWS/LOGOW.SYS", "C/WINDOWS/LOGOS.SYS"})
        ASSERT_TRUE(hostfiles::setMode(machine.hostPath(file), 0444));
    ScriptedResponder responder;
    responder.expect(QStringLiteral("The logos were not changed: Path/File access error (C:\\LOGO.SYS)."));

    randomStart(5);

    EXPECT_EQ(endCodes, std::vector<int>{1});
    EXPECT_EQ(machine.readFile("C/Bootcur/bootcur.ini"), settings);
    // The view, too, must still show the old default.
    EXPECT_EQ(text(applied), "Alpha");
    EXPECT_TRUE(responder.verifyAllAsked());
}

struct SmallLibraryCase {
    const char *label;
    QStringList sets;
};

// RandomRun already derives from testing::Test, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class RandomSmallLibrary : public RandomRun, public ::testing::WithParamInterface<SmallLibraryCase> {};

// With no sets, or with the default as the single set, there is nothing else to draw. The start
// must still end normally with status 0.
TEST_P(RandomSmallLibrary, AppliesNothingYetSavesAndEnds)
{
    for (const QString &set : GetParam().sets)
        machine.writeSet(set, AllPictures);
    machine.writeFile("C/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Alpha\r\n");

    randomStart(5);

    for (const QString file : {"C/LOGO.SYS", "C/WINDOWS/LOGOW.SYS", "C/WINDOWS/LOGOS.SYS"})
        EXPECT_EQ(machine.readFile(file),
                  OrganizerMachine::pictureBytes("system/" + file.section('/', -1)));
    EXPECT_TRUE(machine.readFile("C/Bootcur/bootcur.ini").startsWith("[Options]\r\nDefaultLogoSet="));
    // This key was not in the file written above, so finding it proves that the settings were
    // saved.
    EXPECT_TRUE(machine.readFile("C/Bootcur/bootcur.ini").contains("SearchLogoPath=C:\\Bootcur\\"));
    EXPECT_EQ(endCodes, std::vector<int>{0});
    EXPECT_EQ(lastView.count("close"), 1);
}

INSTANTIATE_TEST_SUITE_P(Libraries, RandomSmallLibrary, ::testing::Values(
    SmallLibraryCase{"Empty", {}},
    SmallLibraryCase{"OneSet", {"Alpha"}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(RandomRun, SelectsThenAppliesThenCloses)
{
    for (const char *set : {"Alpha", "Beta", "Gamma"})
        machine.writeSet(set, AllPictures);
    machine.writeFile("C/Bootcur/bootcur.ini", "[Options]\r\nDefaultLogoSet=Beta\r\n");

    randomStart(99);

    // Alpha or Gamma may come up, so the checks below follow the drawn name instead of a fixed
    // one.
    ASSERT_NE(text(applied), "Beta");
    const QString drawn = applied;
    // The last matching calls are taken, so that earlier ones made while loading don't count as
    // the draw's own.
    const int select = lastView.lastIndexOf(QRegularExpression("^select "));
    const int apply = lastView.lastIndexOf("default logo " + drawn);
    const int close = lastView.indexOf("close");
    EXPECT_LT(select, apply);
    EXPECT_LT(apply, close);
    EXPECT_EQ(text(storedDefault()), text(drawn));
    EXPECT_EQ(machine.readFile("C/LOGO.SYS"), OrganizerMachine::pictureBytes(drawn + "/LOGO.SYS"));
}

} // namespace
