#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "catalog/GameSound.h"
#include "catalog/SceneId.h"
#include "engine/render/MenuItem.h"
#include "frame/SceneManager.h"
#include "state/GameDataBase.h"
#include "story/StoryLayer.h"
#include "town/AnimationNode.h"
#include "town/TownFixture.h"
#include "town/TownRule.h"
#include "town/layer/BgLayer.h"
#include "town/layer/CharacterPanel.h"
#include "town/layer/PanelNode.h"

using towntest::State;
using towntest::TownTest;

namespace {
struct Scene : TownTest {
    std::vector<std::pair<int, Json::Value>> switches;
    void SetUp() override { Boot(); }
    // Scene switches are recorded instead of made.
    void Record() {
        State()->SetSceneSwitcher(
            [this](int scene, const Json::Value& p) { switches.emplace_back(scene, p); });
    }
    CharacterPanel* PanelOf(Town* town, const char* id) {
        return town->GetPanelNode()->FindPanel(Member(id));
    }
    // The TURN and GOLD of the run in slot 0, read back through a run of its own.
    std::pair<int, int> SlotZero() {
        GameData saved;
        saved.Init();
        if (!saved.Load(0)) return {-1, -1};
        return {saved.GetAsset("TURN"), saved.GetAsset("GOLD")};
    }
    std::string Text(const char* key) { return State()->GetSystemString(key); }
};
}  // namespace

TEST_F(Scene, EveryQuestionModeOpensAndCancelsBackToTheMainMenu) {
    Town* town = Open();
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(Visible("town/main"));
    EXPECT_EQ(game->Text("town/main/info/text"), "Sprout Hollow Day 1\nGold 500G");

    const struct {
        const char* button;
        int mode;
        const char* strip;
    } questions[] = {
        {"REST", Town::MODE_REST_QUESTION, "ok cancel"},
        {"TRAINING", Town::MODE_TRAINING_QUESTION, "cancel"},
        {"ALBA", Town::MODE_ALBA_QUESTION, "cancel"},
        {"TOWER", Town::MODE_TOWER, "ok cancel"},  // a new family's party is everyone
        {"TOWN", Town::MODE_TOWN_QUESTION, "ok cancel"},
    };
    for (const auto& q : questions) {
        Command(q.button);
        EXPECT_EQ(town->GetMode(), q.mode) << q.button;
        EXPECT_FALSE(Visible("town/main")) << q.button;
        EXPECT_EQ(Strip(town), q.strip) << q.button;
        Press("cancel");
        EXPECT_EQ(town->GetMode(), Town::MODE_MAIN) << q.button;
        EXPECT_TRUE(Visible("town/main")) << q.button;
    }
    // Everyone is rested: the question says so but still offers the day off.
    Command("REST");
    EXPECT_EQ(Balloon(), Text("NOT_NEED_REST"));
    Press("cancel");

    Command("STATUS");
    EXPECT_EQ(town->GetMode(), Town::MODE_STATUS);
    EXPECT_EQ(Strip(town), "close");
    Press("close");
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);

    // Study: the skill first (on the item menu, which closes with its own button), then the pupil;
    // cancel steps back to the skill.
    Command("STUDY");
    EXPECT_EQ(town->GetMode(), Town::MODE_STUDY_SKILL);
    EXPECT_EQ(Strip(town), "");
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/row1"));
    EXPECT_EQ(town->GetMode(), Town::MODE_STUDY_PUPIL);
    EXPECT_EQ(town->GetStudySkill(), SkillOf(run->GetMe(), "SWORD"));
    EXPECT_NE(Balloon().find("Sword"), std::string::npos) << Balloon();
    Press("cancel");
    EXPECT_EQ(town->GetMode(), Town::MODE_STUDY_SKILL);
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/close"));
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);

    // The jobs offer OK once one is chosen; the system menu closes with its own button.
    Command("ALBA");
    ASSERT_TRUE(game->Tap("town/alba/menu/ALBA2"));
    EXPECT_EQ(Strip(town), "ok cancel");
    EXPECT_EQ(town->GetSelectedAlba(), TownRule::ALBA_BOOK);
    Press("cancel");
    Command("SYSTEM");
    EXPECT_EQ(town->GetMode(), Town::MODE_SYSTEM);
    EXPECT_TRUE(Visible("town/system/menu/SAVE"));
    ASSERT_TRUE(game->Tap("town/system/menu/close"));
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);

    // The item bag opens over the town and the back key closes it again.
    Command("ITEM");
    EXPECT_EQ(town->GetMode(), Town::MODE_ITEM);
    game->Back();
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
    // The bag opens on the item menu and its close button brings the town back.
    Command("ITEM");
    EXPECT_EQ(town->GetMode(), Town::MODE_ITEM);
    EXPECT_TRUE(Visible("town/item_menu/list/menu/close"));
    EXPECT_FALSE(Visible("town/main"));
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/close"));
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
    EXPECT_TRUE(Visible("town/main"));

    // Downtown opens as a layer of the town; leaving it ends the day.
    Command("TOWN");
    Press("ok");
    EXPECT_EQ(town->GetMode(), Town::MODE_DOWNTOWN);
    EXPECT_TRUE(Visible("town/downtown/downtown"));
    ASSERT_TRUE(game->Tap("town/downtown/back"));
    ASSERT_TRUE(game->Tap("town/town_out_question/OK"));
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(run->GetAsset("TURN"), 1);
}

