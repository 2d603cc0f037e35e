/*
 * Plays through the downtown screens by tapping named nodes, then compares the layer's mode, the
 * last background asked for, the music and the run's gold and items. A fixture stands in for the
 * town: it gives the layer callbacks that only record what was asked, so a story page stays open
 * until the test itself ends it. Setup boots the game first and builds the layer second, because
 * the layer's callbacks and the checks use the booted run. Some tests then swap the hooks for real
 * background or story layers. The parameterised tests at the end repeat a whole visit in two
 * languages.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DowntownFixture.h"
#include "catalog/GameSound.h"
#include "downtown/DownTownLayer.h"
#include "downtown/ForgeLayer.h"
#include "downtown/ShopLayer.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "story/StoryLayer.h"
#include "town/layer/BgLayer.h"
#include "ui/WidgetBuilder.h"

namespace {
using downtowntest::DowntownTest;

// Downtown over a stand-in for the town: a background picture the layer changes, a story hook that
// records the pages asked for, and a day end that moves the run on (and saves slot 0) as the town's does.
struct Downtown : DowntownTest {
    DownTownLayer* layer = nullptr;
    eng::Node* town = nullptr;
    // Holds each picture key in the order asked for; a request to restore the town's own picture
    // is recorded as "town".
    std::vector<std::string> backgrounds;
    std::vector<int> pages;
    // The layer's continuation for the page now playing. Nothing here calls it by itself, so a
    // test must run it to bring the bar or the card table up.
    std::function<void()> pageEnd;
    bool storyHidden = false;
    int dayEnds = 0;
    // Read only while Build runs, so a change takes effect at the next Build and not on the layer
    // that already exists.
    bool withStory = true;

    void SetUp() override {
        DowntownTest::SetUp();
        Build();
    }
    // Can be called again for a second layer. It does not clear the recorded pages, backgrounds or
    // day count.
    void Build() {
        town = eng::Node::create();
        town->setName("town");
        town->setPosition(eng::Director::getInstance()->getVisibleOrigin());  // as the town scene stands
        game_->Running()->addChild(town);
        layer = DownTownLayer::create([this] {
            ++dayEnds;
            // The run is looked up when the day ends, not when the layer is made, so the callback
            // follows run_ if it is pointed elsewhere.
            run_->NextDay();
        });
        // An ASSERT leaves only this helper; the calling test carries on with whatever was built
        // so far.
        ASSERT_NE(layer, nullptr);
        layer->setName("downtown");
        town->addChild(layer);
        // The first function shows a room's picture and the second brings the town's back. Both
        // write to one list, so its last entry tells which of the two came last.
        DownTownLayer::Background bg{[this](const std::string& key) { backgrounds.push_back(key); },
                                     [this] { backgrounds.push_back("town"); }};
        DownTownLayer::Story story;
        if (withStory) {
            story.play = [this](int page, std::function<void()> onEnd) {
                pages.push_back(page);
                pageEnd = std::move(onEnd);
            };
            story.hide = [this] { storyHidden = true; };
        }
        layer->SetTown(town, bg, story);
        layer->Reset();
        game_->Frames(1);
    }
    std::string Music() const { return GameSound::getInstance()->GetCurrentMusic(); }
};

TEST_F(Downtown, PlacesOpenTheirScreensAndEachWayBackLandsWhereItShould) {
    struct Step {
        const char* tap;
        int mode;
        const char* background;  // the last picture asked for
    };
    // One continuous walk: each tap starts from the screen the step before it left open, so steps
    // cannot be reordered or dropped alone. The same close button appears with different results.
    // On shop_layer it leads from MODE_BUY to MODE_SHOP but from the bookstore to MODE_MAIN, and
    // on forge_layer it leads from MODE_MAKE to MODE_FORGE but from MODE_COOK to MODE_BAR.
    const Step steps[] = {
        {"downtown/shop", DownTownLayer::MODE_SHOP, "BG_SHOP"},
        {"downtown/shop_buy", DownTownLayer::MODE_BUY, "BG_SHOP"},
        {"downtown/shop_layer/close", DownTownLayer::MODE_SHOP, "BG_SHOP"},
        {"downtown/shop_sell", DownTownLayer::MODE_SELL, "BG_SHOP"},
        {"downtown/sell_layer/close", DownTownLayer::MODE_SHOP, "BG_SHOP"},
        {"downtown/bottom_panel/main", DownTownLayer::MODE_MAIN, "town"},
        {"downtown/bookstore", DownTownLayer::MODE_BOOKSTORE, "BG_LIBRARY"},
        {"downtown/shop_layer/close", DownTownLayer::MODE_MAIN, "town"},
        {"downtown/forge", DownTownLayer::MODE_FORGE, "BG_SHOP"},
        {"downtown/forge_make", DownTownLayer::MODE_MAKE, "BG_SHOP"},
        {"downtown/forge_layer/close", DownTownLayer::MODE_FORGE, "BG_SHOP"},
        {"downtown/forge_upgrade", DownTownLayer::MODE_UPGRADE, "BG_SHOP"},
        {"downtown/upgrade_layer/close", DownTownLayer::MODE_FORGE, "BG_SHOP"},
        {"downtown/bottom_panel/main", DownTownLayer::MODE_MAIN, "town"},
        {"downtown/bar", DownTownLayer::MODE_BAR, "BG_PUB"},
        {"downtown/bar_cook", DownTownLayer::MODE_COOK, "BG_PUB"},
        {"downtown/forge_layer/close", DownTownLayer::MODE_BAR, "BG_PUB"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.tap);
        // A failed tap ends the test here, because the later steps would start from the wrong
        // screen.
        ASSERT_TRUE(Tap(s.tap));
        EXPECT_EQ(layer->GetMode(), s.mode);
        // Calling back() on an empty vector is undefined, so this has to stop the test and not
        // merely report.
        ASSERT_FALSE(backgrounds.empty());
        EXPECT_EQ(backgrounds.back(), s.background);
    }
    EXPECT_EQ(Music(), "BGM_TOWN1");
    EXPECT_TRUE(Shown("downtown/bar_panel/madam"));
    EXPECT_EQ(game_->Text("downtown/bar_panel/hello"), "Welcome in! What will it\nbe today?");
}

TEST_F(Downtown, ScreensShowTheRunsStockAndTheNationsRecipes) {
    run_->SetAsset("NATION", 1);
    // Build has already reset the layer under the earlier nation, so it is reset again once the
    // asset has changed.
    layer->Reset();
    ASSERT_TRUE(Tap("downtown/shop"));
    ASSERT_TRUE(Tap("downtown/shop_buy"));
    EXPECT_EQ(run_->GetShopItemList().size(), 44u);  // the harbour's stock, one entry per unit
    EXPECT_TRUE(Shown("downtown/shop_layer/stock_next"));
    ASSERT_TRUE(Tap("downtown/shop_layer/close"));
    ASSERT_TRUE(Tap("downtown/bottom_panel/main"));
    ASSERT_TRUE(Tap("downtown/bar"));
    ASSERT_TRUE(Tap("downtown/bar_cook"));
    EXPECT_EQ(layer->GetForgeLayer()->GetList(), run_->GetCookItemList());
    // The comparison above would also hold for two empty lists; the fixed size rules that out.
    EXPECT_EQ(layer->GetForgeLayer()->GetList().size(), 3u);
}

TEST_F(Downtown, BarTalkPlaysOneOfTheNationsPagesAndComesBack) {
    run_->SetAsset("NATION", 2);
    ASSERT_TRUE(Tap("downtown/bar"));
    ASSERT_TRUE(Tap("downtown/bar_talk"));
    ASSERT_EQ(pages.size(), 1u);
    // The page is drawn from a range, so any of the four from 5020 to 5023 passes.
    EXPECT_GE(pages[0], 5020);
    EXPECT_LE(pages[0], 5023);
    EXPECT_FALSE(Shown("downtown/bar_panel"));
    EXPECT_FALSE(Shown("downtown/bottom_panel"));
    // Ending the page is what hides the story and brings both panels back; the next tap on
    // bar_talk needs them.
    pageEnd();
    game_->Frames(1);
    EXPECT_TRUE(storyHidden);
    EXPECT_TRUE(Shown("downtown/bar_panel"));
    EXPECT_TRUE(Shown("downtown/bottom_panel/main"));

    // A challenge run always draws from the challenge's own talks.
    run_->SetAsset("GAME_MODE", 1);
    // NATION is still 2 here, so a page from 5990 to 5993 shows that the game mode outweighs the
    // nation.
    ASSERT_TRUE(Tap("downtown/bar_talk"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_GE(pages[1], 5990);
    EXPECT_LE(pages[1], 5993);
}

TEST_F(Downtown, CardsNeedGoldAndTheirTutorialPlaysOncePerRun) {
    ASSERT_TRUE(Tap("downtown/bar"));
    run_->SetAsset("GOLD", 0);
    ASSERT_TRUE(Tap("downtown/bar_card"));
    EXPECT_EQ(game_->Text("town/warning"), "Not enough gold.");
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_BAR);
    // The warning is closed before the next try, so it cannot stand over the card button.
    ASSERT_TRUE(Tap("town/warning/CLOSE"));

    run_->SetAsset("GOLD", 100);
    ASSERT_TRUE(Tap("downtown/bar_card"));
    EXPECT_EQ(pages, std::vector<int>{1003});
    // Checked before pageEnd runs: the tutorial counts as done once its page starts, not once it
    // has been read to the end.
    EXPECT_TRUE(run_->IsTutorialDone(0));
    // The table opens from the page's continuation, so the mode changes to MODE_CARD only after
    // this call.
    pageEnd();
    game_->Frames(1);
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_CARD);
    EXPECT_TRUE(Shown("downtown/card_game/forgive"));
    EXPECT_EQ(backgrounds.back(), "BG_TABLE");
    EXPECT_EQ(Music(), "BGM_PUB");

    // The table's own rules come up the first time in a run; then the player may leave.
    ASSERT_TRUE(Shown("downtown/card_game/howto"));
    ASSERT_TRUE(Tap("downtown/card_game/howto/howto_ok"));
    game_->Seconds(0.6f);
    ASSERT_TRUE(Tap("downtown/card_game/forgive"));
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_BAR);
    EXPECT_EQ(Music(), "BGM_TOWN1");
    ASSERT_TRUE(Tap("downtown/bar_card"));
    EXPECT_EQ(pages.size(), 1u);  // straight to the table the second time
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_CARD);
}

// The back key walks back the way the buttons do, and leaves a running bar page alone.
TEST_F(Downtown, TheBackKeyClosesScreensThenPlacesThenAsks) {
    ASSERT_TRUE(Tap("downtown/forge"));
    ASSERT_TRUE(Tap("downtown/forge_upgrade"));
    // Each press goes up one level: upgrade bench, forge, main place, then the question about
    // leaving. A true result means the key was used.
    EXPECT_TRUE(layer->PushBackKey());
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_FORGE);
    EXPECT_TRUE(layer->PushBackKey());
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_MAIN);
    EXPECT_TRUE(layer->PushBackKey());
    EXPECT_NE(game_->Find("town/town_out_question"), nullptr);
    ASSERT_TRUE(Tap("town/town_out_question/CANCEL"));

    ASSERT_TRUE(Tap("downtown/bar"));
    ASSERT_TRUE(Tap("downtown/bar_talk"));
    // While a page plays the key is still reported as used, yet the mode stays at MODE_BAR. Once
    // the page has ended, the same key leaves the bar.
    EXPECT_TRUE(layer->PushBackKey());
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_BAR);
    pageEnd();
    EXPECT_TRUE(layer->PushBackKey());
    EXPECT_EQ(layer->GetMode(), DownTownLayer::MODE_MAIN);
    layer->setVisible(false);
    // A hidden layer must not claim the key.
    EXPECT_FALSE(layer->PushBackKey());
}

// With the town's own background layer the rooms' pictures come and go.
TEST_F(Downtown, TheTownsBackgroundShowsTheRooms) {
    BgLayer* bg = BgLayer::create();
    ASSERT_NE(bg, nullptr);
    town->addChild(bg, -1);
    // This replaces the recording hooks, so the checks below read the key from the background
    // layer and not from the recorded list.
    layer->SetTown(town, DownTownLayer::BackgroundOf(bg), {});
    ASSERT_TRUE(Tap("downtown/bar"));
    EXPECT_EQ(bg->GetKey(), "BG_PUB");
    ASSERT_TRUE(Tap("downtown/bottom_panel/main"));
    EXPECT_EQ(bg->GetKey(), "BG_NATION0");
    ASSERT_TRUE(Tap("downtown/bookstore"));
    EXPECT_EQ(bg->GetKey(), "BG_LIBRARY");
}

// Leaving asks first; "OK" hides downtown and ends the day through the owner.
TEST_F(Downtown, TheWayBackAsksThenEndsTheDay) {
    ASSERT_TRUE(Tap("downtown/back"));
    // The question hangs under the town node, not under the downtown layer, hence the path.
    ASSERT_NE(game_->Find("town/town_out_question"), nullptr);
    ASSERT_TRUE(Tap("town/town_out_question/CANCEL"));
    EXPECT_EQ(dayEnds, 0);
    EXPECT_TRUE(layer->isVisible());
    ASSERT_TRUE(Tap("downtown/back"));
    ASSERT_TRUE(Tap("town/town_out_question/OK"));
    EXPECT_EQ(dayEnds, 1);
    EXPECT_FALSE(layer->isVisible());
    // The turn moves because the fixture's day end callback calls NextDay.
    EXPECT_EQ(run_->GetAsset("TURN"), 1);
}

TEST_F(Downtown, WithoutAStoryLayerTheTalksAreNotOpenYet) {
    // Build adds a second town with the same node names, and taps find their target by name, so
    // the old layer has to go first.
    layer->removeFromParent();
    withStory = false;
    Build();
    ASSERT_TRUE(Tap("downtown/bar"));
    ASSERT_TRUE(Tap("downtown/bar_talk"));
    EXPECT_EQ(game_->Text("town/warning"), "This isn't open yet.");
    EXPECT_TRUE(Shown("downtown/bar_panel"));
}

// The town's own story layer plays the landlady's talk to its end, then the bar is back.
TEST_F(Downtown, TheStoryLayerReadsATalkToItsEnd) {
    StoryLayer* story = StoryLayer::create();
    ASSERT_NE(story, nullptr);
    // Starts hidden, so that its being visible after the tap can only come from the talk.
    story->setVisible(false);
    town->addChild(story, 200);
    // The typed null names the overload that takes the layers themselves; this test has a story
    // layer but no background layer.
    layer->SetTown(town, static_cast<BgLayer*>(nullptr), story);
    ASSERT_TRUE(Tap("downtown/bar"));
    ASSERT_TRUE(Tap("downtown/bar_talk"));
    EXPECT_TRUE(story->isVisible());
    EXPECT_FALSE(Shown("downtown/bar_panel"));
    // A player taps twice a line: once to finish the writing, once to go on.
    const auto tap = [this](eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        // The bounding box is in the parent's space, so the parent converts its centre to world
        // space. TapAt counts from the visible origin, which is why the origin is subtracted
        // below.
        const eng::Vec2 at = node->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
        const eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();
        game_->TapAt(at.x - origin.x, at.y - origin.y);
    };
    // Bounded to 20 rounds of 0.2 seconds, about 4 seconds of game time, so a talk that never ends
    // fails the check after the loop instead of hanging the run.
    for (int i = 0; i < 20 && story->isVisible(); ++i) {
        if (story->IsWaitingForTap()) {
            if (story->IsWriting()) tap(story->GetContinueItem());
            tap(story->GetContinueItem());
        }
        game_->Seconds(0.2f);
    }
    EXPECT_FALSE(story->isVisible());
    EXPECT_TRUE(Shown("downtown/bar_panel/madam"));
    EXPECT_TRUE(Shown("downtown/bottom_panel/main"));
}

// In a challenge run the way back leaves at once, to the tower's music.
TEST_F(Downtown, AChallengeLeavesWithoutAQuestion) {
    // Replaces the town setup made by Build, with no background or story hooks. The owner's
    // callback given at creation still stands, which is why the day count rises below.
    layer->SetChallenge(town, {}, {});
    ASSERT_TRUE(Tap("downtown/back"));
    EXPECT_EQ(game_->Find("town/town_out_question"), nullptr);
    EXPECT_EQ(dayEnds, 1);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_EQ(Music(), "BGM_TOWER");
}

// A visit from start to end in both languages: buy a potion, sell it back, make a weapon, go home;
// the day's automatic save holds the gold.
class DowntownVisit : public Downtown, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        // Does not call the base SetUp, which would first boot the game in English; it boots once
        // in the parameter's language and then builds the same layer.
        Boot(GetParam());
        Build();
    }
};

TEST_P(DowntownVisit, BuySellMakeAndGoHomeWithTheGoldSaved) {
    // The gold goes from 500 to 470 for a herb at 30, to 485 when it is sold back for 15, and to
    // 385 for the sword at 100. The two wood are exactly what the sword needs.
    run_->SetAsset("GOLD", 500);
    run_->GetItem(Kind("MAT_WOOD"), 2, true);
    ASSERT_TRUE(Tap("downtown/shop"));
    ASSERT_TRUE(Tap("downtown/shop_buy"));
    ShopLayer* shop = layer->GetShopLayer();
    const auto& stock = run_->GetShopItemList();
    const auto herb = std::find(stock.begin(), stock.end(), Kind("ITEM0"));
    ASSERT_NE(herb, stock.end());
    // PushItem takes a position in the stock list, so the distance from its start is the row.
    shop->PushItem(static_cast<int>(herb - stock.begin()));
    ASSERT_TRUE(Tap("downtown/shop_layer/buy"));
    EXPECT_EQ(Gold(), 470);
    ASSERT_TRUE(Tap("downtown/shop_layer/close"));

    ASSERT_TRUE(Tap("downtown/shop_sell"));
    const auto& items = run_->GetItemList();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->GetData() == Kind("ITEM0")) {
            // Row names carry the position in the run's whole item list, not a count of the rows
            // that can be sold.
            ASSERT_TRUE(Tap("downtown/sell_layer/rows/item" + std::to_string(i)));
            break;
        }
    ASSERT_TRUE(Tap("downtown/sell_layer/keypad/ok"));  // one herb: the keypad shows 1
    EXPECT_EQ(Gold(), 485);
    EXPECT_EQ(Owned("ITEM0"), 0);
    ASSERT_TRUE(Tap("downtown/sell_layer/close"));
    ASSERT_TRUE(Tap("downtown/bottom_panel/main"));

    ASSERT_TRUE(Tap("downtown/forge"));
    ASSERT_TRUE(Tap("downtown/forge_make"));
    // A copy of the list, so the iterator found in it stays valid whatever the forge does to its
    // own.
    const auto list = layer->GetForgeLayer()->GetList();
    const auto sword = std::find(list.begin(), list.end(), Kind("WPN_SWORD1"));
    ASSERT_NE(sword, list.end());
    ASSERT_TRUE(Tap("downtown/forge_layer/rows/item" + std::to_string(sword - list.begin())));
    ASSERT_TRUE(Tap("downtown/forge_layer/make"));
    EXPECT_EQ(Gold(), 385);
    game_->Seconds(0.6f);
    ASSERT_TRUE(Tap("downtown/forge_layer/close"));
    ASSERT_TRUE(Tap("downtown/bottom_panel/main"));
    ASSERT_TRUE(Tap("downtown/back"));
    ASSERT_TRUE(Tap("town/town_out_question/OK"));
    ASSERT_EQ(dayEnds, 1);

    // A fresh game replaces the one just played, so the values below can only come from the save
    // in slot 0, written when the day ended.
    GameState::getInstance()->CreateGame();
    GameData* loaded = GameState::getGame();
    ASSERT_TRUE(loaded->Load(0));
    EXPECT_EQ(loaded->GetAsset("GOLD"), 385);
    EXPECT_EQ(loaded->GetAsset("TURN"), 1);
    // The fixture's helpers read run_, which would otherwise still point at the game before the
    // load.
    run_ = loaded;
    EXPECT_NE(loaded->FindItem(Kind("WPN_SWORD1")), nullptr);
}

// Runs every DowntownVisit test once per language, including the one defined below this line.
INSTANTIATE_TEST_SUITE_P(BothLanguages, DowntownVisit, ::testing::Values("KOR", "ENG"));

// Every picture, text and screen of downtown exists in both languages: building it logs nothing
// and every button has a caption.
TEST_P(DowntownVisit, BuildsEveryPlaceWithItsPicturesAndTexts) {
    // Must exist before the layer is created in order to catch what the building logs.
    eng::LogCapture log;
    // Only built and searched, never added to the scene; its day end callback is empty.
    DownTownLayer* another = DownTownLayer::create({});
    ASSERT_NE(another, nullptr);
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    for (const char* name : {"shop", "bookstore", "forge", "bar", "back", "main", "shop_buy", "shop_sell",
                             "forge_make", "forge_upgrade", "bar_talk", "bar_cook", "bar_card"}) {
        // Searches the whole tree by name, so panels need not be spelled out as they are in tap
        // paths.
        eng::Node* button = another->findDescendantByName(name);
        ASSERT_NE(button, nullptr) << name;
        auto* caption = dynamic_cast<eng::Label*>(button->getChildByTag(TEXT_LABEL_TAG));
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_FALSE(caption->getString().empty()) << name;
    }
}

}  // namespace
