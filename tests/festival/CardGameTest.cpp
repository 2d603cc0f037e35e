/*
 * Plays the card duel at two tables, the festival's with three games at rate 10 and the bar's
 * without a limit at rate 1. A fixed deck decides the hands and a seed the opponent's order, so
 * scores and gold can be worked out in advance: the higher card takes the trick and scores the sum
 * of both. The helpers work on the layer in cards, which OpenFestival or the case itself must set
 * first. PlayGame needs a ready table with no story open and returns with the result still
 * showing; about two seconds later the table is ready again or the festival asks for its next
 * scene.
 */
#include <map>

#include "engine/core/EventKeyboard.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Label.h"
#include "festival/CardGame.h"
#include "festival/CardGameLayer.h"
#include "festival/CardSprite.h"
#include "festival/FestivalCommon.h"
#include "festival/FestivalFixture.h"
#include "ui/TouchBlockLayer.h"

namespace {
using Key = eng::EventKeyboard::KeyCode;

// The twelve points as dealt: the player's five, the opponent's five, two left out.
const std::vector<int> kWinDeck = {9, 11, 12, 2, 8, 5, 10, 1, 7, 4, 3, 6};
// The opponent's card comes first, the player's answer second. Four tricks are won, 14 + 21 + 13 +
// 12 = 60, and 7 against 2 gives the opponent 9. Keyed by card, the totals hold in whatever order
// the opponent lays.
const std::map<int, int> kWinAnswers = {{5, 9}, {10, 11}, {1, 12}, {7, 2}, {4, 8}};
const std::vector<int> kDrawDeck = {1, 2, 3, 5, 11, 6, 7, 9, 4, 8, 10, 12};
// Three tricks are lost for 7 + 9 + 12 = 28 and two won for 9 + 19 = 28.
const std::map<int, int> kDrawAnswers = {{6, 1}, {7, 2}, {9, 3}, {4, 5}, {8, 11}};
// The opponent's lowest card, 8, beats the player's highest, 5, so in any order the opponent takes
// every trick: 15 + 50 = 65.
const std::vector<int> kLoseDeck = {1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 6, 7};

struct CardGameTest : test::FestivalFixture {
    CardGameLayer* cards = nullptr;
    void OpenFestival(int gold, const std::vector<int>& deck, bool firstTime = false,
                      const std::string& language = "ENG", int width = 1136, int height = 852) {
        Boot(language, width, height);
        if (!firstTime) Run()->TutorialDone(TUTORIAL_CARD_GAME);
        Run()->SetAsset("GOLD", gold);
        Open(13);
        auto* scene = dynamic_cast<CardGame*>(game->Find("card_festival"));
        ASSERT_NE(scene, nullptr);
        cards = scene->GetCardLayer();
        ASSERT_NE(cards, nullptr);
        // The layer can be reached only after Open, so seed and deck come this late, and READY has
        // to be entered once more for them to count.
        cards->SetOpponentSeed(5);
        cards->SetFixedDeck(deck);
        cards->ChangeMode(CardGameLayer::MODE_READY);  // deal the fixed deck
        ReadHostess();
    }
    // The festival's hostess speaks before every game (story page 1200): read her to the end.
    void ReadHostess() {
        // The 1.5 s let a line write itself out before the tap. Twenty rounds are a cap: a story
        // that does not close fails the assertion below instead of hanging the test.
        for (int i = 0; i < 20 && Visible("card_festival/story"); ++i) {
            game->Seconds(1.5f);
            game->Tap("card_festival/story/continue");
        }
        ASSERT_FALSE(Visible("card_festival/story"));
    }
    // Gives the place in the hand, whether the card is used or not, and -1 when the player does
    // not hold that point. PlayGame treats -1 as having no answer.
    int HandIndexOf(int point) const {
        for (int i = 0; i < CardGameLayer::HAND; ++i)
            if (cards->GetPlayerCard(i)->GetPoint() == point) return i;
        return -1;
    }
    // Five tricks, each answered with the card the table names for the opponent's card (or the
    // lowest unused one).
    void PlayGame(const std::map<int, int>& answers) {
        ASSERT_TRUE(game->Tap("card_game/menu/start"));
        ASSERT_EQ(cards->GetMode(), CardGameLayer::MODE_PLAY);
        for (int trick = 0; trick < 5; ++trick) {
            // Waits for the opponent to lay first, since the answer depends on that card; after
            // 200 frames without one the assertion ends the game.
            for (int i = 0; i < 200 && !cards->GetOpponentPlayedCard(); ++i) game->Frames(1);
            ASSERT_NE(cards->GetOpponentPlayedCard(), nullptr) << "trick " << trick;
            const int theirs = cards->GetOpponentPlayedCard()->GetPoint();
            int mine = -1;
            auto it = answers.find(theirs);
            if (it != answers.end()) mine = HandIndexOf(it->second);
            // Runs when the table gave no answer and stops at the first unused card, as mine is
            // then no longer negative. With an empty table the hand is played from left to right.
            for (int i = 0; mine < 0 && i < CardGameLayer::HAND; ++i)
                if (!cards->GetPlayerCard(i)->IsUsed()) mine = i;
            ASSERT_TRUE(game->Tap("card_game/menu/hand" + std::to_string(mine)));
            ASSERT_EQ(cards->GetPlayedCard(), cards->GetPlayerCard(mine));
            // The wait clears the laid cards. Without it the next round's poll would meet this
            // trick's card still lying there and answer it again.
            game->Seconds(2.1f);
        }
    }
};

TEST_F(CardGameTest, TheTricksOfTheExampleWinSixtyTimesTheFestivalStake) {
    OpenFestival(500, kWinDeck);
    EXPECT_EQ(cards->GetRate(), 10);
    EXPECT_EQ(game->Text("card_game/games"), "Games left 3");
    EXPECT_EQ(game->Text("card_game/gold"), "Gold 500G");
    // The preview: two of the player's cards and, at the festival, two of the opponent's.
    EXPECT_TRUE(cards->GetPlayerCard(1)->IsOpen());
    EXPECT_FALSE(cards->GetPlayerCard(2)->IsOpen());
    EXPECT_TRUE(cards->GetOpponentCard(0)->IsOpen());
    PlayGame(kWinAnswers);
    EXPECT_EQ(cards->GetPlayerScore(), 60);
    EXPECT_EQ(cards->GetOpponentScore(), 9);
    // The winner's score times the rate: 500 + 60 * 10. The opponent's 9 points are not taken off.
    EXPECT_EQ(Run()->GetAsset("GOLD"), 1100);
    EXPECT_EQ(game->Text("card_game/result"), "You win!");
    game->Seconds(2.1f);
    EXPECT_EQ(cards->GetMode(), CardGameLayer::MODE_READY);
    EXPECT_EQ(cards->GetExtraGame(), 2);
    EXPECT_TRUE(requests.empty());
    // The next game opens with the hostess's word again, and the keys wait for her.
    ASSERT_TRUE(Visible("card_festival/story"));
    game->Seconds(2.0f);  // the line writes itself out
    EXPECT_NE(AllText("card_festival/story").find("Moonlit card festival"), std::string::npos);
    // Ignored while the story is open. The same key starts the game once the hostess has been
    // read, so the difference lies in the story and not in the key.
    Key(Key::KEY_ENTER);
    EXPECT_EQ(cards->GetMode(), CardGameLayer::MODE_READY);
    ReadHostess();
    Key(Key::KEY_ENTER);
    EXPECT_EQ(cards->GetMode(), CardGameLayer::MODE_PLAY);
}

TEST_F(CardGameTest, EqualTotalsDrawAndLeaveTheGoldAlone) {
    OpenFestival(500, kDrawDeck);
    PlayGame(kDrawAnswers);
    EXPECT_EQ(cards->GetPlayerScore(), 28);
    EXPECT_EQ(cards->GetOpponentScore(), 28);
    EXPECT_EQ(game->Text("card_game/result"), "A draw.");
    EXPECT_EQ(Run()->GetAsset("GOLD"), 500);
}

TEST_F(CardGameTest, ALossLargerThanThePurseEmptiesItWithoutGoingBelowZero) {
    // The purse's bounds (GOLD 0 to 99999999) hold it at 0; with no gold START is not offered.
    OpenFestival(30, kLoseDeck);
    PlayGame({});
    EXPECT_EQ(cards->GetPlayerScore(), 0);
    EXPECT_EQ(cards->GetOpponentScore(), 65);
    // 65 points at 10 gold each are far more than the 30 in the purse.
    EXPECT_EQ(Run()->GetAsset("GOLD"), 0);
    game->Seconds(2.1f);
    EXPECT_FALSE(Visible("card_game/menu/start"));
    EXPECT_FALSE(Visible("card_game/menu/reshuffle"));
    EXPECT_TRUE(Visible("card_game/menu/forgive"));
    // Calls the handler directly, past the hidden button: without gold it must refuse to start by
    // itself.
    cards->PushOk(nullptr);
    EXPECT_EQ(cards->GetMode(), CardGameLayer::MODE_READY);
}

TEST_F(CardGameTest, TwoReshufflesAndOneGameEndTheFestivalOnItsResultPage) {
    OpenFestival(500, kWinDeck);
    ASSERT_TRUE(game->Tap("card_game/menu/reshuffle"));
    // A reshuffle costs 10 gold and one of the three games, whether by button or by key: 500, 490,
    // 480 gold and 3, 2, 1 games.
    EXPECT_EQ(Run()->GetAsset("GOLD"), 490);
    EXPECT_EQ(cards->GetExtraGame(), 2);
    ReadHostess();
    Key(Key::KEY_R);
    ReadHostess();
    EXPECT_EQ(Run()->GetAsset("GOLD"), 480);
    EXPECT_EQ(cards->GetExtraGame(), 1);
    const int turn = Run()->GetAsset("TURN");
    PlayGame(kWinAnswers);
    // 480 + 60 * 10. Scoring 60 again shows that the fixed deck is dealt after a reshuffle too.
    EXPECT_EQ(Run()->GetAsset("GOLD"), 1080);
    game->Seconds(2.1f);
    // With no game left the table does not return to ready but asks for the next scene, once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].scene, 7);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1201);
    EXPECT_EQ(requests[0].parameters["NEXT_SCENE"].asInt(), 6);
    EXPECT_EQ(requests[0].parameters["BACK"].asString(), "BG_NATION3");
    EXPECT_TRUE(requests[0].parameters["NEXT_DAY"].asBool());
    EXPECT_EQ(Run()->GetAsset("TURN"), turn) << "the story scene turns the day";
}

TEST_F(CardGameTest, ACardLaidFirstWaitsForTheOpponentAndUsedCardsOrTapsOutOfPlayAreIgnored) {
    OpenFestival(500, kWinDeck);
    // Tap succeeds because the card can be touched; whether it was played shows in GetPlayedCard
    // below.
    ASSERT_TRUE(game->Tap("card_game/menu/hand0"));  // ready: not in play
    EXPECT_EQ(cards->GetPlayedCard(), nullptr);
    Key(Key::KEY_ENTER);
    ASSERT_EQ(cards->GetMode(), CardGameLayer::MODE_PLAY);
    // The third key lays index 2, which is the 12 in this deck.
    Key(Key::KEY_3);  // before the opponent has laid
    ASSERT_EQ(cards->GetPlayedCard(), cards->GetPlayerCard(2));
    EXPECT_EQ(cards->GetOpponentPlayedCard(), nullptr);
    // One card alone scores nothing; the trick is counted when both lie on the table.
    EXPECT_EQ(cards->GetPlayerScore() + cards->GetOpponentScore(), 0);
    game->Seconds(1.0f);
    ASSERT_NE(cards->GetOpponentPlayedCard(), nullptr);
    EXPECT_TRUE(cards->GetOpponentPlayedCard()->IsOpen() || cards->GetOpponentPlayedCard()->IsUsed());
    // Against a 10, for example, the trick brings 22.
    const int sum = 12 + cards->GetOpponentPlayedCard()->GetPoint();
    EXPECT_EQ(cards->GetPlayerScore(), sum) << "12 beats every card of the opponent";
    game->Seconds(2.1f);
    ASSERT_TRUE(game->Tap("card_game/menu/hand2"));  // already used
    EXPECT_EQ(cards->GetPlayedCard(), nullptr);
}

TEST_F(CardGameTest, TheOpponentsPicksRepeatForOneSeed) {
    OpenFestival(500, kWinDeck);
    std::vector<int> first;
    for (unsigned int round = 0; round < 2; ++round) {
        // Set again in each round to bring the opponent's choices back to the same start; the
        // fixed deck from OpenFestival gives both rounds the same hands.
        cards->SetOpponentSeed(11);
        cards->ChangeMode(CardGameLayer::MODE_READY);
        ReadHostess();
        cards->ChangeMode(CardGameLayer::MODE_PLAY);
        std::vector<int> picks;
        for (int trick = 0; trick < 5; ++trick) {
            game->Seconds(1.05f);
            ASSERT_NE(cards->GetOpponentPlayedCard(), nullptr);
            picks.push_back(cards->GetOpponentPlayedCard()->GetPoint());
            // The player's side is kept equal as well: each trick takes the first unused card, so
            // a difference in the picks can come only from the opponent.
            for (int i = 0; i < CardGameLayer::HAND; ++i)
                if (!cards->GetPlayerCard(i)->IsUsed()) {
                    cards->PushCard(game->Find("card_game/menu/hand" + std::to_string(i)));
                    break;
                }
            game->Seconds(2.0f);
        }
        if (round == 0) first = picks;
        // In round 0 the list is compared with itself; the real check is round 1.
        EXPECT_EQ(picks, first);
        // Lets the result pass, so that the next round does not start in the middle of it.
        game->Seconds(2.1f);
    }
    EXPECT_EQ(first.size(), 5u);
}

TEST_F(CardGameTest, TheBackKeyAndStopAskBeforeLeaving) {
    OpenFestival(500, kWinDeck);
    ASSERT_TRUE(game->Tap("card_game/menu/forgive"));
    ASSERT_NE(game->Find("CANCEL"), nullptr);
    EXPECT_NE(AllText(game->Running()).find("Leave the card festival?"), std::string::npos);
    ASSERT_TRUE(game->Tap("CANCEL"));
    EXPECT_TRUE(requests.empty());
    game->Back();
    ASSERT_TRUE(game->Tap("OK"));
    ASSERT_EQ(requests.size(), 1u);
    // Leaving early leads to the same page as playing the festival to its end.
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1201);
}

