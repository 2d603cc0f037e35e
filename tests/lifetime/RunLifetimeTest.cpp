#include <gtest/gtest.h>

#include <string>

#include "catalog/CharacterData.h"
#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "catalog/Handle.h"
#include "downtown/SellLayer.h"
#include "engine/render/Label.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Item.h"
#include "town/layer/CharacterDetailLayer.h"
#include "town/layer/CharacterPanel.h"
#include "ui/UiFixture.h"

namespace {

// A language change rebuilds the catalog and carries the run over through its save record, so
// every member, item and record the screens hold is replaced. Layers hold them in handles: after
// the change they read nothing where a raw pointer would read freed memory (the sanitizer build
// runs this test too), and looked up again they show the carried run in the new language.
class RunLifetime : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameState::getInstance()->CreateGame();
        GameState::getGame()->NewGame();
    }
    void TearDown() override {
        SetLanguage(GameSetting::LANGUAGE_ENGLISH);
        UiTest::TearDown();
    }
    static void SetLanguage(GameSetting::Language language) {
        if (GameSetting::getInstance()->GetLanguage() == language) return;
        GameSetting::getInstance()->SetLanguage(language);
        GameState::getInstance()->ReloadCatalog();
    }
    static Item* Give(const std::string& id) {
        GameData* game = GameState::getGame();
        ItemData* data = GameState::getSystem()->FindItemData(id);
        EXPECT_NE(data, nullptr) << id;
        game->GetItem(data, 1, true);
        return game->FindItem(data);
    }
};

TEST_F(RunLifetime, HandlesEmptyWhenTheirObjectGoes) {
    Handle<Character> none;
    EXPECT_EQ(none.get(), nullptr);
    Handle<Item> item = Give("WPN_SWORD2");
    ASSERT_NE(item.get(), nullptr);
    Handle<ItemData> kind = item->GetData();
    Handle<GameData> run = GameState::getGame();
    EXPECT_EQ(kind.get(), GameState::getSystem()->FindItemData("WPN_SWORD2"));
    // A copy is another object with its own liveness: the original's handles do not follow it.
    struct Piece : Trackable {};
    Piece original;
    Piece copy = original;
    EXPECT_NE(copy.Liveness().lock(), original.Liveness().lock());
    const auto before = copy.Liveness().lock();
    copy = original;
    EXPECT_EQ(copy.Liveness().lock(), before);
    GameState::getInstance()->CreateGame();
    EXPECT_EQ(item.get(), nullptr);
    EXPECT_EQ(run.get(), nullptr);
    EXPECT_NE(kind.get(), nullptr);  // the catalog stays while only the run is replaced
    GameState::getInstance()->ReloadCatalog();
    EXPECT_EQ(kind.get(), nullptr);
}

TEST_F(RunLifetime, ALanguageChangeWithARunLoadedLeavesNoLayerOnAFreedMember) {
    Character* hero = GameState::getGame()->GetFamily()[0].get();
    auto* panel = CharacterPanel::create(hero, CharacterPanel::TYPE_SKILL_LIST);
    auto* detail = CharacterDetailLayer::create();
    auto* sell = SellLayer::create([](const std::string&) {});
    ASSERT_TRUE(panel && detail && sell);
    detail->SetCharacter(hero);
    root_->addChild(panel);
    root_->addChild(detail);
    root_->addChild(sell);
    Give("WPN_SWORD2");
    sell->Refresh();
    sell->PushItem(0);
    ASSERT_NE(sell->GetSelected(), nullptr);
    const std::string englishName = panel->GetNameLabel()->getString();
    Step(2);

    SetLanguage(GameSetting::LANGUAGE_KOREAN);
    EXPECT_EQ(panel->GetCharacter(), nullptr);
    EXPECT_EQ(detail->GetCharacter(), nullptr);
    EXPECT_EQ(sell->GetSelected(), nullptr);
    panel->Refresh();
    detail->Refresh();
    sell->Refresh();
    EXPECT_EQ(sell->GetTotalCost(), 0);
    Step(2);

    // Looked up again in the carried run, the member shows in the new language.
    Character* carried = GameState::getGame()->GetFamily()[0].get();
    panel->Reset(carried);
    detail->SetCharacter(carried);
    EXPECT_EQ(panel->GetCharacter(), carried);
    EXPECT_NE(panel->GetNameLabel()->getString(), englishName);
    EXPECT_EQ(panel->GetNameLabel()->getString().rfind(carried->GetData()->GetName(), 0), 0u);
    Step(2);
}

}  // namespace