TEST_F(Scene, FestivalButtonOnlyOnTheNationsFestivalDays) {
    const struct {
        int turn;
        bool shown;
        int mode;
        const char* question;
    } days[] = {
        {9, true, Town::MODE_FOOD_EATING, "FE_QUESTION"},  // nation 0, day 10
        {10, false, -1, ""},                               // day 11
        {30 + 11, true, Town::MODE_BOAT_RACE, "BOAT_RACE_QUESTION"},
        {60 + 17, true, Town::MODE_BATTLE_FESTIVAL, "BATTLE_FESTIVAL_QUESTION"},
        {90 + 8, true, Town::MODE_CARD_FESTIVAL, "CARD_FESTIVAL_QUESTION"},
        {120 + 24, true, Town::MODE_WAR, "WAR_QUESTION"},
    };
    for (const auto& d : days) {
        run->SetAsset("TURN", d.turn);
        run->SetAsset("NATION", d.turn / 30);
        Town* town = Open();
        ASSERT_NE(town, nullptr);
        EXPECT_EQ(Visible("town/main/menu/FESTIVAL"), d.shown) << d.turn;
        if (!d.shown) continue;
        Command("FESTIVAL");
        EXPECT_EQ(town->GetMode(), d.mode) << d.turn;
        EXPECT_EQ(Balloon(), Text(d.question)) << d.turn;
        EXPECT_EQ(Strip(town), "ok cancel");
    }
}

TEST_F(Scene, TrainingChoosesOnlyThoseTheHeroMayTrainAndEndsTheDay) {
    Member("DAUGHTER")->AddHp(-Member("DAUGHTER")->GetHp() + 19);
    Town* town = Open();
    ASSERT_NE(town, nullptr);
    Command("TRAINING");
    EXPECT_FALSE(PanelOf(town, "DAUGHTER")->IsEnable());  // 19 HP: cannot train
    EXPECT_TRUE(PanelOf(town, "HERO")->IsEnable());
    TapMember(Member("FATHER"));  // level 5 over the hero's 1: refuses
    EXPECT_FALSE(PanelOf(town, "FATHER")->IsEnable());
    EXPECT_EQ(town->GetLastStoryPage(), 2107);  // his UPPER_LEVEL page
    ASSERT_TRUE(ReadStory());
    EXPECT_TRUE(Visible("town/balloon"));  // the question again
    EXPECT_EQ(Strip(town), "cancel");
    TapMember(Member("SON"));
    EXPECT_EQ(Strip(town), "ok cancel");

    Character* son = Member("SON");
    const int hp = son->GetHp();
    Press("ok");
    EXPECT_EQ(town->GetMode(), Town::MODE_TRAINING);
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(son->GetHp(), hp - 20);
    EXPECT_EQ(son->GetCondition(), 1.0f);
    EXPECT_EQ(son->GetLevel() * 100 + son->GetExp(), 100 + 49);
    EXPECT_EQ(son->GetTrainingCount(), 1);
    EXPECT_EQ(run->GetAsset("TURN"), 1);
    EXPECT_EQ(SlotZero(), std::make_pair(1, 500));
    EXPECT_EQ(game->Text("town/calendar/text"), "179 days left");
}