TEST_F(CardGameTest, TheFirstGameOfARunShowsTheRules) {
    OpenFestival(500, kWinDeck, true);
    ASSERT_TRUE(Visible("howto"));
    EXPECT_EQ(game->Text("howto/title"), "The Card Duel");
    ASSERT_TRUE(game->Tap("howto/howto_ok"));
    EXPECT_FALSE(Visible("howto"));
    EXPECT_TRUE(Run()->IsTutorialDone(TUTORIAL_CARD_GAME));
}

// The bar's table: rate 1, as many games as the player likes; the owner hears every report.
TEST_F(CardGameTest, TheBarsTablePlaysForOneTimesTheScoreAgainAndAgain) {
    Boot();
    Run()->TutorialDone(TUTORIAL_CARD_GAME);
    Run()->SetAsset("GOLD", 100);
    std::vector<std::string> heard;
    auto* scene = eng::Scene::create();
    // Reports arrive as plain Ref pointers; the cast picks out those that carry a string.
    cards = CardGameLayer::create(CardGameLayer::TYPE_BAR, [&heard](eng::Ref* m) {
        if (auto* s = dynamic_cast<eng::String*>(m)) heard.push_back(s->getCString());
    });
    ASSERT_NE(cards, nullptr);
    scene->addChild(cards);
    scene->setName("bar");
    eng::Director::getInstance()->replaceScene(scene);
    // The new scene takes over with a coming frame, so the table can be found and tapped only
    // after these.
    game->Frames(2);
    // Comparing the whole list also proves that opening the table reports just once.
    EXPECT_EQ(heard, std::vector<std::string>{"ready"});
    EXPECT_EQ(cards->GetRate(), 1);
    EXPECT_EQ(game->Find("card_game/games"), nullptr);
    cards->SetOpponentSeed(3);
    for (int g = 0; g < 2; ++g) {
        cards->SetFixedDeck(kWinDeck);
        // No hostess speaks at the bar, so PlayGame can tap START straight after the deal.
        cards->ChangeMode(CardGameLayer::MODE_READY);
        PlayGame(kWinAnswers);
        game->Seconds(2.1f);
        EXPECT_EQ(cards->GetMode(), CardGameLayer::MODE_READY);
    }
    // Two wins of 60 at rate 1: 100 + 60 + 60.
    EXPECT_EQ(Run()->GetAsset("GOLD"), 220);
    ASSERT_TRUE(game->Tap("card_game/menu/forgive"));
    EXPECT_EQ(heard.back(), "back");
}

}  // namespace

