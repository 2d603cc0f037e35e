/*
 * Drives modal message boxes as a screen would: it creates them from a type or a filled record,
 * taps their buttons and watches what the callback hears and when the box leaves its parent. The
 * callback gets a text message, "POPUP" while the box is still being created and later the key of
 * the tapped button. Buttons are found in the box's menu by tag, which equals their place in the
 * list. The last test covers the touch-blocking layer by itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/String.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Scale9Sprite.h"
#include "story/text/CustomText.h"
#include "ui/CustomMessageBox.h"
#include "ui/UiFixture.h"
#include "ui/WidgetBuilder.h"

namespace {

class MessageBoxTest : public uitest::UiTest {
protected:
    // The callback keeps a pointer to the fixture, so a box holding it must not report after the
    // test has ended. A message of another type leaves a marker rather than being dropped.
    BoxCallback Recorder() {
        return [this](eng::Ref* message) {
            auto* key = dynamic_cast<eng::String*>(message);
            keys_.push_back(key ? key->getString() : "<not a string>");
        };
    }
    // Gives null when the menu has no item with that tag. Tap dereferences its argument, so the
    // index must be one the box really has.
    eng::MenuItem* Button(MessageBoxBase* box, int index) {
        return dynamic_cast<eng::MenuItem*>(box->GetMenu()->getChildByTag(index));
    }
    std::vector<std::string> keys_;
};

TEST_F(MessageBoxTest, EachStandardBoxReportsPopupThenTheKeyAndCloses) {
    struct Case {
        int type;
        int button;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {CustomMessageBox::BOX_CLOSE, 0, {"POPUP", "CLOSE"}},
        {CustomMessageBox::BOX_OK_CANCEL, 0, {"POPUP", "OK"}},
        {CustomMessageBox::BOX_OK_CANCEL, 1, {"POPUP", "CANCEL"}},
    };
    for (const Case& c : cases) {
        // The trace shows type and button as one number, the button in the last digit.
        SCOPED_TRACE(c.type * 10 + c.button);
        keys_.clear();
        CustomMessageBox* box = CustomMessageBox::create(c.type, "{c7d7fff}알림{r} Notice", Recorder());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(keys_, std::vector<std::string>{"POPUP"});  // before it is added anywhere
        // Closing takes the box off its parent. This extra reference keeps it and its buttons
        // alive for the checks and the second tap, and the release at the end of the row balances
        // it.
        box->retain();
        root_->addChild(box, 2000);
        Step(1);
        Tap(Button(box, c.button));
        EXPECT_EQ(keys_, c.keys);
        EXPECT_EQ(box->getParent(), nullptr);
        Tap(Button(box, c.button));  // gone: nothing more is heard
        EXPECT_EQ(keys_, c.keys);
        box->release();
    }
}

TEST_F(MessageBoxTest, StandardLayout) {
    CustomMessageBox* close = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, "one");
    CustomMessageBox* ask = CustomMessageBox::create(CustomMessageBox::BOX_OK_CANCEL, "two");
    // A type that is neither of the standard ones still gives a box, only with an empty menu.
    CustomMessageBox* none = CustomMessageBox::create(5, "three");
    ASSERT_TRUE(close && ask && none);

    EXPECT_EQ(close->GetBoxSize(), eng::Size(480.0f, 300.0f));
    EXPECT_EQ(close->GetFillColor(), eng::Color4B(0, 0, 0, 192));
    // The dimming does not darken the box itself.
    EXPECT_EQ(close->GetBoxSprite()->getDisplayedColor(), eng::Color3B::WHITE);
    EXPECT_EQ(close->GetBoxSprite()->getDisplayedOpacity(), 255);
    EXPECT_EQ(close->GetBoxSprite()->getPosition(),
              eng::Vec2(Visible().width * 0.5f, Visible().height * 0.5f));
    // With n buttons, number i (from 0) stands at width * (i + 1) / (n + 1): one button in 480 is
    // at 240, two are at 160 and 320.
    EXPECT_EQ(Button(close, 0)->getPosition(), eng::Vec2(240.0f, 60.0f));
    EXPECT_EQ(Button(ask, 0)->getPosition(), eng::Vec2(160.0f, 60.0f));
    EXPECT_EQ(Button(ask, 1)->getPosition(), eng::Vec2(320.0f, 60.0f));
    EXPECT_EQ(none->GetMenu()->getChildrenCount(), 0u);

    // The OK and CANCEL pictures are 9-slice: their colour goes to the background.
    eng::Node* okBack = Button(ask, 0)->getChildByTag(SCALE9_BACK_TAG);
    eng::Node* cancelBack = Button(ask, 1)->getChildByTag(SCALE9_BACK_TAG);
    ASSERT_TRUE(okBack && cancelBack);
    EXPECT_EQ(okBack->getColor(), eng::Color3B(125, 127, 255));
    EXPECT_EQ(cancelBack->getColor(), eng::Color3B(205, 40, 37));

    // The message fills the box less its margins.
    auto* message = dynamic_cast<CustomText*>(close->GetBoxSprite()->getChildByName("message"));
    ASSERT_NE(message, nullptr);
    // 480 less 20 on either side is 440. The text starts 120 above the bottom, clear of the
    // buttons, and stops 20 below the top: 300 - 120 - 20 = 160.
    EXPECT_EQ(message->getContentSize(), eng::Size(440.0f, 160.0f));
    EXPECT_EQ(message->getPosition(), eng::Vec2(20.0f, 120.0f));
}

TEST_F(MessageBoxTest, TheScreenBehindIsDimmedButTheBoxIsNot) {
    // A white layer under the box gives the dimming a known colour to work on.
    root_->addChild(eng::LayerColor::create(eng::Color4B::WHITE), -1);
    CustomMessageBox* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, "");
    ASSERT_NE(box, nullptr);
    root_->addChild(box);
    Step(1);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(eng::Director::getInstance()->getRenderer()->readPixels(rgba, width, height));
    ASSERT_EQ(width, static_cast<int>(Visible().width));
    // The pixel rows run from the top while scene coordinates run from the bottom, so y is
    // flipped. Each pixel takes 4 bytes, and red is the first.
    auto red = [&](float x, float y) {
        return rgba[(static_cast<size_t>(height - 1 - static_cast<int>(y)) * width + static_cast<size_t>(x)) *
                    4];
    };
    EXPECT_NEAR(red(50, 50), 255 - 192, 3);  // white under black at 192 / 255
    // The box reaches 240 to each side and 150 up and down from its centre, so this point is
    // inside it, and the empty message puts no text there.
    const eng::Vec2 inside = box->GetBoxSprite()->getPosition() + eng::Vec2(-150.0f, 100.0f);
    EXPECT_GT(red(inside.x, inside.y), 150);
}

TEST_F(MessageBoxTest, ACallersRecordPlacesItsButtonsAcrossTheBox) {
    BoxData data;
    CustomMessageBox::InitBoxData(data, -1, "three buttons");
    data.boxPictureKey = "";  // means "BOX"
    data.width = 600.0f;
    data.buttons = {{"A", "A", "OK_BUTTON", eng::Color3B::WHITE},
                    {"B", "B", "CANCEL_BUTTON", eng::Color3B::WHITE},
                    {"C", "C", "NO_SUCH_PICTURE", eng::Color3B::WHITE}};
    data.callback = Recorder();
    CustomMessageBox* box = CustomMessageBox::create(data);
    ASSERT_NE(box, nullptr);
    for (int i = 0; i < 3; ++i) {
        eng::MenuItem* button = Button(box, i);
        ASSERT_NE(button, nullptr) << i;  // a missing picture still gives a button that closes
        // The positions follow the record's width of 600, not the standard 480: 150, 300 and 450.
        EXPECT_FLOAT_EQ(button->getPositionX(), 600.0f * static_cast<float>(i + 1) / 4.0f);
    }
    root_->addChild(box);
    Step(1);
    Tap(Button(box, 2));
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(keys_, (std::vector<std::string>{"POPUP", "C"}));
}

TEST_F(MessageBoxTest, PushesOutsideTheListAreIgnoredAndABoxWithoutCallbackStillCloses) {
    CustomMessageBox* box = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, "x", Recorder());
    ASSERT_NE(box, nullptr);
    root_->addChild(box);
    // Only the tag of this node matters. The box has one button, number 0, so 1 is just past the
    // end of the list, -1 is before it and 99 is far beyond.
    eng::Node* stranger = eng::Node::create();
    for (int tag : {1, -1, 99}) {
        stranger->setTag(tag);
        box->PusButton(stranger);
    }
    box->PusButton(nullptr);
    EXPECT_EQ(box->getParent(), root_);
    EXPECT_EQ(keys_, std::vector<std::string>{"POPUP"});

    CustomMessageBox* silent = CustomMessageBox::create(CustomMessageBox::BOX_CLOSE, "y");
    ASSERT_NE(silent, nullptr);
    // As above, the reference keeps the closed box valid until its parent has been checked.
    silent->retain();
    root_->addChild(silent);
    Step(1);
    Tap(Button(silent, 0));
    EXPECT_EQ(silent->getParent(), nullptr);
    silent->release();
}

TEST_F(MessageBoxTest, AnOwnerMayDropTheBoxFromItsCallback) {
    CustomMessageBox* box = nullptr;
    BoxData data;
    CustomMessageBox::InitBoxData(data, CustomMessageBox::BOX_OK_CANCEL, "drop me");
    // This also runs for "POPUP" inside create, so it must act on "OK" alone. On that message the
    // owner removes the box while the box is still handling its own tap, and the box has to
    // survive until that handler returns.
    data.callback = [&](eng::Ref* message) {
        if (dynamic_cast<eng::String*>(message)->isEqual("OK")) root_->removeAllChildren();
    };
    box = CustomMessageBox::create(data);
    ASSERT_NE(box, nullptr);
    root_->addChild(box);
    Step(1);
    Tap(Button(box, 0));
    // Further frames let anything still pointing at the dropped box show itself before the final
    // check.
    Step(2);
    EXPECT_EQ(root_->getChildrenCount(), 0u);
}

TEST_F(MessageBoxTest, ABoxWithoutItsPictureIsNotMade) {
    BoxData data;
    CustomMessageBox::InitBoxData(data, CustomMessageBox::BOX_CLOSE, "x");
    data.boxPictureKey = "NO_SUCH_BOX";
    data.callback = Recorder();
    EXPECT_EQ(CustomMessageBox::create(data), nullptr);
    // A failed creation must not announce a popup that never appears.
    EXPECT_TRUE(keys_.empty());
}

// The touch guard under every modal layer.
TEST_F(MessageBoxTest, TouchBlockLayerSwallowsOnlyTouchesOnItWhileVisible) {
    int behind = 0;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        // Counts the touches that get past the guard; the total is never reset between rows.
        ++behind;
        return true;
    };
    eng::Node* under = eng::Node::create();
    root_->addChild(under, 0);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                               under);

    TouchBlockLayer* guard = TouchBlockLayer::create(eng::Color4B(0, 0, 0, 0));
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->getContentSize(), Visible());
    // The guard starts as large as the screen. Shrunk and moved, it covers x 100 to 300 and y 100
    // to 200, so a touch at x 350 misses it.
    guard->setContentSize(eng::Size(200.0f, 100.0f));
    guard->setPosition(100.0f, 100.0f);
    // The guard sits in a holder so that an ancestor can be hidden while the guard's own visible
    // flag stays set.
    eng::Node* holder = eng::Node::create();
    holder->addChild(guard);
    root_->addChild(holder, 1);
    Step(1);

    struct Case {
        const char* what;
        eng::Vec2 at;
        bool holderVisible;
        int behindAfter;
    };
    const Case cases[] = {
        {"on the guard", {150, 150}, true, 0},
        {"outside its smaller size", {350, 150}, true, 1},
        {"on it with an invisible ancestor", {150, 150}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holder->setVisible(c.holderVisible);
        TapAt(c.at);
        EXPECT_EQ(behind, c.behindAfter);
    }
}

}  // namespace
