/*
 * Checks a strip of close, cancel and ok buttons: its state when created, which buttons each
 * refresh type shows and where, and how a push travels to the callback. The fixture puts a menu
 * and the strip side by side under the root, and the buttons are children of the menu, not of the
 * strip. The callback appends each sender to a list, which the push test compares with the buttons
 * in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "ui/ButtonNode.h"
#include "ui/UiFixture.h"

namespace {

class ButtonNodeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        menu_ = eng::Menu::create();
        menu_->setPosition(0.0f, 0.0f);
        root_->addChild(menu_);
        strip_ = ButtonNode::create(menu_, [this](eng::Ref* sender) { pushed_.push_back(sender); });
        // A fatal failure here leaves SetUp before a null strip can be added to the root.
        ASSERT_NE(strip_, nullptr);
        root_->addChild(strip_);
    }
    eng::Menu* menu_ = nullptr;
    ButtonNode* strip_ = nullptr;
    std::vector<eng::Ref*> pushed_;
};

TEST_F(ButtonNodeTest, MakesThreeNamedButtonsAllVisibleUntilTheFirstRefresh) {
    // The right edge of a 640-wide area centred in the visible width: a width of 1280 would give
    // 320 + 640 = 960.
    const float x = (Visible().width - 640.0f) * 0.5f + 640.0f;
    EXPECT_EQ(strip_->GetCloseButton()->getName(), "close");
    EXPECT_EQ(strip_->GetCancelButton()->getName(), "cancel");
    EXPECT_EQ(strip_->GetOkButton()->getName(), "ok");
    EXPECT_EQ(strip_->GetCloseButton()->getPosition(), eng::Vec2(x, 80.0f));
    for (eng::MenuItem* button :
         {strip_->GetCloseButton(), strip_->GetCancelButton(), strip_->GetOkButton()}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->getParent(), menu_);
        EXPECT_EQ(button->getContentSize(), eng::Size(170.0f, 80.0f));
    }
}

TEST_F(ButtonNodeTest, RefreshShowsAndPlacesEachLayout) {
    const float x = (Visible().width - 640.0f) * 0.5f + 640.0f;
    // Read before the first refresh, so the TYPE_CLOSE row proves that the close button stays
    // where creation put it.
    const eng::Vec2 closeHome = strip_->GetCloseButton()->getPosition();
    struct Shown {
        bool visible;
        eng::Vec2 at;  // checked when visible
    };
    struct Case {
        int type;
        Shown close, cancel, ok;
    };
    // The rows run in order on one strip, so each must also undo the layout before it: cancel
    // stands at x + 100 beside ok, then returns to x when alone. The types 7 and -1 must hide
    // everything, just as TYPE_NONE does.
    const Case cases[] = {
        {ButtonNode::TYPE_OK, {false, {}}, {false, {}}, {true, {x, 80}}},
        {ButtonNode::TYPE_CLOSE, {true, closeHome}, {false, {}}, {false, {}}},
        {ButtonNode::TYPE_OK_CANCEL, {false, {}}, {true, {x + 100, 80}}, {true, {x - 100, 80}}},
        {ButtonNode::TYPE_CANCEL, {false, {}}, {true, {x, 80}}, {false, {}}},
        {ButtonNode::TYPE_NONE, {false, {}}, {false, {}}, {false, {}}},
        {7, {false, {}}, {false, {}}, {false, {}}},
        {-1, {false, {}}, {false, {}}, {false, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        strip_->Refresh(c.type);
        const std::pair<eng::MenuItem*, Shown> buttons[] = {{strip_->GetCloseButton(), c.close},
                                                            {strip_->GetCancelButton(), c.cancel},
                                                            {strip_->GetOkButton(), c.ok}};
        for (const auto& [button, shown] : buttons) {
            SCOPED_TRACE(button->getName());
            EXPECT_EQ(button->isVisible(), shown.visible);
            if (shown.visible) {
                EXPECT_EQ(button->getPosition(), shown.at);
            }
        }
    }
}

TEST_F(ButtonNodeTest, APushReachesTheCallbackWithTheButton) {
    strip_->Refresh(ButtonNode::TYPE_OK_CANCEL);
    Step(1);
    Tap(strip_->GetCancelButton());
    Tap(strip_->GetOkButton());
    Tap(strip_->GetCloseButton());  // hidden: no push
    ASSERT_EQ(pushed_.size(), 2u);
    EXPECT_EQ(pushed_[0], strip_->GetCancelButton());
    EXPECT_EQ(pushed_[1], strip_->GetOkButton());

    // A strip may be made without a callback; pushing its button directly must then do nothing
    // rather than call an empty function.
    ButtonNode* silent = ButtonNode::create(menu_, nullptr);
    ASSERT_NE(silent, nullptr);
    silent->PushButton(silent->GetOkButton());

    // A strip dropped before its menu leaves buttons that no longer call back.
    eng::MenuItem* ok = strip_->GetOkButton();
    // The extra reference keeps the pointer valid for the tap, whatever the strip's removal does
    // to its buttons.
    ok->retain();
    strip_->removeFromParent();
    Step(1);
    Tap(ok);
    EXPECT_EQ(pushed_.size(), 2u);
    ok->release();
}

}  // namespace
