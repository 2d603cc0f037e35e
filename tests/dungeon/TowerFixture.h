#pragma once

// The real game booted headless with a run whose party stands in the tower: tests open a floor
// of a stage, find its parts by name and walk it through the tile buttons and the keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalog/GameSystem.h"
#include "dungeon/Dungeon.h"
#include "dungeon/grid/Unit.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "story/StoryLayer.h"
#include "support/GameHarness.h"
#include "town/layer/EventLayer.h"

namespace test {

struct Tower : ::testing::Test {
    std::unique_ptr<GameHarness> game;

    void Boot(const std::string& language = "ENG") {
        eng::Log::SetQuiet(true);
        GameHarness::Options o;
        o.language = language;
        game = std::make_unique<GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
        GameState::getInstance()->CreateGame();
        Run()->NewGame();
    }
    void TearDown() override {
        GameState::getInstance()->SetSceneSwitcher({});
        game.reset();
        eng::Log::SetQuiet(false);
    }
    static GameData* Run() { return GameState::getGame(); }
    // The members with these IDs go up the tower.
    void Party(const std::vector<std::string>& ids) {
        auto& party = Run()->GetDungeonInfo().party;
        party.clear();
        for (const auto& id : ids)
            if (Character* c = Run()->FindFamily(id)) party.push_back(c);
    }
    // Opens floor `floor` of stage `stage` with the random draws seeded.
    Dungeon* Open(int stage, int floor, unsigned seed = 1, bool dismissWarning = true) {
        Run()->SetAsset("STAGE", stage);
        Run()->SetAsset("LAST_FLOOR", floor);
        srand(seed);
        if (!GameState::getInstance()->NextScene(3)) return nullptr;
        if (!game->WaitForScene("3")) return nullptr;
        game->Frames(2);
        // The hero senses hidden traps and illusions (FEEL_TRAP) and says so first.
        if (dismissWarning && Floor() && Floor()->GetEventID() == "WARNING" && PromptShown()) Answer("OK");
        return Floor();
    }
    Dungeon* Floor() const { return dynamic_cast<Dungeon*>(game->Find("dungeon")); }
    std::string Cell(int x, int y) const {
        return "dungeon/tiles/tile_" + std::to_string(x) + "_" + std::to_string(y);
    }
    // Waits until the hero stands still in the given mode (a walk takes 0.2 s a cell).
    void Settle(Dungeon* d, int frames = 600) {
        for (int i = 0; i < frames && (d->IsMoving() || d->GetMode() == Dungeon::MODE_WALK); ++i) {
            // A prompt or a page holds the walk until it is answered.
            if (!d->IsMoving() && (d->IsEventShown() || d->IsStoryShown())) break;
            game->Frames(1);
        }
        game->Frames(2);
    }
    static void Key(eng::EventKeyboard::KeyCode code, bool pressed) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchKey(code, pressed);
    }
    static int Count(const std::vector<std::string>& list, const std::string& name) {
        int n = 0;
        for (const auto& s : list) n += s.find(name) != std::string::npos;
        return n;
    }
    static const std::vector<std::string>& Effects() {
        return eng::AudioEngine::getInstance()->getPlayedEffects();
    }

