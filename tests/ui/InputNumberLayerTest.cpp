/*
 * Exercises a numeric keypad that holds its number between 0 and a settable maximum. Most checks
 * compare the label text with the expected number after keys are pushed directly or tapped through
 * the touch path. The fixture puts a fresh keypad under the root layer and records the sender of
 * each callback, so a test can also tell which keys were reported and in what order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "ui/InputNumberLayer.h"
#include "ui/UiFixture.h"

namespace {

class InputNumberLayerTest : public uitest::UiTest {
protected:
    // The base SetUp must come first because it creates root_. A failed assertion here is fatal,
    // so the test body does not run with a null keypad.
    void SetUp() override {
        UiTest::SetUp();
        keypad_ = InputNumberLayer::create();
        ASSERT_NE(keypad_, nullptr);
        // The recorded pointers are not retained; they are compared only while the keypad is still
        // under root_.
        keypad_->SetCallback(
            [this](eng::Ref* sender) { heard_.push_back(dynamic_cast<eng::Node*>(sender)); });
        root_->addChild(keypad_);
        Step(1);
    }
    eng::Node* Key(const std::string& name) { return keypad_->findDescendantByName(name); }
    std::string Shown() {
        return dynamic_cast<eng::Label*>(keypad_->findDescendantByName("number"))->getString();
    }
    // Keys by their captions: digits, "<" for backspace, "C" for clear.
    void Type(const std::string& keys) {
        for (char key : keys) {
            const std::string name = key == '<' ? "back" : key == 'C' ? "clear" : std::string("num") + key;
            eng::Node* item = Key(name);
            // This leaves only Type, not the calling test, which goes on to its own checks.
            ASSERT_NE(item, nullptr) << name;
            if (key == '<')
                keypad_->PushBackspace(item);
            else if (key == 'C')
                keypad_->PushClear(item);
            else
                keypad_->PushNumpad(item);
        }
    }
    InputNumberLayer* keypad_ = nullptr;
    std::vector<eng::Node*> heard_;
};

TEST_F(InputNumberLayerTest, TheShownNumberNeverLeavesZeroToTheMaximum) {
    struct Case {
        const char* what;
        int max;
        int start;
        const char* keys;
        std::string shown;
    };
    // With maximum 5 and start 3, key 7 would make 37, so 5 is stored. Backspace then works on
    // that 5, not on the 37, and gives 0.
    const Case cases[] = {
        {"above the maximum shows it", 5, 3, "7", "5"},
        {"then backspace", 5, 3, "7<", "0"},
        {"no leading zeros", 99, 0, "000", "0"},
        {"digits append", 99999999, 0, "1203", "1203"},
        {"backspace on one digit", 100, 0, "5<<", "0"},
        {"clear", 100, 42, "C", "0"},
        {"clear then type", 100, 42, "C7", "7"},
        {"largest int does not overflow", INT_MAX, 0, "9999999999999", std::to_string(INT_MAX)},
        {"negative maximum counts as 0", -10, 0, "123", "0"},
        {"start below zero", 50, -8, "", "0"},
        {"start above the maximum", 50, 80, "", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The maximum goes first, because the start number is limited by whichever maximum is in
        // force, and that would still be the previous row's.
        keypad_->SetInputMax(c.max);
        keypad_->SetInputNumber(c.start);
        Type(c.keys);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(std::to_string(keypad_->GetInputNumber()), c.shown);
    }
}

TEST_F(InputNumberLayerTest, ALowerMaximumBringsTheNumberDown) {
    keypad_->SetInputMax(1000);
    keypad_->SetInputNumber(700);
    keypad_->SetInputMax(2000);
    EXPECT_EQ(Shown(), "700");
    // Lowering the limit below 700 corrects the number at once, without waiting for a key.
    keypad_->SetInputMax(30);
    EXPECT_EQ(Shown(), "30");
    keypad_->PushNumpad(nullptr);  // a push without a key is ignored
    EXPECT_EQ(Shown(), "30");
    // Neither the setters nor the push without a key count as user input, so the callback stays
    // silent.
    EXPECT_TRUE(heard_.empty());
}

TEST_F(InputNumberLayerTest, TappedKeysReachTheCallbackAndOkToo) {
    keypad_->SetInputMax(500);
    // The number goes 4, 42, 4, 47; OK leaves it alone but is still reported, which makes five
    // senders.
    for (const char* name : {"num4", "num2", "back", "num7", "ok"}) Tap(Key(name));
    EXPECT_EQ(Shown(), "47");
    ASSERT_EQ(heard_.size(), 5u);
    EXPECT_EQ(heard_[0], Key("num4"));
    EXPECT_EQ(heard_[2], Key("back"));
    EXPECT_EQ(heard_[4], Key("ok"));
}

TEST_F(InputNumberLayerTest, KeypadLayout) {
    const eng::Size visible = Visible();
    // The lower left corner of a 520 x 480 area centred on the screen; the positions below are
    // measured from it.
    const eng::Vec2 panel(visible.width * 0.5f - 260.0f, visible.height * 0.5f - 240.0f);
    EXPECT_EQ(keypad_->GetAnswerPostion(), panel + eng::Vec2(40.0f, 390.0f) + eng::Vec2(220.0f, 30.0f));
    EXPECT_EQ(keypad_->GetInputMax(), 99999999);
    EXPECT_EQ(Shown(), "0");
    struct Case {
        const char* name;
        eng::Vec2 at;  // in the menu, whose origin is at the panel's (260, 0)
        int tag;
    };
    // Digit keys carry their value as the tag; the other three share -1, so they cannot be
    // mistaken for a digit.
    const Case cases[] = {{"num0", {-192, 330}, 0}, {"num7", {192, 240}, 7},   {"num9", {-64, 150}, 9},
                          {"back", {64, 150}, -1},  {"clear", {192, 150}, -1}, {"ok", {0, 50}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* key = Key(c.name);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->getPosition(), c.at);
        EXPECT_EQ(key->getTag(), c.tag);
        EXPECT_EQ(key->getParent()->convertToWorldSpace(c.at), panel + eng::Vec2(260.0f, 0.0f) + c.at);
    }
}

}  // namespace
