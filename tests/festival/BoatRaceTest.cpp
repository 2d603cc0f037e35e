/*
 * Tests the boat race from its countdown to the page that follows, driven by whole frames, by taps
 * and keys, or by direct calls of Step and update after Manual. Start boots a run, opens the
 * festival and finds the race; the countdown must pass before a case sets progress. SetProgress
 * takes the distance left, the seconds elapsed and the speed, so a case can begin just before the
 * moment it checks. The outcome is read from MINIGAME_RESULT, 1 for a win, 0 for too slow, -1
 * while undecided or after quitting, and from the recorded scene requests.
 */
#include <cmath>
#include <cstdlib>

#include "catalog/ItemData.h"
#include "engine/core/EventKeyboard.h"
#include "engine/render/Sprite.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "festival/BoatRace.h"
#include "festival/FestivalCommon.h"
#include "festival/FestivalFixture.h"
#include "state/Item.h"

namespace {
using Key = eng::EventKeyboard::KeyCode;
constexpr float kFrame = 1.0f / 60.0f;

struct BoatRaceTest : test::FestivalFixture {
    BoatRace* race = nullptr;
    // A run that has seen the rules already unless `firstTime`.
    void Start(bool firstTime = false, const std::string& language = "ENG", int width = 1136,
               int height = 852) {
        Boot(language, width, height);
        // Marked before Open, so the race finds it from its first frame; without the mark the
        // rules show and the countdown waits for them.
        if (!firstTime) Run()->TutorialDone(TUTORIAL_BOAT_RACE);
        Open(9);
        race = dynamic_cast<BoatRace*>(game->Find("boat_race"));
        ASSERT_NE(race, nullptr);
    }
    void UntilRacing() {
        // The cap of 400 frames turns a countdown that does not end into a failed assertion
        // instead of a hang.
        for (int i = 0; i < 400 && race->GetState() == BoatRace::STATE_READY; ++i) game->Frames(1);
        ASSERT_EQ(race->GetState(), BoatRace::STATE_RACE);
    }
    // Keeps the whirlpools out of the boat's way after every frame.
    void RaceWithoutHits(int maxFrames) {
        for (int i = 0; i < maxFrames && race->GetState() == BoatRace::STATE_RACE; ++i) {
            game->Frames(1);
            // Moved after the frame, so a whirlpool which that frame put back into a lane is gone
            // before the next one. Adding v keeps their heights different, -1000 and -999 for the
            // first two.
            for (int v = 0; v < BoatRace::VORTEX_COUNT; ++v) race->GetVortex(v)->setPositionY(-1000.0f + v);
        }
    }
    // The race driven by the test alone.
    void Manual() {
        UntilRacing();
        // From here on frames no longer advance the race; it moves by the time a test hands to
        // Step or update.
        race->unscheduleUpdate();
    }
};

TEST_F(BoatRaceTest, ACleanRaceWinsInUnderFortySecondsAndPaysThreeElixirs) {
    Start();
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), -1);
    UntilRacing();
    const int turn = Run()->GetAsset("TURN");
    RaceWithoutHits(60 * 60);
    ASSERT_EQ(race->GetState(), BoatRace::STATE_END);
    EXPECT_FLOAT_EQ(race->GetRemaining(), 0.0f);
    // Speed v covers 64 * v a second. With 50000 to go, speeds 1 to 39 cover 64 * 780 = 49920 in
    // 39 s, and at speed 40 the last 80 take 0.03 s, so about 39.03 s in all.
    EXPECT_NEAR(race->GetElapsed(), 39.05f, 0.1f);
    EXPECT_FLOAT_EQ(race->GetSpeed(), 40.0f);  // 1 + the 39 whole seconds raced
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), 1);
    EXPECT_EQ(Run()->GetTextAsset("BOAT_RECORD"), race->GetRecordString());
    EXPECT_EQ(race->GetRecordString().substr(0, 3), "39.");
    ASSERT_TRUE(Visible("result"));
    EXPECT_NE(AllText("result").find("3 x Elixir"), std::string::npos) << AllText("result");

    // Counted with the result already on the screen: the elixirs are added when it is closed, not
    // at the finish.
    const int before = ItemCount("ITEM2");
    ASSERT_TRUE(game->Tap("result/CLOSE"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].scene, 7);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1070);
    EXPECT_EQ(requests[0].parameters["NEXT_SCENE"].asInt(), 6);
    EXPECT_EQ(requests[0].parameters["BACK"].asString(), "BG_NATION1");
    EXPECT_TRUE(requests[0].parameters["NEXT_DAY"].asBool());
    EXPECT_EQ(ItemCount("ITEM2"), before + 3) << "the prize is in the run before the day's save";
    EXPECT_EQ(Run()->GetAsset("TURN"), turn) << "the story scene turns the day";
}

