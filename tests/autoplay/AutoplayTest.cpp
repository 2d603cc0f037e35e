#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/Autoplay.h"
#include "autoplay/RunReport.h"
#include "autoplay/Screen.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "frame/CommandLine.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "support/GameHarness.h"

namespace {

CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "hearthtower");
    return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

// Steps the bot and the frames together, as `hearthtower --autoplay` does, at most `frames`.
void Play(autoplay::Bot& bot, long frames) {
    for (long i = 0; i < frames && bot.Tick(); ++i) {
        eng::Application::getInstance()->stepFrames(1);
        bot.AfterFrame();
    }
}

}  // namespace

TEST(AutoplayCommandLine, SeedsTheGameAndPlaysAlone) {
    CommandLine cl =
        Parse({"--headless", "--autoplay", "17", "--autoplay-days", "3", "--autoplay-report", "r.csv"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.autoplay);
    EXPECT_FALSE(cl.autoplayChallenge);
    EXPECT_EQ(cl.autoplaySeed, 17u);
    EXPECT_EQ(cl.autoplayDays, 3);
    EXPECT_EQ(cl.autoplayReport, "r.csv");
    EXPECT_TRUE(cl.app.seeded);
    EXPECT_EQ(cl.app.seed, 17u);
    EXPECT_FALSE(cl.demo);  // --headless with the bot is no demo

    cl = Parse({"--autoplay-challenge", "4", "--seed", "9"});
    ASSERT_TRUE(cl.error.empty()) << cl.error;
    EXPECT_TRUE(cl.autoplayChallenge);
    EXPECT_EQ(cl.app.seed, 9u);  // an explicit --seed wins

    const struct {
        std::vector<const char*> args;
        const char* error;
    } refused[] = {
        {{"--autoplay", "x"}, "--autoplay needs a seed from 0 to 4294967295"},
        {{"--autoplay", "1", "--script", "a.script"},
         "--autoplay plays alone: not with --demo, --script, --scene or --gallery"},
        {{"--autoplay", "1", "--autoplay-monkey", "101"},
         "--autoplay-monkey needs a percentage from 0 to 100"},
        {{"--autoplay-days"}, "--autoplay-days needs a value"},
    };
    for (const auto& row : refused) EXPECT_EQ(Parse(row.args).error, row.error);
}

TEST(RunReport, CsvHasADayPerRowAndEveryMember) {
    autoplay::RunReport report;
    report.SetMembers({"HERO", "SON"});
    autoplay::DayRow day;
    day.turn = 0;
    day.nation = 0;
    day.gold = 500;
    day.levels = {1, 2};
    day.hp = {100, 80};
    day.love = {0, 3};
    day.activity = "TRAINING";
    report.Add(day);
    day.turn = 1;
    day.gold = 1000;
    day.activity = "ALBA, cart";
    day.floor = 4;
    report.Add(day);
    EXPECT_EQ(report.Csv(),
              "TURN,NATION,GOLD,HERO_LV,HERO_HP,HERO_LOVE,SON_LV,SON_HP,SON_LOVE,ACTIVITY,FLOOR\n"
              "0,0,500,1,100,0,2,80,3,TRAINING,0\n"
              "1,0,1000,1,100,0,2,80,3,\"ALBA, cart\",4\n");

    // The chart: a white page with the gold curve (214, 160, 0) climbing from the first day to the second.
    const int w = 360, h = 200;
    const std::vector<unsigned char> pixels = report.Chart(w, h);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(w * h * 4));
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * w + x) * 4]; };
    EXPECT_EQ(at(w - 5, 5)[0], 255);
    int gold = 0;
    for (int i = 0; i < w * h; ++i)
        if (pixels[i * 4] == 214 && pixels[i * 4 + 1] == 160 && pixels[i * 4 + 2] == 0) ++gold;
    EXPECT_GT(gold, 0);
}