    // A fixed floor drawn as rows of characters, written as a map of its own and given a floor
    //   . floor  # wall  ~ water  S start  T stair  f fake stair  k key  L lock  b lock box
    //   D door  E enemy  3 slow enemy  t trap  w tornado  o pouch  x toilet  i sign  P portal
    //   R treasure  M monster wall  ? a tile no record names
    int FixedFloor(const std::vector<std::string>& rows, const std::string& objectText = "",
                   const std::string& stageExtra = "") {
        static const std::map<char, int> kUnits = {{'S', 3},  {'T', 31}, {'x', 32}, {'i', 33}, {'k', 34},
                                                   {'o', 35}, {'L', 38}, {'b', 39}, {'E', 40}, {'3', 42},
                                                   {'R', 47}, {'P', 48}, {'f', 51}, {'M', 52}, {'t', 59},
                                                   {'w', 60}, {'D', 70}, {'?', 99}};
        const int number = 300 + ++maps_;
        const std::string name = "test_floor" + std::to_string(number);
        const std::filesystem::path dir = std::filesystem::path(game->dataDir()) / "testmaps";
        std::filesystem::create_directories(dir / "map");
        std::filesystem::copy_file(std::string(HT_TEST_ASSET_DIR) + "/map/tiles.png", dir / "map/tiles.png",
                                   std::filesystem::copy_options::overwrite_existing);
        const int w = static_cast<int>(rows.front().size()), h = static_cast<int>(rows.size());
        std::string land, units;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const char c = rows[y][x];
                land += std::to_string(c == '#' ? 2 : c == '~' ? 10 : 1);
                auto u = kUnits.find(c);
                units += std::to_string(u == kUnits.end() ? 0 : u->second);
                const bool last = x == w - 1 && y == h - 1;
                land += last ? "" : ",";
                units += last ? "" : ",";
            }
        std::ofstream(dir / "map" / (name + ".tmx"))
            << "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"" << w
            << "\" height=\"" << h << "\" tilewidth=\"64\" tileheight=\"64\">\n"
            << " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"64\" tileheight=\"64\" tilecount=\"72\" "
               "columns=\"8\"><image source=\"tiles.png\" width=\"512\" height=\"576\"/></tileset>\n"
            << " <layer name=\"Land\" width=\"" << w << "\" height=\"" << h << "\"><data encoding=\"csv\">"
            << land << "</data></layer>\n"
            << " <layer name=\"Unit\" width=\"" << w << "\" height=\"" << h << "\"><data encoding=\"csv\">"
            << units << "</data></layer>\n"
            << objectText << "</map>\n";
        eng::FileUtils::getInstance()->addSearchPath(dir.string() + "/", true);
        const std::string stage =
            R"([{"STAGE": 8, "ENEMY": "JELLY", "ITEM": "ITEM0", "GOOD_ITEM": "ITEM1", "LEVEL": 0,)"
            R"( "UNIQUE_ITEM": "TRE0", "ESCAPE": "O", "JUMP": "O", "BGM": "BGM_TOWER")" +
            stageExtra + "}]";
        const std::string floor = R"([{"STAGE": 8, "FLOOR": ")" + std::to_string(number) + "~" +
                                  std::to_string(number) + R"(", "OBJECT": ")" + name +
                                  R"(", "WALL": "HEDGE", "LAND": "GRASS", "FOG": "", "RANDOM": ""}])";
        if (!stageExtra.empty())
            GameState::getSystem()->ReadDataFile("data/stage.json", stage.data(), stage.size());
        GameState::getSystem()->ReadDataFile("data/dungeon.json", floor.data(), floor.size());
        return number;
    }
    // A random floor record on stage 8 with the object list (the templates are the game's own).
    int RandomFloor(const std::string& objects) {
        const int number = 400 + ++maps_;
        const std::string floor = R"([{"STAGE": 8, "FLOOR": ")" + std::to_string(number) + "~" +
                                  std::to_string(number) + R"(", "OBJECT": ")" + objects +
                                  R"(", "WALL": "HEDGE", "LAND": "GRASS", "FOG": "", "RANDOM": "O"}])";
        GameState::getSystem()->ReadDataFile("data/dungeon.json", floor.data(), floor.size());
        return number;
    }
    // Answers the open prompt with the button ("OK", "YES", "NO"); false when it shows no such button.
    bool Answer(const std::string& key) {
        eng::Node* button = game->Find("dungeon/event/" + key);
        if (!PromptShown() || !button || !button->isVisible()) return false;
        game->Tap("dungeon/event/" + key);
        game->Frames(2);
        return true;
    }
    std::string PromptText() const { return Floor() ? Floor()->GetEventLayer()->GetDetail() : std::string(); }
    bool PromptShown() const {
        Dungeon* d = Floor();
        return d && d->IsEventShown();
    }
    // Reads the open story page to its end (the first answer of a choice); false when it is not over
    // within the taps allowed.
    bool FinishStory(int taps = 300) {
        Dungeon* d = Floor();
        for (int i = 0; i < taps && d && d->IsStoryShown(); ++i) {
            StoryLayer* story = d->GetStoryLayer();
            if (story->GetYesButton() && story->GetYesButton()->isVisible()) {
                game->Tap("dungeon/story/yes");
            } else if (story->GetSelectItem(0) && story->GetSelectItem(0)->isVisible()) {
                game->Tap("dungeon/story/select0");
            } else {
                Key(eng::EventKeyboard::KeyCode::KEY_ENTER, true);
                Key(eng::EventKeyboard::KeyCode::KEY_ENTER, false);
            }
            game->Frames(3);
        }
        game->Frames(2);
        return d && !d->IsStoryShown();
    }
    int Objects(const std::string& id) const {
        int n = 0;
        for (eng::Node* c : Floor()->GetObjectNode()->getChildren()) n += c->getName() == id;
        return n;
    }
    Unit* Object(const std::string& id) const {
        for (eng::Node* c : Floor()->GetObjectNode()->getChildren())
            if (c->getName() == id) return dynamic_cast<Unit*>(c);
        return nullptr;
    }
    void Walk(Dungeon* d, int x, int y) {
        ASSERT_TRUE(game->Tap(Cell(x, y))) << "no tile button " << x << "," << y;
        Settle(d);
    }

private:
    int maps_ = 0;
};

}  // namespace test