TEST_F(BoatRaceTest, AWhirlpoolDropsTheSpeedToOneAndItGrowsAgainEachSecond) {
    Start();
    Manual();
    race->SetProgress(40000.0f, 10.0f, 8.0f);
    eng::Sprite* v = race->GetVortex(0);
    // 20 pixels beside the boat's position still counts as a hit.
    v->setPosition(race->GetBoat()->getPosition() + eng::Vec2(20.0f, 0.0f));
    race->Step(kFrame);
    EXPECT_FLOAT_EQ(race->GetSpeed(), 1.0f);
    v->setPositionY(-1000.0f);
    // 61 frames are 1.017 s: enough for one gain even if sixty rounded frames add up to slightly
    // less than a second, and far too little for two.
    for (int i = 0; i < 61; ++i) race->Step(kFrame);
    EXPECT_FLOAT_EQ(race->GetSpeed(), 2.0f);
}

TEST_F(BoatRaceTest, TheFrameStepIsClampedAndTheFinishStopsExactlyAtZero) {
    Start();
    Manual();
    race->SetProgress(50000.0f, 0.0f, 1.0f);
    race->update(5.0f);  // a resume after a long pause
    // Of the 5 seconds only 0.1 count, and at speed 1 they cover 64 * 0.1 = 6.4.
    EXPECT_FLOAT_EQ(race->GetRemaining(), 50000.0f - 6.4f);
    EXPECT_FLOAT_EQ(race->GetElapsed(), 0.1f);

    // The step would cover 64 * 20 * 0.05 = 64 with 10 to go, so the distance stops at 0 instead
    // of -54. The clock still takes the whole step, 30.05.
    race->SetProgress(10.0f, 30.0f, 20.0f);
    race->Step(0.05f);
    EXPECT_FLOAT_EQ(race->GetRemaining(), 0.0f);
    EXPECT_EQ(race->GetState(), BoatRace::STATE_END);
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), 1);
    race->Step(0.05f);  // nothing moves once finished
    EXPECT_FLOAT_EQ(race->GetElapsed(), 30.05f);
}

TEST_F(BoatRaceTest, FiftyFiveSecondsIsNoWinAndLeadsToThePageWithoutPrize) {
    Start();
    Manual();
    // The step covers 64 * 10 * 0.01 = 6.4, more than the 1 left, so the race ends at 55.00: the
    // limit itself no longer wins.
    race->SetProgress(1.0f, 54.99f, 10.0f);
    race->Step(0.01f);
    ASSERT_EQ(race->GetState(), BoatRace::STATE_END);
    EXPECT_EQ(race->GetRecordString(), "55.00 s");
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), 0);
    const int before = ItemCount("ITEM2");
    // The call is the fixture's Key method. Lookup before :: skips functions, so Key:: still names
    // the alias at the top.
    Key(Key::KEY_ENTER);  // the keyboard closes the result
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1071);
    EXPECT_EQ(ItemCount("ITEM2"), before);
}

TEST_F(BoatRaceTest, TheSeaWrapsEverySixtyFourPixelsAndWhirlpoolsNeverShareALane) {
    Start();
    Manual();
    race->SetProgress(30000.0f, 5.0f, 1.0f);
    for (int i = 0; i < 300; ++i) {
        race->Step(kFrame);
        const float x = race->GetSeaX();
        ASSERT_GT(x, -64.0f);
        ASSERT_LE(x, 0.0f);
        ASSERT_EQ(race->GetSea()->getPositionX(), std::floor(x)) << "whole pixels at scale 1";
    }
    // Five seconds at speeds 1 to 5 cover about 64 * 15 = 960, so some 29000 are left, and there
    // the whirlpools are still held back.
    EXPECT_TRUE(race->IsVortexHeld());
    race->SetProgress(25000.0f, 5.0f, 1.0f);
    // With 25000 left, a reset lets them go.
    race->ResetVortex(0);
    EXPECT_FALSE(race->IsVortexHeld());
    // The fixed seed makes std::rand repeat from run to run. Alternating the index resets one
    // whirlpool while the other keeps its lane.
    std::srand(7);
    for (int i = 0; i < 200; ++i) {
        race->ResetVortex(i % 2);
        ASSERT_NE(race->GetVortex(0)->getPositionY(), race->GetVortex(1)->getPositionY());
    }
}

