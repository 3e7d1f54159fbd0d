/*
 * Scripts the answers to three message boxes up front, then checks that a title passed to MsgBox
 * wins, while a box without one takes whatever program title is set at that moment.
 */
#include "common/MessageBox.h"
#include "tests/support/ScriptedResponder.h"
#include <gtest/gtest.h>

namespace {

TEST(MessageBox, ABoxNamingNoTitleCarriesTheProgramTitle)
{
    ScriptedResponder responder;
    responder.expect({"first", QString("Bootcurator"), common::MessageButtons::YesNo,
                      common::MessageIcon::Question, common::MessageResult::No});
    responder.expect({"second", QString("Own title"), common::MessageButtons::Ok, common::MessageIcon::None,
                      common::MessageResult::Ok});
    responder.expect({"third", QString("Bootcurator 3.0 Setup"), std::nullopt, std::nullopt,
                      common::MessageResult::Ok});

    EXPECT_EQ(common::MsgBox("first", common::MessageButtons::YesNo, common::MessageIcon::Question),
              common::MessageResult::No);
    EXPECT_EQ(common::MsgBox("second", common::MessageButtons::Ok, common::MessageIcon::None, "Own title"),
              common::MessageResult::Ok);
    common::setProgramTitle("Bootcurator 3.0 Setup");
    common::MsgBox("third");
    // The title outlives this test, so it goes back to the value the first box expects.
    common::setProgramTitle("Bootcurator");

    EXPECT_TRUE(responder.verifyAllAsked());
    // Stops here on a wrong count, since at(0) below needs an entry.
    ASSERT_EQ(responder.asked().size(), 3);
    EXPECT_EQ(responder.asked().at(0).defaultButton, 0);
}

} // namespace
