/*
 * Drives the challenger grid (scene 15), the hall (11), the arrival of a new entry (12) and the
 * final choice (10) by tapping nodes found by path and reading back texts, visibility and game
 * state. Records and hall entries live in the shared GameSystem, so what one scene stores is what
 * the next one shows. Two tests put in a scene switcher of their own, which notes the scene asked
 * for instead of going there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "challenge/ChallengeCharacter.h"
#include "challenge/FameHall.h"
#include "challenge/FinalAnswer.h"
#include "challenge/NewFameHall.h"
#include "engine/core/Log.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "support/GameHarness.h"
#include "town/layer/PanelNode.h"
#include "ui/ButtonNode.h"

namespace {

GameState* State() {
    return GameState::getInstance();
}

class HallScenes : public ::testing::Test {
protected:
    void Boot(const std::string& language = "ENG") {
        test::GameHarness::Options o;
        o.language = language;
        game = std::make_unique<test::GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
        // Open compares against this scene to see that a switch has really happened.
        before_ = game->Running();
    }
    void SetUp() override { Boot(); }
    void TearDown() override {
        // A switcher set by a test refers to local variables of a test body that has already
        // ended, so it is removed before anything can call it.
        State()->SetSceneSwitcher({});
        game.reset();
    }
    // Opens the scene afresh (also when it is the one running).
    bool Open(int scene, const Json::Value& parameters = Json::Value(Json::objectValue)) {
        if (!State()->NextScene(scene, parameters)) return false;
        // Waits for a different scene object, not just a name, because a test may open the same
        // scene number several times in a row.
        for (int i = 0; i < 120 && game->Running() == before_; ++i) game->Frames(1);
        before_ = game->Running();
        return game->WaitForScene(std::to_string(scene));
    }
    // A node that does not exist counts as not shown, just like a hidden one.
    bool Shown(const std::string& path) const {
        const eng::Node* node = game->Find(path);
        return node && node->isVisible();
    }
    // A hall entry as an ending leaves it: the member's save record with the ending set.
    static Json::Value Ending(const char* id, int ending, int level) {
        // This member exists only to produce the record and never joins a family.
        Character member(State()->getSystem()->FindCharacterData(id), level);
        member.SetEnding(ending);
        return member.ToJsonData();
    }
    std::unique_ptr<test::GameHarness> game;
    eng::Scene* before_ = nullptr;
};

TEST_F(HallScenes, ChallengersShowTheirRecordsAndTheSeventhOpensAfterAConquest) {
    struct Case {
        int heroRecord;
        const char* heroLine;  // "" for none
        bool seventhOpen;
    };
    // 200 is the top floor reached but not beaten, so it still reads as a best floor; only 201
    // counts as a conquest and opens the seventh place.
    for (const Case& c :
         {Case{0, "", false}, Case{200, "Best: floor 200", false}, Case{201, "Conquered!", true}}) {
        SCOPED_TRACE(c.heroRecord);
        State()->getSystem()->SetChallengeRecord("HERO", c.heroRecord);
        ASSERT_TRUE(Open(15));
        const std::string prefix = "challenger/main/";
        // A record of 0 creates no label at all, so its existence is tested before its text is
        // read.
        EXPECT_EQ(game->Find(prefix + "record0") != nullptr, c.heroLine[0] != 0);
        if (c.heroLine[0]) {
            EXPECT_EQ(game->Text(prefix + "record0"), c.heroLine);
        }
        EXPECT_EQ(game->Text(prefix + "caption0"), "Head of the House Hal");
        auto* seventh = dynamic_cast<eng::MenuItem*>(game->Find(prefix + "menu/place6"));
        ASSERT_NE(seventh, nullptr);
        // A closed place stays in the menu as a disabled item, which is why the cast above must
        // succeed in all cases.
        EXPECT_EQ(seventh->isEnabled(), c.seventhOpen);
        EXPECT_EQ(game->Text(prefix + "caption6"), c.seventhOpen ? "Warlock the Ash Fiend" : "?????");
    }
}

TEST_F(HallScenes, AChallengerPageCancelsBackToTheGridAndOkStartsAChallengeRun) {
    ASSERT_TRUE(Open(15));
    ASSERT_TRUE(game->Tap("challenger/main/menu/place1"));
    EXPECT_FALSE(Shown("challenger/main"));
    EXPECT_TRUE(Shown("challenger/detail"));
    EXPECT_EQ(game->Text("challenger/detail/page"), "Daon");
    ASSERT_TRUE(game->Tap("challenger/detail/menu/cancel"));
    EXPECT_TRUE(Shown("challenger/main"));

    int asked = -1;
    // Set only after the grid is open, since from here on a request changes no scene. Returning
    // true tells the caller that the switch was accepted.
    State()->SetSceneSwitcher([&](int scene, const Json::Value&) {
        asked = scene;
        return true;
    });
    ASSERT_TRUE(game->Tap("challenger/main/menu/place1"));
    ASSERT_TRUE(game->Tap("challenger/detail/menu/ok"));
    EXPECT_EQ(asked, 14);
    // The test never creates a run itself; pressing OK has to do it, with the chosen challenger as
    // the only family member.
    GameData* run = GameState::getGame();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetAsset("GAME_MODE"), 1);
    ASSERT_EQ(run->GetFamily().size(), 1u);
    EXPECT_EQ(run->GetFamily()[0]->GetData()->GetID(), "DAUGHTER");
}

TEST_F(HallScenes, TheHallShowsItsEntriesAndSilhouettes) {
    GameSystem* system = State()->getSystem();
    Character hero(system->FindCharacterData("HERO"), 30);
    hero.SetEnding(1);
    // Added before the hall is opened, so that the entry is there when the places are filled.
    system->AddFame(&hero);
    ASSERT_TRUE(Open(11));
    EXPECT_EQ(game->Text("fame_hall/main/caption0"), "Hero of the Tower Hal");
    for (int i = 1; i < FameHall::kPlaces; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game->Text("fame_hall/main/caption" + std::to_string(i)), "?????");
        auto* item =
            dynamic_cast<eng::MenuItem*>(game->Find("fame_hall/main/menu/place" + std::to_string(i)));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
    }
    ASSERT_TRUE(game->Tap("fame_hall/main/menu/place0"));
    EXPECT_TRUE(Shown("fame_hall/detail"));
    game->Back();  // the page first, then the hall
    EXPECT_TRUE(Shown("fame_hall/main"));
}

TEST_F(HallScenes, AFirstEntryIsSavedAtOnceADuplicateAsksWhichToKeep) {
    GameSystem* system = State()->getSystem();
    ASSERT_TRUE(Open(12, Ending("DAUGHTER", 2, 40)));
    Character* first = system->GetFame("DAUGHTER", 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLevel(), 40);
    // Reads the list again from disk, so the entry is looked up anew and the earlier pointer is
    // left alone.
    ASSERT_TRUE(system->LoadFame());  // it is on disk before anything is pressed
    ASSERT_NE(system->GetFame("DAUGHTER", 2), nullptr);

    struct Case {
        const char* button;
        const char* answer;
        int levelKept;
        bool left;
    };
    // The order matters: the first two cases keep level 40, so each starts from the same stored
    // entry, and the one that replaces it with 55 comes last.
    for (const Case& c :
         {Case{"prev", "CANCEL", 40, false}, Case{"prev", "OK", 40, true}, Case{"new", "OK", 55, true}}) {
        SCOPED_TRACE(std::string(c.button) + " " + c.answer);
        // The same member with the same ending makes this a duplicate; only the level differs,
        // which tells the two entries apart afterwards.
        ASSERT_TRUE(Open(12, Ending("DAUGHTER", 2, 55)));
        game->Back();  // the welcome gives way to the choice
        EXPECT_TRUE(Shown("new_fame_hall/choice"));
        EXPECT_TRUE(Shown("new_fame_hall/old_page"));
        ASSERT_TRUE(game->Tap(std::string("new_fame_hall/choice/menu/") + c.button));
        ASSERT_TRUE(game->Tap(std::string("new_fame_hall/question/") + c.answer));
        if (c.left) {
            EXPECT_TRUE(game->WaitForScene("11"));
        } else {
            // Cancelling the question goes back one step to the choice, with the stored entry
            // unchanged.
            EXPECT_TRUE(Shown("new_fame_hall/choice"));
        }
        ASSERT_TRUE(system->LoadFame());
        Character* kept = system->GetFame("DAUGHTER", 2);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetLevel(), c.levelKept);
        // Counts by member alone, so a new entry added beside the old one, instead of replacing
        // it, would give 2.
        int count = 0;
        for (const auto& entry : system->GetFameList())
            count += entry->GetData() && entry->GetData()->GetID() == "DAUGHTER";
        EXPECT_EQ(count, 1);
    }
}

TEST_F(HallScenes, TheFinalAnswerSendsTheOneChosenMemberUpTheLastTower) {
    State()->CreateGame();
    GameData* run = GameState::getGame();
    run->NewGame();
    ASSERT_TRUE(Open(10));
    auto* buttons = dynamic_cast<FinalAnswer*>(game->Find("final_answer"));
    ASSERT_NE(buttons, nullptr);
    // With nobody marked there is nothing to confirm, so OK stays hidden until a panel is pushed.
    EXPECT_FALSE(buttons->GetButtonNode()->GetOkButton()->isVisible());
    PanelNode* panels = buttons->GetPanelNode();
    CharacterPanel* son = panels->FindPanel(run->FindFamily("SON"));
    CharacterPanel* wife = panels->FindPanel(run->FindFamily("WIFE"));
    ASSERT_TRUE(son && wife);
    buttons->PushCharacterPanel(wife);
    buttons->PushCharacterPanel(son);  // the mark moves
    EXPECT_EQ(panels->GetCheckedCount(), 1);
    EXPECT_TRUE(son->IsChecked());
    ASSERT_TRUE(buttons->GetButtonNode()->GetOkButton()->isVisible());
    Json::Value asked;
    // The parameters are copied and the scene number is added to the copy, so one value holds the
    // whole request after the call.
    State()->SetSceneSwitcher([&](int scene, const Json::Value& p) {
        asked = p;
        asked["SCENE"] = scene;
        return true;
    });
    // This only brings up the question; the request is made when that is answered with OK.
    buttons->PushButton(buttons->GetButtonNode()->GetOkButton());
    ASSERT_TRUE(game->Tap("final_answer/question/OK"));
    EXPECT_EQ(asked["SCENE"].asInt(), 7);
    EXPECT_EQ(asked["PAGE"].asInt(), 93);
    EXPECT_EQ(asked["NEXT_SCENE"].asInt(), 3);
    ASSERT_EQ(run->GetDungeonInfo().party.size(), 1u);
    // The party refers to the very member object held by the family, not to a copy.
    EXPECT_EQ(run->GetDungeonInfo().party[0], run->FindFamily("SON"));
    EXPECT_EQ(run->GetAsset("STAGE"), 6);
    EXPECT_EQ(run->GetAsset("LAST_FLOOR"), 1);
}

}  // namespace