// The bot boots the real game, starts a story through the title's button, reads the opening and
// plays two town days through the buttons, and the report holds both days.
TEST(Autoplay, PlaysTheFirstDaysThroughTheScreens) {
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.WaitForScene("0"));
    const autoplay::Screen title = autoplay::Screen::Read();
    EXPECT_EQ(title.sceneId, "0");
    ASSERT_NE(title.Find("new_story", "menu"), nullptr);

    autoplay::Options options;
    options.seed = 5;
    options.maxDays = 2;
    autoplay::Bot bot(options);
    Play(bot, 20000);
    ASSERT_TRUE(bot.Finished()) << bot.SummaryLine();
    EXPECT_EQ(bot.GetResult().outcome, "day cap") << bot.SummaryLine();
    EXPECT_EQ(bot.GetResult().days, 2);
    ASSERT_NE(GameState::getGame(), nullptr);
    EXPECT_EQ(GameState::getGame()->GetAsset("TURN"), 2);
    const auto& rows = bot.Report().Rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0].turn, 0);
    EXPECT_EQ(rows[1].turn, 1);
    EXPECT_FALSE(rows[0].activity.empty());
    EXPECT_EQ(rows[0].levels.size(), bot.Report().Members().size());
    EXPECT_NE(bot.SummaryLine().find("autoplay: seed 5 story, 2 days"), std::string::npos)
        << bot.SummaryLine();
}

// The hero whose five skill places are full and who holds the sword's knowledge forgets his
// feeling for traps through the pocket (the piece's row, his card, the skill's row, yes) and reads
// the book the next day; the others' skills stay as they were.
TEST(Autoplay, TheHeroForgetsAPassiveSkillToLearnTheSwordsKnowledge) {
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.WaitForScene("0"));
    autoplay::Options options;
    options.seed = 5;
    options.maxDays = 1;
    autoplay::Bot first(options);
    Play(first, 20000);
    ASSERT_EQ(first.GetResult().outcome, "day cap") << first.SummaryLine();
    GameData* run = GameState::getGame();
    GameSystem* catalog = GameState::getSystem();
    ASSERT_TRUE(run && catalog && run->GetMe());
    Character& hero = *run->GetMe();
    hero.GetSkillList().clear();
    hero.ParseSkill("SWORD:20 FEEL_TRAP SPEAR:30 TALENT_SPEAR KNOW_SPEAR");
    ASSERT_TRUE(hero.IsSkillFull());
    ItemData* book = catalog->FindItemData("BOOK_KNOW_SWORD");
    ItemData* forget = catalog->FindItemData("ITEM3");
    ASSERT_TRUE(book && forget);
    run->GetItem(book, 1, true);
    run->GetItem(forget, 2, true);

    options.maxDays = 3;
    autoplay::Bot second(options);
    Play(second, 60000);
    ASSERT_EQ(second.GetResult().outcome, "day cap") << second.SummaryLine();
    EXPECT_FALSE(hero.HasSkill("FEEL_TRAP"));
    EXPECT_TRUE(hero.HasSkill("KNOW_SWORD"));
    EXPECT_TRUE(hero.HasSkill("SWORD") && hero.HasSkill("KNOW_SPEAR"));
    EXPECT_EQ(run->FindItem(book), nullptr);
    ASSERT_NE(run->FindItem(forget), nullptr);
    EXPECT_EQ(run->FindItem(forget)->GetCount(), 1);
}

// A bot that is never let out of a screen that ignores it ends with a clear outcome, not a hang.
TEST(Autoplay, EndsAtItsFrameCap) {
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    autoplay::Options options;
    options.frameCap = 50;
    autoplay::Bot bot(options);
    Play(bot, 1000);
    ASSERT_TRUE(bot.Finished());
    EXPECT_EQ(bot.GetResult().outcome, "frame cap");
    EXPECT_FALSE(bot.GetResult().ok());
}