namespace {
TEST(CardGameScreens, RulesTableTrickAndResultFitBothDesigns) {
    struct Case {
        const char* language;
        int width, height;
        const char* name;
    } cases[] = {{"ENG", 1136, 852, "eng_tall"},
                 {"KOR", 1136, 852, "kor_tall"},
                 {"ENG", 1920, 1080, "eng_wide"},
                 {"KOR", 1920, 1080, "kor_wide"}};
    // Every case when the screens are wanted for a look; otherwise one per design.
    const bool all = !test::FestivalFixture::ShotPath("x").empty();
    for (const Case& c : cases) {
        // Without a wish for pictures, indexes 0 and 3 remain, the tall design in English and the
        // wide one in Korean. The index comes from the address of c, which therefore has to be a
        // reference.
        if (!all && (&c - cases) % 3 != 0) continue;
        // The empty TestBody makes the fixture a complete class that can be created by hand;
        // TearDown at the end of the pass is then the loop's duty.
        struct Screens : CardGameTest {
            void TestBody() override {}
        } t;
        // Opened as a first game so that the rules are there for the first picture; the space key
        // closes them.
        t.OpenFestival(500, kWinDeck, true, c.language, c.width, c.height);
        const std::string prefix = std::string("card_") + c.name;
        t.Shot(prefix + "_rules.png");
        t.Key(Key::KEY_SPACE);
        t.Shot(prefix + "_ready.png");
        t.Key(Key::KEY_ENTER);
        t.game->Seconds(1.0f);
        t.Key(Key::KEY_1);
        // Short enough to catch both cards on the table. The further 1.7 s bring the trick to the
        // 2.1 s that PlayGame also allows.
        t.game->Seconds(0.4f);
        t.Shot(prefix + "_trick.png");
        t.game->Seconds(1.7f);
        t.Shot(prefix + "_pile.png");
        for (int trick = 1; trick < 5; ++trick) {
            t.game->Seconds(1.0f);
            // Gives the second to the fifth digit key for tricks 1 to 4, which relies on the digit
            // keys having consecutive values. Each key takes the next card of the hand, so no used
            // card is asked for.
            t.Key(static_cast<Key>(static_cast<int>(Key::KEY_1) + trick));
            t.game->Seconds(2.1f);
        }
        // Checked 2.1 s after the last card, while the result is up; about two seconds more would
        // make the table ready again.
        EXPECT_TRUE(t.Visible("card_game/result")) << c.name;
        t.Shot(prefix + "_result.png");
        t.TearDown();
    }
}
}  // namespace

