#pragma once

// The real game booted headless with a run whose party stands in the tower: tests open a floor
// of a stage, find its parts by name and walk it through the tile buttons and the keys.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "catalog/GameSystem.h"
#include "dungeon/Dungeon.h"
#include "dungeon/grid/Unit.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "support/GameHarness.h"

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
    Dungeon* Open(int stage, int floor, unsigned seed = 1) {
        Run()->SetAsset("STAGE", stage);
        Run()->SetAsset("LAST_FLOOR", floor);
        srand(seed);
        if (!GameState::getInstance()->NextScene(3)) return nullptr;
        if (!game->WaitForScene("3")) return nullptr;
        game->Frames(2);
        return Floor();
    }
    Dungeon* Floor() const { return dynamic_cast<Dungeon*>(game->Find("dungeon")); }
    std::string Cell(int x, int y) const { return "dungeon/tiles/tile_" + std::to_string(x) + "_" + std::to_string(y); }
    // Waits until the hero stands still in the given mode (a walk takes 0.2 s a cell).
    void Settle(Dungeon* d, int frames = 600) {
        for (int i = 0; i < frames && (d->IsMoving() || d->GetMode() == Dungeon::MODE_WALK); ++i) game->Frames(1);
        game->Frames(2);
    }
    static void Key(eng::EventKeyboard::KeyCode code, bool pressed) {
        eng::Director::getInstance()->getEventDispatcher()->dispatchKey(code, pressed);
    }
};

}  // namespace test
