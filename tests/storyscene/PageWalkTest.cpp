#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/GameSystem.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/String.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "story/StoryBattlePanel.h"
#include "story/StoryLayer.h"
#include "support/GameHarness.h"
#include "ui/MessageBoxBase.h"

namespace {

// Every shipped page, in both languages, read to its end by a player who always takes the first
// answer, while a stand-in battle panel wins every fight at once. Nothing a page names may be
// missing: any log line while a page plays fails it.
class PageWalkTest : public ::testing::TestWithParam<const char*> {};

// The town's main menu as the tutorial pages point at it.
eng::Node* TutorialMenu() {
    eng::Node* menu = eng::Node::create();
    const char* names[] = {"REST",  "TRAINING", "STUDY",  "ALBA", "TOWN",
                           "TOWER", "FESTIVAL", "STATUS", "ITEM", "SYSTEM"};
    float x = 100.0f;
    for (const char* name : names) {
        eng::Node* button = eng::Node::create();
        button->setName(name);
        button->setPosition(x, 100.0f);
        x += 90.0f;
        menu->addChild(button);
    }
    return menu;
}

TEST_P(PageWalkTest, EveryPagePlaysToItsEndWithNothingMissing) {
    test::GameHarness::Options options;
    options.language = GetParam();
    test::GameHarness harness(options);
    ASSERT_TRUE(harness.ok());
    ASSERT_TRUE(harness.WaitForScene("0"));
    GameState* state = GameState::getInstance();
    // What the story scene and the town load for their pages.
    for (const char* key : {"FX_PLIST", "STORY_PLIST", "TOWN_PLIST"})
        state->LoadSpriteFrame(state->GetResourcePath(key).c_str());

    std::function<void(eng::Ref*)> close;
    StoryLayer::BattlePanelHooks hooks;
    hooks.create = [&](const std::function<void(eng::Ref*)>& c) {
        close = c;
        return eng::Node::create();
    };
    hooks.start = [&](eng::Node* panel, Character*, Character*) {
        panel->runAction(eng::Sequence::create(
            eng::DelayTime::create(0.0f), eng::CallFunc::create([&] { close(eng::String::create("win")); }),
            nullptr));
    };
    StoryLayer::SetBattlePanelHooks(hooks);
    StoryLayer* layer = StoryLayer::create();
    StoryLayer::SetBattlePanelHooks(BattlePanelHooksForStories());
    ASSERT_NE(layer, nullptr);
    harness.Running()->addChild(layer, 100);
    // Nothing needs drawing: the walk reads the layer's state.
    harness.Running()->setVisible(false);
    eng::Node* menu = TutorialMenu();
    harness.Running()->addChild(menu);
    layer->SetTutorialNode(menu);
    int ends = 0;
    layer->SetEndCallback([&] { ++ends; });

    const auto& pages = GameState::getSystem()->GetStoryTable();
    ASSERT_GT(pages.size(), 100u);
    for (const auto& entry : pages) {
        const int page = entry.first;
        SCOPED_TRACE(page);
        state->CreateGame();
        GameState::getGame()->NewGame();
        eng::LogCapture log;
        const int before = ends;
        layer->Goto(page);
        int steps = 0;
        for (; steps < 4000 && ends == before; ++steps) {
            if (auto* box = dynamic_cast<MessageBoxBase*>(layer->getChildByName("story_box"))) {
                box->PusButton(box->GetMenu()->getChildByTag(0));
            } else if (layer->GetYesButton()->isVisible()) {
                layer->PushYes(nullptr);
            } else if (layer->GetSelectItem(0)->isVisible()) {
                layer->PushSelect(layer->GetSelectItem(0));
            } else if (layer->IsWaitingForTap()) {
                layer->PushNext(nullptr);
                layer->PushNext(nullptr);
                continue;
            }
            harness.Frames(1);
        }
        EXPECT_EQ(ends, before + 1) << "page " << page << " did not end";
        for (const std::string& line : log.lines()) ADD_FAILURE() << "page " << page << ": " << line;
    }
    layer->SetTutorialNode(nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, PageWalkTest, ::testing::Values("KOR", "ENG"));

}  // namespace
