#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/ItemData.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Label.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "support/GameHarness.h"

namespace test {

// A game booted to the title with a new story run, ready to open a festival scene. Scene
// requests made after Open() are recorded instead of switching.
struct FestivalFixture : ::testing::Test {
    struct Request {
        int scene = -1;
        Json::Value parameters;
    };
    std::unique_ptr<GameHarness> game;
    std::vector<Request> requests;

    void Boot(const std::string& language = "ENG", int width = 1136, int height = 852) {
        eng::Log::SetQuiet(true);
        GameHarness::Options o;
        o.language = language;
        o.width = width;
        o.height = height;
        game = std::make_unique<GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
        GameState::getInstance()->CreateGame();
        Run()->NewGame();
    }
    // Opens the scene for real, then records the requests it makes.
    void Open(int scene) {
        ASSERT_TRUE(GameState::getInstance()->NextScene(scene));
        ASSERT_TRUE(game->WaitForScene(std::to_string(scene)));
        game->Frames(1);
        GameState::getInstance()->SetSceneSwitcher([this](int s, const Json::Value& p) {
            requests.push_back({s, p});
        });
    }
    void TearDown() override {
        GameState::getInstance()->SetSceneSwitcher({});
        game.reset();
        eng::Log::SetQuiet(false);
    }
    static GameData* Run() { return GameState::getGame(); }
    void Key(eng::EventKeyboard::KeyCode code) {
        auto* d = eng::Director::getInstance()->getEventDispatcher();
        d->dispatchKey(code, true);
        d->dispatchKey(code, false);
        game->Frames(1);
    }
    bool Visible(const std::string& path) const {
        eng::Node* n = game->Find(path);
        if (!n) return false;
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    }
    // Every label's text below the node, one after another.
    static std::string AllText(const eng::Node* node) {
        std::string text;
        if (!node) return text;
        if (auto* label = dynamic_cast<const eng::Label*>(node)) text += label->getString();
        for (const eng::Node* child : node->getChildren()) text += AllText(child);
        return text;
    }
    std::string AllText(const std::string& path) const { return AllText(game->Find(path)); }
    int ItemCount(const std::string& id) const {
        int count = 0;
        for (const auto& item : Run()->GetItemList())
            if (item->GetData() && item->GetData()->GetID() == id) count += item->GetCount();
        return count;
    }
    // Where a screenshot goes when FESTIVAL_SHOTS names a folder (empty: none is taken).
    static std::string ShotPath(const std::string& name) {
        const char* dir = std::getenv("FESTIVAL_SHOTS");
        return dir && *dir ? std::string(dir) + "/" + name : std::string();
    }
    void Shot(const std::string& name) {
        const std::string path = ShotPath(name);
        if (!path.empty()) game->Shot(path);
    }
};

}  // namespace test
