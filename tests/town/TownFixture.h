#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/GameSystem.h"
#include "catalog/SkillData.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Label.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "support/GameHarness.h"
#include "town/Town.h"
#include "ui/ButtonNode.h"

namespace towntest {

inline GameState* State() {
    return GameState::getInstance();
}

// The real game booted headless to the title, with a new family whose tutorial was seen.
struct TownTest : ::testing::Test {
    std::unique_ptr<test::GameHarness> game;
    GameData* run = nullptr;

    void Boot(const std::string& language = "ENG") {
        eng::Log::SetQuiet(true);
        test::GameHarness::Options o;
        o.language = language;
        game = std::make_unique<test::GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
        // No moods and no town events unless a test asks for them: every draw is 1.
        Town::SetDrawFunction([] { return 1; });
        State()->CreateGame();
        run = GameState::getGame();
        run->NewGame();
        run->TutorialDone(1);
    }
    void TearDown() override {
        Town::SetDrawFunction({});
        State()->SetSceneSwitcher({});
        game.reset();
        eng::Log::SetQuiet(false);
    }
    // Opens the town on the run as it stands.
    Town* Open() {
        EXPECT_TRUE(State()->NextScene(6));
        EXPECT_TRUE(game->WaitForScene("6"));
        game->Frames(2);
        return dynamic_cast<Town*>(game->Find("town"));
    }
    Character* Member(const char* id) const { return run->FindFamily(id); }
    static Skill* SkillOf(Character* member, const char* id) { return member->GetSkill(id); }
    bool Visible(const std::string& path) const {
        eng::Node* n = game->Find(path);
        if (!n) return false;
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    }
    std::string Balloon() const { return game->Text("town/balloon/balloon/text"); }
    // Which strip buttons show: "ok cancel", "cancel", "close" or "".
    std::string Strip(Town* town) const {
        if (!Visible("town/strip")) return "";
        ButtonNode* strip = town->GetButtonNode();
        std::string shown;
        for (auto* b : {strip->GetOkButton(), strip->GetCancelButton(), strip->GetCloseButton()})
            if (b && b->isVisible()) shown += std::string(shown.empty() ? "" : " ") + b->getName();
        return shown;
    }
    void Press(const std::string& name) { ASSERT_TRUE(game->Tap("town/strip/menu/" + name)) << name; }
    void Command(const std::string& name) { ASSERT_TRUE(game->Tap("town/main/menu/" + name)) << name; }
    // A family panel by member (a touch on the card's cover item).
    void TapMember(Character* member) {
        ASSERT_TRUE(game->Tap("town/panels/family/" + member->GetData()->GetID()))
            << member->GetData()->GetID();
    }
    bool StoryShown() const { return Visible("town/story"); }
    // One step of a story page the way a player reads it: a battle fought, boxes closed, questions
    // answered with `answer` ("yes" or "no"), choices by their first entry, lines tapped on.
    void StoryStep(const std::string& answer, const std::string& layer = "town/story") {
        if (Visible(layer + "/battle/menu/fight")) {
            game->Tap(layer + "/battle/menu/fight");  // a story's battle: the first fighter
        } else if (game->Find(layer + "/story_box")) {
            game->Tap(layer + "/story_box/CLOSE");
        } else if (Visible(layer + "/story_menu/yes")) {
            game->Tap(layer + "/story_menu/" + answer);
        } else if (Visible(layer + "/story_menu/select0")) {
            game->Tap(layer + "/story_menu/select0");
        } else if (Visible(layer + "/story_menu/continue")) {
            game->Tap(layer + "/story_menu/continue");
        }
    }
    // Reads a story scene (scene 7) through until another scene runs.
    bool ReadStoryScene(int maxFrames = 6000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (game->SceneId() != "7" && game->SceneId() != "5") return true;
            if (game->SceneId() == "7") StoryStep("no", "story");
            game->Frames(1);
        }
        return false;
    }
    // Reads the story layer's pages to their end; false when it is still up after the frames.
    bool ReadStory(const std::string& answer = "no", int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!StoryShown()) return true;
            StoryStep(answer);
            game->Frames(1);
        }
        return !StoryShown();
    }
    // Plays on until the town is back in its main menu (or the frames run out), reading any story
    // on the way and closing the result box.
    bool UntilMain(Town* town, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (game->SceneId() != "6") return false;
            const bool box = town->getChildByTag(Town::MESSAGE_BOX_TAG) != nullptr;
            if (town->GetMode() == Town::MODE_MAIN && !box && !StoryShown()) return true;
            if (StoryShown())
                StoryStep("no");
            else if (box)
                game->Tap("town/result/CLOSE");
            game->Frames(1);
        }
        return false;
    }
};

}  // namespace towntest