// The challenge bot climbs through the screens: a challenger whose record is floor 60 is chosen on
// the selection, saves at the first rest floor's save point, and takes the warp board to the
// highest floor it offers (59). Back at the title, a second bot continues the saved climb from the
// save point of floor 1 (as a player would after the game was closed) and warps up again.
TEST(Autoplay, ClimbsTheChallengeWarpsUpAndContinuesTheSavedClimb) {
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.WaitForScene("0"));
    GameState::getSystem()->SetChallengeRecord("HERO", 60);
    ASSERT_TRUE(GameState::getSystem()->SaveChallengeRecord());

    autoplay::Options options;
    options.seed = 6;  // the sixth place of the selection round: HERO
    options.challenge = true;
    options.maxDays = 59;  // in a challenge: stop on reaching this floor
    autoplay::Bot bot(options);
    // The bot warps only as high as its challenger can fight (floor 59's enemies are level 15): the
    // challenger is grown to level 14 as the climb begins.
    for (int i = 0; i < 20000 && !bot.Finished(); ++i) {
        Play(bot, 1);
        GameData* run = GameState::getGame();
        if (run && run->GetAsset("GAME_MODE") == 1 && !run->GetDungeonInfo().party.empty()) {
            Character* me = run->GetDungeonInfo().party.front();
            if (me->GetLevel() < 14) me->AddExp(1300);
        }
    }
    ASSERT_TRUE(bot.Finished()) << bot.SummaryLine();
    EXPECT_EQ(bot.GetResult().outcome, "floor cap") << bot.SummaryLine();
    EXPECT_TRUE(bot.GetResult().ok());
    ASSERT_NE(GameState::getGame(), nullptr);
    EXPECT_EQ(GameState::getGame()->GetAsset("LAST_FLOOR"), 59);
    EXPECT_EQ(bot.GetResult().bestFloor, 59);
    EXPECT_NE(bot.SummaryLine().find("autoplay: seed 6 challenge HERO, floor 59 best 59, 1 floors entered"),
              std::string::npos)
        << bot.SummaryLine();
    EXPECT_NE(bot.SummaryLine().find("saves 1,"), std::string::npos) << bot.SummaryLine();
    EXPECT_NE(bot.SummaryLine().find("warps 1,"), std::string::npos) << bot.SummaryLine();
    EXPECT_TRUE(std::filesystem::exists(game.dataDir() + "game99.sav"));

    // The continued climb stands on floor 1's save point again with the level it was saved with,
    // and takes the board up once more.
    GameState::getInstance()->NextScene(0);
    ASSERT_TRUE(game.WaitForScene("0"));
    autoplay::Bot again(options);
    Play(again, 20000);
    ASSERT_TRUE(again.Finished()) << again.SummaryLine();
    EXPECT_EQ(again.GetResult().outcome, "floor cap") << again.SummaryLine();
    EXPECT_NE(again.SummaryLine().find("floor 59 best 59"), std::string::npos) << again.SummaryLine();
    EXPECT_NE(again.SummaryLine().find(", resumed on floor 1,"), std::string::npos) << again.SummaryLine();
}

// A back key in the climb (the bot's own fallback on a screen that does not answer, or a player's
// stray press) asks whether to leave for the title: the challenge bot answers that it stays.
TEST(Autoplay, TheClimbBotStaysWhenTheBackKeyAsksToLeave) {
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.WaitForScene("0"));
    autoplay::Options options;
    options.seed = 6;
    options.challenge = true;
    autoplay::Bot bot(options);
    // Into the climb, on its first floor's map.
    for (int i = 0; i < 3000 && !(game.SceneId() == "14" && game.Find("challenge/quit_question") == nullptr &&
                                  game.Find("challenge/tiles") != nullptr);
         ++i)
        Play(bot, 1);
    ASSERT_EQ(game.SceneId(), "14") << bot.SummaryLine();
    game.Back();
    game.Frames(2);
    ASSERT_NE(game.Find("challenge/quit_question"), nullptr);
    Play(bot, 300);
    EXPECT_EQ(game.SceneId(), "14") << bot.SummaryLine();
    EXPECT_EQ(game.Find("challenge/quit_question"), nullptr);
    EXPECT_FALSE(bot.Finished()) << bot.SummaryLine();
}