TEST_F(Scene, TheSecondTrainingQueuesTheMembersPageInsteadOfATownEvent) {
    Member("SON")->IncreaseTrainingCount();
    Town* town = Open();
    Command("TRAINING");
    TapMember(Member("SON"));
    Town::SetDrawFunction([] { return 0; });  // every draw would bring a mood and a town event
    Press("ok");
    EXPECT_EQ(town->GetPendingEventPage(), 2314);
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(town->GetLastStoryPage(), 2314);
    EXPECT_EQ(town->GetPendingEventPage(), 0);
    EXPECT_EQ(run->GetAsset("TURN"), 1);
}

TEST_F(Scene, RestFillsEveryoneWithFullSleepersGivenMore) {
    for (auto& m : run->GetFamily()) m->AddHp(-m->GetHp() + 1);
    Town* town = Open();
    Command("REST");
    EXPECT_EQ(Balloon(), Text("REST_QUESTION"));
    Press("ok");
    EXPECT_EQ(town->GetMode(), Town::MODE_REST);
    EXPECT_EQ(Member("WIFE")->GetRestHp(), 1000);
    EXPECT_EQ(Member("WIFE")->GetRestSp(), 100);
    EXPECT_EQ(Member("SON")->GetRestHp(), 500);
    game->Seconds(0.15f);  // one tick of 50
    EXPECT_EQ(Member("SON")->GetHp(), 1 + 50);
    ASSERT_TRUE(UntilMain(town));
    for (auto& m : run->GetFamily()) {
        EXPECT_EQ(m->GetHp(), m->GetHpMax()) << m->GetData()->GetID();
        EXPECT_EQ(m->GetRestHp(), 0);
    }
    EXPECT_EQ(SlotZero().first, 1);
}

TEST_F(Scene, JobsPayWithAndWithoutAPartner) {
    Town* town = Open();
    Character* hero = run->GetMe();
    Command("ALBA");
    ASSERT_TRUE(game->Tap("town/alba/menu/ALBA1"));
    Press("ok");
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(run->GetAsset("GOLD"), 1000);
    EXPECT_EQ(hero->GetHp(), hero->GetHpMax() - 50);
    EXPECT_EQ(hero->GetExp(), 20);
    EXPECT_EQ(town->GetJobPartner(), nullptr);

    Character* son = Member("SON");
    son->IncreaseLove();
    son->IncreaseLove();
    Command("ALBA");
    ASSERT_TRUE(game->Tap("town/alba/menu/ALBA1"));
    Press("ok");
    EXPECT_EQ(town->GetJobPartner(), son);
    EXPECT_EQ(town->GetLastStoryPage(), 2313);  // his ALBA_HELP page
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(run->GetAsset("GOLD"), 2000);
    EXPECT_EQ(son->GetHp(), son->GetHpMax() - 50);
    EXPECT_EQ(hero->GetHp(), hero->GetHpMax() - 100);
    EXPECT_EQ(son->GetAlbaCount(), 1);

    // The bookshop: 400 gold and a book of the nation for the hero alone.
    const size_t items = run->GetItemList().size();
    Command("ALBA");
    ASSERT_TRUE(game->Tap("town/alba/menu/ALBA2"));
    Press("ok");
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(run->GetAsset("GOLD"), 2400);
    EXPECT_EQ(hero->GetHp(), hero->GetHpMax() - 110);
    EXPECT_EQ(run->GetItemList().size(), items + 1);
    EXPECT_EQ(run->GetAsset("TURN"), 3);

    // Too tired for the cart: a warning and the question stays.
    hero->AddHp(-hero->GetHp() + 49);
    Command("ALBA");
    ASSERT_TRUE(game->Tap("town/alba/menu/ALBA1"));
    Press("ok");
    EXPECT_EQ(town->GetMode(), Town::MODE_ALBA_QUESTION);
    EXPECT_EQ(game->Text("town/warning/message"), Text("NO_HP"));
}

