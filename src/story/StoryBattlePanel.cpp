/*
 * Supplies the two hooks through which the story layer uses the battle panel without knowing its
 * type: one builds the panel and turns its result string into an engine string for the layer, the
 * other sets up the fighters.
 */
#include "story/StoryBattlePanel.h"

#include "dungeon/battle/BattleLayer.h"
#include "engine/core/String.h"

StoryLayer::BattlePanelHooks BattlePanelHooksForStories() {
    StoryLayer::BattlePanelHooks hooks;
    hooks.create = [](const std::function<void(eng::Ref*)>& close) -> eng::Node* {
        BattleLayer* panel = BattleLayer::create();
        if (!panel) return nullptr;
        panel->setName("battle");
        panel->SetCallBack([close](const std::string& result) {
            if (close) close(eng::String::create(result));
        });
        return panel;
    };
    hooks.start = [](eng::Node* node, Character* enemy, Character* fighter) {
        // The hook is handed a plain node, so the panel type is recovered and checked here.
        auto* panel = dynamic_cast<BattleLayer*>(node);
        if (!panel) return;
        // A story battle lends no tower party: the page names the fighter.
        panel->SetDungeon(nullptr);
        panel->SetEnemy(enemy);
        panel->ShowEnemy();
        panel->SelectHero(fighter);
    };
    return hooks;
}