TEST_F(BoatRaceTest, TouchesAndKeysSteerTheBoatIntoTheirLane) {
    Start();
    UntilRacing();
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    // Three lanes share the height, so h / 6 is the middle of the lowest one: 142 of 852.
    game->TapAt(600, h / 6);
    EXPECT_EQ(race->GetLane(), 1);
    EXPECT_FLOAT_EQ(race->GetBoat()->getPositionY(), h / 6);
    game->TapAt(600, h - 10);
    EXPECT_EQ(race->GetLane(), 3);
    // The boat is in the top lane, so UP changes nothing; DOWN and S then lead from 3 over 2 to 1.
    Key(Key::KEY_UP_ARROW);
    EXPECT_EQ(race->GetLane(), 3);
    Key(Key::KEY_DOWN_ARROW);
    Key(Key::KEY_S);
    EXPECT_EQ(race->GetLane(), 1);
    Key(Key::KEY_W);
    EXPECT_EQ(race->GetLane(), 2);
}

TEST_F(BoatRaceTest, QuittingDuringTheCountdownCountsAsQuitAndTheRaceStandsStillMeanwhile) {
    Start();
    ASSERT_TRUE(game->Tap("quit"));  // the touch way; the back key asks the same
    ASSERT_TRUE(game->Tap("CANCEL"));
    game->Back();
    ASSERT_TRUE(Visible("boat_race/MessageBox") || game->Find("CANCEL") != nullptr);
    // Longer than the countdown, which ends within 4.5 s in the test of the rules below, so a race
    // that went on would show an elapsed time.
    game->Seconds(5.0f);
    EXPECT_EQ(race->GetElapsed(), 0.0f) << "no racing while the question is open";
    ASSERT_TRUE(game->Tap("OK"));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].parameters["PAGE"].asInt(), 1073);
    EXPECT_TRUE(requests[0].parameters["NEXT_DAY"].asBool());
    // A quit leaves the result undecided; the page, 1073 instead of 1071, tells it from a slow
    // race.
    EXPECT_EQ(Run()->GetAsset("MINIGAME_RESULT"), -1);
}

TEST_F(BoatRaceTest, TheFirstRaceOfARunShowsTheRulesAndWaitsForThem) {
    Start(true);
    ASSERT_TRUE(Visible("howto"));
    EXPECT_EQ(game->Text("howto/title"), "The Boat Race");
    game->Seconds(5.0f);
    EXPECT_EQ(race->GetState(), BoatRace::STATE_READY);
    Key(Key::KEY_SPACE);
    EXPECT_FALSE(Visible("howto"));
    game->Seconds(4.5f);
    EXPECT_EQ(race->GetState(), BoatRace::STATE_RACE);
    EXPECT_TRUE(Run()->IsTutorialDone(TUTORIAL_BOAT_RACE));
    // "?" brings the rules back and holds the race.
    ASSERT_TRUE(game->Tap("help"));
    const float elapsed = race->GetElapsed();
    // The clock must stand at the value read with the rules open, and move on from it once they
    // are closed.
    game->Seconds(1.0f);
    EXPECT_EQ(race->GetElapsed(), elapsed);
    ASSERT_TRUE(game->Tap("howto/howto_ok"));
    game->Seconds(1.0f);
    EXPECT_GT(race->GetElapsed(), elapsed);
}

}  // namespace

// The screens as the player sees them, in both languages and on both designs (FESTIVAL_SHOTS=DIR
// writes them for a look).
TEST(BoatRaceScreens, RulesRaceAndResultFitBothDesigns) {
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
        // c has to be a reference, as its address gives the index. Indexes 0 and 3 pass, eng_tall
        // and kor_wide, so the short run still sees both designs and both languages.
        if (!all && (&c - cases) % 3 != 0) continue;
        // gtest's Test stays abstract until TestBody is defined; the empty one lets the fixture
        // serve as a plain object, new for each case. gtest does not drive it, so TearDown is
        // called by hand at the end of the pass.
        struct Screens : BoatRaceTest {
            void TestBody() override {}
        } t;
        t.Start(true, c.language, c.width, c.height);
        const std::string prefix = std::string("boat_") + c.name;
        const float h = eng::Director::getInstance()->getVisibleSize().height;
        // 1136 * 1.2 is 1363.2, so 1920 gets the low design of 640 and 1136 the tall one.
        EXPECT_FLOAT_EQ(h, c.width > 1136 * 1.2 ? 640.0f : 852.0f) << c.name;
        t.Shot(prefix + "_rules.png");
        t.Key(Key::KEY_ENTER);
        t.game->Seconds(1.0f);
        t.Shot(prefix + "_count.png");
        t.UntilRacing();
        t.race->SetProgress(30000.0f, 12.0f, 12.0f);
        t.game->Seconds(1.5f);
        t.Shot(prefix + "_race.png");
        // At speed 30 one frame covers 64 * 30 / 60 = 32, more than the 20 left. Even at speed 1
        // after a whirlpool, half a second would cover 32.
        t.race->SetProgress(20.0f, 30.0f, 30.0f);
        t.game->Seconds(0.5f);
        EXPECT_TRUE(t.Visible("result")) << c.name;
        t.Shot(prefix + "_result.png");
        t.TearDown();
    }
}
