/*
 * These tests run the game on its own data files: one saves a new run and loads it back, the other
 * starts a challenge. A ShippedData object on the test's stack points the global singletons at the
 * asset folder and a temporary writable folder, and its destructor undoes the hook and the search
 * paths even when a failed ASSERT leaves the test early. The game is then driven through
 * GameState, with CreateGame coming before GetGame, because each test works on the game that call
 * made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "engine/core/FileUtils.h"
#include "frame/core/GameState.h"
#include "state/GameData.h"
#include "support/TestPaths.h"

namespace {
// The game's own data files, in a fresh writable folder.
class ShippedData {
public:
    // The search paths are replaced before the language table is read and GameState is set up, so
    // both find the shipped files.
    explicit ShippedData(GameSetting::Language language) {
        auto* fu = eng::FileUtils::getInstance();
        // Kept for the destructor, since the search paths are global and other tests in the same
        // process rely on them.
        savedSearch_ = fu->getSearchPaths();
        fu->setSearchPaths({test::AssetDir()});
        fu->setWritablePath(writable_.path());
        GameSetting::getInstance()->ReadLanguageTable();
        GameSetting::getInstance()->SetLanguage(language);
        GameState::getInstance()->Init();
        GameState::getInstance()->SetSceneSwitcher(
            [this](int scene, const Json::Value&) { scenes.push_back(scene); });
    }
    // The switcher is cleared first because its lambda holds this object's address. Members are
    // destroyed after this body, so the temporary folder still exists while Release runs.
    ~ShippedData() {
        GameState::getInstance()->SetSceneSwitcher(nullptr);
        GameState::getInstance()->Release();
        eng::FileUtils::getInstance()->setSearchPaths(savedSearch_);
    }
    // A copy would restore the global state twice, and the switcher would still write to the first
    // object's scenes.
    ShippedData(const ShippedData&) = delete;
    ShippedData& operator=(const ShippedData&) = delete;

    std::vector<int> scenes;  // scene switches asked for

private:
    test::TempDir writable_;
    std::vector<std::string> savedSearch_;
};
}  // namespace

TEST(ShippedData, NewRunsSaveAndLoadWithoutLoss) {
    for (auto language : {GameSetting::LANGUAGE_KOREAN, GameSetting::LANGUAGE_ENGLISH}) {
        ShippedData data(language);
        GameState::getInstance()->CreateGame();
        GameData* game = GameState::getGame();
        game->NewGame();
        ASSERT_EQ(game->GetFamily().size(), 6u) << "the six family kinds";
        ASSERT_NE(game->GetMe(), nullptr);
        for (const auto& member : game->GetFamily()) {
            EXPECT_GT(member->GetHpMax(), 0) << member->GetData()->GetID();
            EXPECT_FALSE(member->GetData()->GetName().empty()) << member->GetData()->GetID();
        }
        // One of every item in the catalog goes in, so the later count covers the full table.
        for (const auto& [id, kind] : GameState::getSystem()->GetItemTable())
            game->GetItem(kind.get(), 1, false);
        game->SortItem();
        game->SetAsset("GOLD", 321);
        // NextDay moves the turn on by one: 29 becomes 30, which is the day asked about below and
        // the value expected after loading.
        game->SetAsset("TURN", 29);
        ASSERT_FALSE(game->GetItemList().empty());
        game->NextDay();  // saves slot 0
        if (GameState::getSystem()->IsEventDay(30)) {
            EXPECT_EQ(data.scenes, std::vector<int>{7});
        }
        // Taken as JSON values, so the comparison needs nothing from the first game once the
        // second is created.
        std::vector<Json::Value> family;
        for (const auto& member : game->GetFamily()) family.push_back(member->ToJsonData());
        const size_t items = game->GetItemList().size();

        GameState::getInstance()->CreateGame();
        GameData* loaded = GameState::getGame();
        ASSERT_TRUE(loaded->Load(0));
        ASSERT_EQ(loaded->GetFamily().size(), family.size());
        for (size_t i = 0; i < family.size(); ++i) EXPECT_EQ(loaded->GetFamily()[i]->ToJsonData(), family[i]);
        EXPECT_EQ(loaded->GetItemList().size(), items);
        EXPECT_EQ(loaded->GetAsset("GOLD"), 321);
        EXPECT_EQ(loaded->GetAsset("TURN"), 30);
        EXPECT_EQ(loaded->GetAsset("NATION"), 1);
    }
}

TEST(ShippedData, AChallengerStartsWithItsFinalSkill) {
    ShippedData data(GameSetting::LANGUAGE_KOREAN);
    CharacterData* devil = GameState::getSystem()->FindCharacterData("PLAYER_DEVIL");
    ASSERT_NE(devil, nullptr);
    GameState::getInstance()->CreateGame();
    GameData* game = GameState::getGame();
    game->NewChallenge(devil);
    ASSERT_NE(game->GetMe(), nullptr);
    EXPECT_EQ(game->GetAsset("LAST_FLOOR"), 1);
    EXPECT_EQ(game->GetAsset("GAME_MODE"), 1);
    // A character may have no final skill, and then neither the skill nor the bond of 5 is
    // checked.
    if (!devil->GetFinalSkill().empty()) {
        EXPECT_TRUE(game->GetMe()->HasSkill(devil->GetFinalSkill()));
        EXPECT_EQ(game->GetMe()->GetLove(), 5);
    }
    for (const char* id : {"ITEM0", "ITEM9", "FOOD0"}) {
        const Item* item = game->FindItem(GameState::getSystem()->FindItemData(id));
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->GetCount(), 5) << id;
    }
}
