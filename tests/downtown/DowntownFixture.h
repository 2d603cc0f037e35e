/*
 * Boots a headless game for each test and offers short helpers to open, tap and read its screens.
 * Boot has to succeed first, since it sets the harness and the run that the helpers use, and it
 * may be called again to change the language.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "support/GameHarness.h"

namespace downtowntest {

// The real game booted headless, a new story run, and an empty scene in which a test opens the
// downtown screens it looks at.
class DowntownTest : public ::testing::Test {
protected:
    void SetUp() override { Boot("ENG"); }
    void TearDown() override {
        // GameState is a singleton that outlives the test, so its switcher is cleared rather than
        // left for the next one.
        GameState::getInstance()->SetSceneSwitcher({});
        game_.reset();
        eng::Log::SetQuiet(false);
    }

    void Boot(const std::string& language) {
        // Without this the new harness would be constructed before the assignment destroys the old
        // one.
        game_.reset();
        eng::Log::SetQuiet(true);
        test::GameHarness::Options o;
        o.language = language;
        game_ = std::make_unique<test::GameHarness>(o);
        ASSERT_TRUE(game_->ok());
        ASSERT_TRUE(game_->WaitForScene("0"));
        GameState::getInstance()->CreateGame();
        run_ = GameState::getGame();
        run_->NewGame();
        eng::Director::getInstance()->replaceScene(eng::Scene::create());
        game_->Frames(2);
    }

    // Adds the layer to the running scene under the name.
    template <typename T>
    T* Open(T* layer, const std::string& name) {
        // ASSERT needs a void function, so failure is reported here and null returned.
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer->setName(name);
        game_->Running()->addChild(layer, 10);
        game_->Frames(1);
        return layer;
    }

    ItemData* Kind(const std::string& id) const { return GameState::getSystem()->FindItemData(id); }
    int Gold() const { return run_->GetAsset("GOLD"); }
    // Gives 0 when nothing is found. For a weapon the count holds the upgrade level plus one, not
    // the number of pieces.
    int Owned(const std::string& id) const {
        const Item* item = run_->FindItem(Kind(id));
        return item ? item->GetCount() : 0;
    }
    // Visible with all its ancestors.
    bool Shown(const std::string& path) const {
        eng::Node* node = game_->Find(path);
        if (!node) return false;
        for (; node; node = node->getParent())
            if (!node->isVisible()) return false;
        return true;
    }
    bool Tap(const std::string& path) {
        const bool tapped = game_->Tap(path);
        game_->Frames(1);
        return tapped;
    }

    std::unique_ptr<test::GameHarness> game_;
    // Not owned; goes stale when another game is created.
    GameData* run_ = nullptr;
};

}  // namespace downtowntest