namespace {
// The bar's table is made with the town and waits hidden: its rules show when the player sits down.
TEST_F(CardGameTest, AHiddenTableKeepsItsRulesForWhenItIsShown) {
    // The tutorial mark is not set here, so the rules are still due.
    Boot();
    auto* scene = eng::Scene::create();
    auto* panel = eng::Node::create();
    // The panel is hidden, not the layer. The layer's own flag still says visible, so it has to
    // take its parents into account.
    panel->setVisible(false);
    scene->addChild(panel);
    // The bar's table also works without a listener for its reports.
    cards = CardGameLayer::create(CardGameLayer::TYPE_BAR, nullptr);
    ASSERT_NE(cards, nullptr);
    panel->addChild(cards);
    scene->setName("bar");
    eng::Director::getInstance()->replaceScene(scene);
    game->Frames(10);
    // The mark must wait along with the rules: set while the table is hidden, it would keep them
    // from showing when the player sits down.
    EXPECT_FALSE(Run()->IsTutorialDone(TUTORIAL_CARD_GAME));
    EXPECT_FALSE(Visible("howto"));
    panel->setVisible(true);
    // Showing the panel is enough; the table notices it within two frames, without a call from
    // outside.
    game->Frames(2);
    EXPECT_TRUE(Visible("howto"));
    EXPECT_TRUE(Run()->IsTutorialDone(TUTORIAL_CARD_GAME));
}
}  // namespace