TEST_F(Scene, StudyTeachesTheChosenSkillAndRefusesAFullList) {
    Town* town = Open();
    Character* son = Member("SON");
    Command("STUDY");
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/row1"));  // SWORD
    EXPECT_FALSE(PanelOf(town, "HERO")->IsEnable());
    TapMember(son);
    Press("ok");
    EXPECT_EQ(town->GetMode(), Town::MODE_STUDY);
    const int sp = son->GetSp();
    for (int i = 0; i < 300 && !town->getChildByTag(Town::MESSAGE_BOX_TAG); ++i) game->Frames(1);
    ASSERT_NE(town->getChildByTag(Town::MESSAGE_BOX_TAG), nullptr);
    EXPECT_EQ(son->GetSp(), sp - 5);
    ASSERT_NE(SkillOf(son, "SWORD"), nullptr);
    EXPECT_EQ(SkillOf(son, "SWORD")->GetLevel(), 1);
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(run->GetAsset("TURN"), 1);

    // The daughter's list is full: she is refused with her FULL_SKILL page, never taught.
    Character* daughter = Member("DAUGHTER");
    while (!daughter->IsSkillFull())
        daughter->GetSkillList().push_back(
            std::make_unique<Skill>(GameState::getSystem()->FindSkillData("HEAL_MAGIC"), 1));
    Command("STUDY");
    ASSERT_TRUE(game->Tap("town/item_menu/list/menu/row1"));
    TapMember(daughter);
    EXPECT_FALSE(PanelOf(town, "DAUGHTER")->IsEnable());
    EXPECT_EQ(town->GetLastStoryPage(), 2410);
    EXPECT_EQ(Strip(town), "cancel");
}

TEST_F(Scene, TowerPartyIsWhatOkSends) {
    Character* hero = run->GetMe();
    hero->AddHp(-hero->GetHp());  // worn out after training
    run->GetDungeonInfo().party = {hero};
    Town* town = Open();
    Record();
    Command("TOWER");
    EXPECT_EQ(town->GetMode(), Town::MODE_TOWER);
    EXPECT_FALSE(PanelOf(town, "HERO")->IsEnable());
    EXPECT_EQ(Strip(town), "cancel");  // nobody able to go: no OK
    TapMember(Member("SON"));
    TapMember(Member("WIFE"));
    TapMember(Member("WIFE"));  // and out again
    EXPECT_EQ(Strip(town), "ok cancel");
    Press("cancel");  // the choice stays for next time
    EXPECT_EQ(run->GetDungeonInfo().party, std::vector<Character*>{Member("SON")});
    Command("TOWER");
    EXPECT_TRUE(PanelOf(town, "SON")->IsChecked());
    Press("ok");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, 5);
    EXPECT_EQ(switches[0].second["NEXT_SCENE"].asInt(), 3);
    EXPECT_EQ(run->GetAsset("STAGE"), 0);
    EXPECT_EQ(run->GetAsset("LAST_FLOOR"), 1);
}

TEST_F(Scene, InvitationsAtLoveThreeAndFourOnly) {
    Character* son = Member("SON");
    for (int i = 0; i < 3; ++i) son->IncreaseLove();
    run->SetAsset("EVENT_YES_NO", 1);  // an earlier yes must not answer this question
    Town* town = Open();
    Command("TOWN");
    EXPECT_EQ(town->GetLastStoryPage(), 2317);
    EXPECT_EQ(run->GetAsset("EVENT_YES_NO"), 0);
    ASSERT_TRUE(ReadStory("no"));
    EXPECT_EQ(town->GetMode(), Town::MODE_TOWN_QUESTION);  // declined: the downtown question
    EXPECT_EQ(Balloon(), Text("TOWN_QUESTION"));
    Press("cancel");
    Command("TOWN");
    ASSERT_TRUE(ReadStory("yes"));  // accepted: the day is spent with him
    ASSERT_TRUE(UntilMain(town));
    EXPECT_EQ(run->GetAsset("TURN"), 1);

    while (son->GetLove() < 4) son->IncreaseLove();  // the tower invitation, not the downtown one
    const int shown = town->GetLastStoryPage();
    Command("TOWN");
    EXPECT_EQ(town->GetLastStoryPage(), shown);
    Press("cancel");
    Command("TOWER");
    EXPECT_EQ(town->GetLastStoryPage(), 2318);
    EXPECT_EQ(town->GetJobPartner(), son);
    ASSERT_TRUE(ReadStory("no"));
    EXPECT_EQ(town->GetMode(), Town::MODE_TOWER);  // declined: the party choice
    Press("cancel");

    run->SetAsset("TURN", 29);  // tomorrow is day 30, an event day: no invitation
    Command("TOWER");
    EXPECT_EQ(town->GetJobPartner(), nullptr);
    Press("cancel");

    son->IncreaseLove();  // 5: neither
    run->SetAsset("TURN", 3);
    const int before = town->GetLastStoryPage();
    Command("TOWER");
    Press("cancel");
    Command("TOWN");
    EXPECT_EQ(town->GetLastStoryPage(), before);
}

