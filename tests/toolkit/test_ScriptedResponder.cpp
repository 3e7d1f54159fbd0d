/*
 * Puts message boxes before a scripted responder and checks its answers, its records and the
 * failures it raises. While a ScriptedResponder lives it is the message box service, so MsgBox
 * takes its answer from what expect() queued. An unexpected or differing question raises a
 * nonfatal failure at once; one never asked raises it when the responder ends. The tests catch
 * these with EXPECT_NONFATAL_FAILURE, which also keeps them from failing the test itself.
 */
#include "tests/support/ScriptedResponder.h"
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using common::MessageButtons;
using common::MessageIcon;
using common::MessageResult;
using common::MsgBox;

TEST(ScriptedResponder, AnswersExpectedQuestionsInOrderAndRecordsThem)
{
    ScriptedResponder responder;
    responder.expect(QStringLiteral("Cannot find Paint!"));
    ScriptedResponder::Question discard;
    discard.text = QStringLiteral("You haven't saved the last changes. Would you like to discard them?");
    discard.title = QString(); // the program title
    discard.buttons = MessageButtons::YesNo;
    discard.icon = MessageIcon::Question;
    discard.answer = MessageResult::Yes;
    responder.expect(discard);

    EXPECT_EQ(MsgBox(QStringLiteral("Cannot find Paint!"), MessageButtons::Ok, MessageIcon::Exclamation),
              MessageResult::Ok);
    EXPECT_EQ(MsgBox(discard.text, MessageButtons::YesNo, MessageIcon::Question, QString(), 1),
              MessageResult::Yes);
    EXPECT_FALSE(responder.failed());
    EXPECT_EQ(responder.pendingCount(), 0);
    // ASSERT ends the test on a wrong count, since asked()[1] below would reach past the end of a
    // shorter list.
    ASSERT_EQ(responder.asked().size(), 2);
    EXPECT_EQ(responder.asked()[1].defaultButton, 1);
    EXPECT_EQ(responder.asked()[1].title, QStringLiteral("Bootcurator"));
}

TEST(ScriptedResponder, FailsOnAQuestionNobodyExpected)
{
    ScriptedResponder responder;
    // Starts as Yes, so the No below must have come from the call.
    MessageResult answer = MessageResult::Yes;
    EXPECT_NONFATAL_FAILURE(
        answer = MsgBox(QStringLiteral("Delete the set?"), MessageButtons::YesNo),
        "unexpected message box \"Delete the set?\"");
    EXPECT_TRUE(responder.failed());
    EXPECT_EQ(answer, MessageResult::No); // the cautious answer
    EXPECT_EQ(responder.asked().size(), 1);
}

// One way for a question to differ: the name becomes the test's suffix, and the failure text must
// occur in the message raised.
struct Mismatch {
    const char *name;
    ScriptedResponder::Question expected;
    const char *failure;
};

class ScriptedResponderMismatch : public ::testing::TestWithParam<Mismatch> {};

TEST_P(ScriptedResponderMismatch, FailsWhenTheQuestionDiffers)
{
    ScriptedResponder responder;
    responder.expect(GetParam().expected);
    MessageResult answer = MessageResult::Ok;
    EXPECT_NONFATAL_FAILURE(answer = MsgBox(QStringLiteral("Set name already used."), MessageButtons::OkCancel,
                                            MessageIcon::Exclamation, QStringLiteral("Logo Manager")),
                            GetParam().failure);
    // The script offers Ok, but a question that differs does not get the scripted answer.
    EXPECT_EQ(answer, MessageResult::Cancel);
    EXPECT_TRUE(responder.failed());
}

namespace {
// A field given as std::nullopt is left open, so each case below sets only the text and the one
// field that is to differ.
ScriptedResponder::Question question(const char *text, std::optional<QString> title,
                                     std::optional<MessageButtons> buttons, std::optional<MessageIcon> icon)
{
    ScriptedResponder::Question q;
    q.text = QString::fromUtf8(text);
    q.title = title;
    q.buttons = buttons;
    q.icon = icon;
    q.answer = MessageResult::Ok;
    return q;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Fields, ScriptedResponderMismatch,
    ::testing::Values(
        Mismatch{"text", question("Set name used.", std::nullopt, std::nullopt, std::nullopt), "text"},
        Mismatch{"title", question("Set name already used.", QStringLiteral("Bootcurator"), std::nullopt, std::nullopt), "title"},
        Mismatch{"buttons", question("Set name already used.", std::nullopt, MessageButtons::Ok, std::nullopt), "buttons"},
        Mismatch{"icon", question("Set name already used.", std::nullopt, std::nullopt, MessageIcon::Critical), "icon"}),
    [](const ::testing::TestParamInfo<Mismatch> &info) { return std::string(info.param.name); });

TEST(ScriptedResponder, ReportsExpectedQuestionsNeverAsked)
{
    // The responder lives inside the macro's statement because its destructor raises the failure;
    // declared outside, it would end too late to be caught.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedResponder responder;
            responder.expect(QStringLiteral("Cannot find Paint!"));
        },
        "never shown: \"Cannot find Paint!\"");
}

// Responders nest like a stack: each puts back the service it found, so they must end in the
// reverse order of their start.
TEST(ScriptedResponder, RestoresTheServiceBeforeIt)
{
    ScriptedResponder outer;
    {
        ScriptedResponder inner;
        EXPECT_EQ(common::messageBoxService(), &inner);
    }
    EXPECT_EQ(common::messageBoxService(), &outer);
}
