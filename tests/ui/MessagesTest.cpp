/*
 * Covers the text messages that widgets send to their owners and the question box built on them.
 * The first test reads messages: plain text, exact matches and a prefix followed by an argument.
 * The second taps the buttons of an OK/CANCEL box and checks that only the action for the chosen
 * answer runs and that the box is gone afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Integer.h"
#include "engine/core/String.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/ZOrder.h"
#include "ui/CustomMessageBox.h"
#include "ui/Messages.h"
#include "ui/UiFixture.h"

namespace {

class MessagesTest : public uitest::UiTest {
protected:
    eng::MenuItem* Button(CustomMessageBox* box, int index) {
        return dynamic_cast<eng::MenuItem*>(box->GetMenu()->getChildByTag(index));
    }
};

TEST_F(MessagesTest, ReadingAMessage) {
    EXPECT_EQ(MessageText(eng::String::create("main")), "main");
    EXPECT_EQ(MessageText(nullptr), "");
    EXPECT_EQ(MessageText(eng::Integer::create(3)), "");  // not a text message
    EXPECT_TRUE(IsMessage(eng::String::create("OK"), msg::kOk));
    EXPECT_FALSE(IsMessage(eng::String::create("OKAY"), msg::kOk));
    EXPECT_FALSE(IsMessage(nullptr, msg::kOk));

    // A start value no message contains shows whether a call wrote to the output.
    std::string skill = "unchanged";
    EXPECT_TRUE(IsMessageWith(eng::String::create("USE_ITEM:HEAL_MAGIC"), msg::kUseItem, &skill));
    EXPECT_EQ(skill, "HEAL_MAGIC");
    // Nothing after the colon is still a match, and it overwrites the old argument with an empty
    // one.
    EXPECT_TRUE(IsMessageWith(eng::String::create("USE_SKILL:"), msg::kUseSkill, &skill));
    EXPECT_EQ(skill, "");
    skill = "unchanged";
    EXPECT_FALSE(IsMessageWith(eng::String::create("USE_SKILL:FIRE"), msg::kUseItem, &skill));
    // Shorter than the prefix it is compared with: a partial prefix is no match.
    EXPECT_FALSE(IsMessageWith(eng::String::create("USE_"), msg::kUseItem, &skill));
    EXPECT_FALSE(IsMessageWith(nullptr, msg::kUseItem, &skill));
    EXPECT_EQ(skill, "unchanged");
}

TEST_F(MessagesTest, TheOkCancelQuestionRunsTheAnswersAction) {
    struct Case {
        int button;  // 0 OK, 1 CANCEL
        std::vector<std::string> heard;
    } cases[] = {{0, {"ok"}}, {1, {"cancel"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::vector<std::string> heard;
        // Both actions refer to this round's local list. The tap closes the box before the list
        // goes out of scope.
        CustomMessageBox* box = AskOkCancel(
            root_, "Climb the tower now?", Z_POPUP, "question", [&] { heard.push_back("ok"); },
            [&] { heard.push_back("cancel"); });
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(root_->getChildByName("question"), box);
        EXPECT_EQ(box->getLocalZOrder(), Z_POPUP);
        EXPECT_TRUE(heard.empty());  // "POPUP" is no answer
        Step(1);
        Tap(Button(box, c.button));
        EXPECT_EQ(heard, c.heard);
        // The name must be free again, since the next round looks up its own box under it.
        EXPECT_EQ(root_->getChildByName("question"), nullptr);
    }
    // Without a cancel action the cancel button only closes the box.
    bool asked = false;
    CustomMessageBox* box = AskOkCancel(root_, "?", Z_POPUP, "question", [&] { asked = true; });
    ASSERT_NE(box, nullptr);
    Step(1);
    // Button 1 is CANCEL, so the OK action must stay unused.
    Tap(Button(box, 1));
    EXPECT_FALSE(asked);
    EXPECT_EQ(AskOkCancel(nullptr, "?", Z_POPUP, "question", [] {}), nullptr);
}

}  // namespace