TEST_F(Scene, WarTakesTheWholeFamilyAndRevivesTheFallen) {
    run->SetAsset("TURN", 144);
    run->SetAsset("NATION", 4);
    Member("BABY")->AddHp(-9999);
    Town* town = Open();
    Record();
    Command("FESTIVAL");
    Press("ok");
    EXPECT_EQ(town->GetLastStoryPage(), 1400);
    for (int i = 0; i < 3000 && switches.empty(); ++i) {
        StoryStep("yes");
        game->Frames(1);
    }
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, 5);
    EXPECT_EQ(run->GetDungeonInfo().party.size(), 6u);
    EXPECT_EQ(Member("BABY")->GetHp(), 1);
    EXPECT_EQ(run->GetAsset("STAGE"), 7);
}

TEST_F(Scene, TheFirstBoatRaceOpensWithItsStoryScene) {
    run->SetAsset("TURN", 41);
    run->SetAsset("NATION", 1);
    Open();
    Record();
    Command("FESTIVAL");
    Press("ok");
    EXPECT_EQ(run->GetAsset("BOAT_GAME_COUNT"), 1);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, 7);
    EXPECT_EQ(switches[0].second["PAGE"].asInt(), 1072);
    EXPECT_EQ(switches[0].second["NEXT_SCENE"].asInt(), 9);
}

TEST_F(Scene, FestivalsThatCannotStartYetGiveTheirCountBack) {
    // The eating contest's scene taken away: the contest cannot start.
    const auto& factories = SceneManager::Factories();
    const auto kept =
        factories.count(SCENE_FOOD_EATING) ? factories.at(SCENE_FOOD_EATING) : SceneManager::Factory();
    SceneManager::SetFactory(SCENE_FOOD_EATING, {});
    run->SetAsset("TURN", 9);
    Town* town = Open();
    Command("FESTIVAL");
    Press("ok");
    EXPECT_EQ(town->GetLastStoryPage(), 1060);  // the first contest's introduction
    ASSERT_TRUE(ReadStory());
    EXPECT_EQ(run->GetAsset("FOOD_GAME_COUNT"), 0);
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
    EXPECT_EQ(game->Text("town/warning/message"), Text("NOT_OPEN_YET"));
    EXPECT_EQ(game->SceneId(), "6");
    SceneManager::SetFactory(SCENE_FOOD_EATING, kept);
}

TEST_F(Scene, TheThirtiethDayBringsTheNextNationsTownAndMusic) {
    run->SetAsset("TURN", 29);
    Town* town = Open();
    EXPECT_EQ(GameSound::getInstance()->GetCurrentMusic(), "BGM_TOWN1");
    Command("REST");
    Press("ok");
    // Day 30 opens with the harbour's story, then the new town.
    for (int i = 0; i < 3000 && game->SceneId() == "6"; ++i) {
        if (StoryShown()) StoryStep("no");
        if (town->getChildByTag(Town::MESSAGE_BOX_TAG)) game->Tap("town/result/CLOSE");
        game->Frames(1);
    }
    EXPECT_EQ(SlotZero().first, 30);
    ASSERT_TRUE(ReadStoryScene());
    ASSERT_TRUE(game->WaitForScene("6"));
    town = dynamic_cast<Town*>(game->Find("town"));
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(run->GetAsset("NATION"), 1);
    auto* bg = dynamic_cast<BgLayer*>(game->Find("town/bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->GetKey(), "BG_NATION1");
    EXPECT_EQ(GameSound::getInstance()->GetCurrentMusic(), "BGM_TOWN2");
}

TEST_F(Scene, TheLastDaySpentLeadsToTheFinalAnswer) {
    run->SetAsset("TURN", 180);  // past the last event day
    run->SetAsset("NATION", 6);
    Town* town = Open();
    ASSERT_NE(town, nullptr);
    Record();
    Command("REST");
    Press("ok");
    for (int i = 0; i < 600 && switches.empty(); ++i) game->Frames(1);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, 10);
}

TEST_F(Scene, ASlotSavedBeforeItsDaysStoryPlaysItOnLoad) {
    Record();
    run->SetAsset("TURN", 29);
    EXPECT_TRUE(run->NextDay());  // day 30's story
    GameData loaded;
    loaded.Init();
    ASSERT_TRUE(loaded.Load(0));
    EXPECT_EQ(loaded.GetAsset("DAY_STORY"), 301);
    EXPECT_EQ(run->GetAsset("DAY_STORY"), 0);  // the run in play has it started already
    switches.clear();
    EXPECT_TRUE(loaded.ResumeDayStory());
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].first, 7);
    EXPECT_EQ(switches[0].second["PAGE"].asInt(), 301);
    EXPECT_FALSE(loaded.ResumeDayStory());  // once

    // The tower's end event leaves the slot before it is written: never applied twice.
    run->SetAsset("TOWER_END_EVENT", 1100);
    switches.clear();
    EXPECT_TRUE(run->NextDay());
    GameData again;
    again.Init();
    ASSERT_TRUE(again.Load(0));
    EXPECT_EQ(again.GetAsset("TOWER_END_EVENT"), 0);
    EXPECT_EQ(again.GetAsset("DAY_STORY"), 1100);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].second["NEXT_SCENE"].asInt(), 6);
}

