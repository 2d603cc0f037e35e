/*
 * Checks the town's event prompt and its background picture through what their getters report. The
 * prompt cases switch between button sets, tap a button and read the answer in a callback, which
 * joins the button's name with the event ID and unit tag stored on the prompt. The background case
 * is driven by the NATION asset of the current game, so the game is created and the asset set
 * before the layer is made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/String.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "town/layer/BgLayer.h"
#include "town/layer/EventLayer.h"
#include "ui/UiFixture.h"

namespace {

class EventAndBackgroundTest : public uitest::UiTest {
protected:
    // A null node counts as not shown, so a missing part fails a check for true with a plain test
    // failure instead of a crash.
    static bool Shown(const eng::Node* node) { return node && node->isVisible(); }
};

TEST_F(EventAndBackgroundTest, ButtonSetsAndTheAdMark) {
    EventLayer* prompt = EventLayer::create();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetPopup()->getContentSize(), eng::Size(400, 300));
    EXPECT_EQ(prompt->GetPopup()->getPosition(), eng::Vec2(320, Visible().height / 2));
    ASSERT_NE(prompt->GetMovieIcon(), nullptr);

    struct Case {
        void (EventLayer::*show)();
        bool ok, yesNo, movie;
    };
    // The same prompt goes through all three sets in this order, so a button or mark left over
    // from the set before would show up in the next case.
    const Case cases[] = {
        {&EventLayer::ShowAdsYesNo, false, true, true},
        {&EventLayer::ShowOK, true, false, false},  // the ad mark goes again
        {&EventLayer::ShowYesNo, false, true, false},
    };
    for (const Case& c : cases) {
        (prompt->*c.show)();
        EXPECT_EQ(Shown(prompt->GetOkButton()), c.ok);
        EXPECT_EQ(Shown(prompt->GetYesButton()), c.yesNo);
        EXPECT_EQ(Shown(prompt->GetNoButton()), c.yesNo);
        EXPECT_EQ(Shown(prompt->GetMovieIcon()), c.movie);
    }
}

TEST_F(EventAndBackgroundTest, AnswersCarryTheButtonNameAndTheOwnersTags) {
    EventLayer* prompt = EventLayer::create();
    ASSERT_NE(prompt, nullptr);
    root_->addChild(prompt, 100);
    prompt->ShowYesNo();
    Step(1);
    Tap(prompt->GetYesButton());  // no callback yet: nothing happens, nothing breaks

    std::vector<std::string> heard;
    prompt->SetDetail("Open the old chest? It looks like it has been waiting a long time for someone.");
    // The popup is 400 wide, so a detail text of at most 380.5 has to wrap and leaves at least
    // 19.5 for the margins.
    EXPECT_LE(prompt->getChildByName("popup")->getChildByName("detail")->getBoundingBox().size.width, 380.5f);
    prompt->SetEventID("TREASURE");
    prompt->SetUnitTag(23);
    prompt->SetCallBack([&](eng::Ref* answer) {
        heard.push_back(dynamic_cast<eng::String*>(answer)->getString() + " " + prompt->GetEventID() + " " +
                        std::to_string(prompt->GetUnitTag()));
        // The callback itself hides the prompt, which is why it is made visible again before the
        // OK button is tapped.
        prompt->setVisible(false);
    });
    Tap(prompt->GetNoButton());
    // Exactly one entry also proves that the YES tap made before a callback was set is not
    // delivered later.
    EXPECT_EQ(heard, std::vector<std::string>{"NO TREASURE 23"});
    EXPECT_FALSE(prompt->isVisible());

    prompt->setVisible(true);
    prompt->ShowOK();
    Tap(prompt->GetOkButton());
    EXPECT_EQ(heard.back(), "OK TREASURE 23");

    eng::MenuItem* extra = prompt->CreateCommandButton("COMMAND_OK", "CLOSE");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getPosition(), eng::Vec2(170, 80));
    EXPECT_EQ(extra->getName(), "CLOSE");
}

TEST_F(EventAndBackgroundTest, BackgroundFollowsTheNation) {
    GameState::getInstance()->CreateGame();
    GameData* game = GameState::getGame();
    ASSERT_NE(game, nullptr);
    game->SetAsset("NATION", 0);
    BgLayer* bg = BgLayer::create();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetKey(), "BG_NATION0");
    // Looks the picture up in the texture cache by its resolved path, so equality means the sprite
    // uses that very texture and not merely a similar one.
    auto texture = [](const char* key) {
        return eng::TextureCache::getInstance()->getTextureForKey(
            GameState::getInstance()->GetResourcePath(key));
    };
    EXPECT_EQ(bg->GetBackground()->getTexture(), texture("BG_NATION0"));
    EXPECT_EQ(bg->GetBackground()->getPosition(), eng::Vec2(Visible().width / 2, Visible().height / 2));

    // The key is BG_NATION followed by the asset's number: 1 gives BG_NATION1 once RefreshBg has
    // read it.
    game->SetAsset("NATION", 1);
    bg->RefreshBg();
    EXPECT_EQ(bg->GetKey(), "BG_NATION1");
    EXPECT_EQ(bg->GetBackground()->getTexture(), texture("BG_NATION1"));

    bg->ChangeBg("NO_SUCH_PICTURE");  // keeps what it shows
    EXPECT_EQ(bg->GetKey(), "BG_NATION1");
    EXPECT_EQ(bg->GetBackground()->getTexture(), texture("BG_NATION1"));
}

}  // namespace