TEST_F(Scene, ANewStoryFromTheTitleReachesAWorkingTown) {
    ASSERT_TRUE(game->Tap("menu/new_story"));
    // The family's old tale comes first.
    ASSERT_TRUE(game->WaitForScene("7"));
    ReadStoryScene();
    ASSERT_TRUE(game->WaitForScene("6"));
    game->Seconds(0.5f);
    auto* town = dynamic_cast<Town*>(game->Find("town"));
    ASSERT_NE(town, nullptr);
    GameData* fresh = GameState::getGame();
    EXPECT_TRUE(fresh->IsTutorialDone(1));
    EXPECT_EQ(town->GetLastStoryPage(), 3000);  // the first day opens with the tutorial
    EXPECT_EQ(GameSound::getInstance()->GetCurrentMusic(), "BGM_TOWN1");
    // "Yes" to the father's offer: the tour of the buttons (page 3003), its arrows on the menu.
    ASSERT_TRUE(ReadStory("yes"));
    EXPECT_EQ(town->GetLastStoryPage(), 3003);
    ASSERT_TRUE(UntilMain(town));
    EXPECT_TRUE(Visible("town/main"));
    Command("REST");
    EXPECT_EQ(town->GetMode(), Town::MODE_REST_QUESTION);
}

TEST_F(Scene, TheBackKeyAnswersAQuestionAsCancelAndAsksBeforeLeaving) {
    Town* town = Open();
    Command("TRAINING");
    TapMember(Member("FATHER"));  // he refuses on a story page
    ASSERT_TRUE(StoryShown());
    game->Back();
    game->Frames(1);
    EXPECT_EQ(town->GetMode(), Town::MODE_TRAINING_QUESTION);  // the page keeps the back key
    ASSERT_TRUE(ReadStory());
    game->Back();
    game->Frames(1);
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
    Command("SYSTEM");
    ASSERT_TRUE(game->Tap("town/system/menu/OPTION"));
    EXPECT_TRUE(Visible("town/option"));
    game->Back();
    game->Frames(1);
    EXPECT_EQ(town->GetMode(), Town::MODE_SYSTEM);  // settings closed, the system menu stays
    EXPECT_FALSE(Visible("town/option"));
    game->Back();
    game->Frames(1);
    EXPECT_EQ(town->GetMode(), Town::MODE_MAIN);
    game->Back();
    game->Frames(1);
    EXPECT_TRUE(town->IsPopup());  // the quit question
    EXPECT_EQ(game->SceneId(), "6");
}

TEST_F(Scene, LoadingADailySaveWrittenBeforeItsStoryPlaysTheStoryFirst) {
    run->SetAsset("TURN", 29);
    Record();
    EXPECT_TRUE(run->NextDay());  // slot 0 now holds day 30 with its story still to come
    State()->SetSceneSwitcher({});
    State()->SetSaveSlot(0);
    ASSERT_TRUE(State()->NextScene(SCENE_LOADING));
    ASSERT_TRUE(game->WaitForScene("7"));  // through the town, straight on to the story
    EXPECT_EQ(GameState::getGame()->GetAsset("TURN"), 30);
    EXPECT_EQ(GameState::getGame()->GetAsset("DAY_STORY"), 0);
}
