/*
 * Drives the title, staff, loading, save slot and system screens through a booted game and checks
 * what they show, which scene they ask for and what they leave on disk. Tests either let scenes
 * really change and wait for them, or install a scene switcher that records the request and keeps
 * the present screen in place. Save files are made by the game's own save, or written as raw bytes
 * where a damaged one is needed. The game state, the settings and the file helper are shared
 * instances, so a step can depend on the slot, run or language left by the one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/GameSetting.h"
#include "catalog/GameSystem.h"
#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/render/MenuItem.h"
#include "frame/FrontScenes.h"
#include "frame/core/GameState.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/file/SaveContainer.h"
#include "state/screen/SaveLoadLayer.h"
#include "support/GameHarness.h"
#include "system/SystemLayer.h"

namespace {
GameState* State() {
    return GameState::getInstance();
}
// A message box shows a text line by line; the first line is the first label under it.
std::string FirstLine(const std::string& text) {
    // Without a line break find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

// A game booted to the title.
struct Front : ::testing::Test {
    std::unique_ptr<test::GameHarness> game;
    // Returns void because gtest's ASSERT macros leave the function with a plain return. The log
    // stays quiet until TearDown switches it back.
    void Boot(const std::string& language = "ENG") {
        eng::Log::SetQuiet(true);
        test::GameHarness::Options o;
        o.language = language;
        game = std::make_unique<test::GameHarness>(o);
        ASSERT_TRUE(game->ok());
        ASSERT_TRUE(game->WaitForScene("0"));
        game->Frames(2);
    }
    void TearDown() override {
        // Cleared first: the switchers installed by the tests capture locals of the test body by
        // reference, and those are gone by now.
        State()->SetSceneSwitcher({});
        game.reset();
        eng::Log::SetQuiet(false);
    }
    // Joined without a separator, so dataDir() has to end with one.
    std::string Path(const std::string& file) const { return game->dataDir() + file; }
    // A run of the given mode saved into a slot through the game's own save.
    void SaveRun(int slot, int turn, bool challenge = false) {
        // Replaces the current run, and the new one stays current after the save. Tests rely on
        // this when they change the run and save it again.
        State()->CreateGame();
        GameData* run = GameState::getGame();
        if (challenge)
            run->NewChallenge(GameState::getSystem()->FindCharacterData("HERO"));
        else
            run->NewGame();
        // Set after the run has been started, so that the start cannot overwrite the turn.
        run->SetAsset("TURN", turn);
        ASSERT_TRUE(run->Save(slot));
    }
    // A hidden ancestor makes the node count as hidden, even if its own flag is set.
    bool Visible(const std::string& path) {
        eng::Node* n = game->Find(path);
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        // The loop also ends with n null when the path was not found, so a second lookup tells a
        // missing node from a visible one.
        return game->Find(path) != nullptr;
    }
};
}  // namespace

TEST_F(Front, TitleWithoutAChallengeSavePulsesAndStartsAtOnce) {
    Boot();
    EXPECT_FALSE(Visible("menu/continue"));
    ASSERT_NE(game->Find("menu/start"), nullptr);
    // The running action is the pulse on the start button; it is absent when a challenge can be
    // continued.
    EXPECT_GT(game->Find("menu/start")->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(game->Text("version"), "Ver2.12k");

    std::vector<int> requested;
    // With the switcher in place the title stays on screen and the tap just leaves its scene
    // number here.
    State()->SetSceneSwitcher([&](int scene, const Json::Value&) { requested.push_back(scene); });
    ASSERT_TRUE(game->Tap("menu/start"));
    EXPECT_EQ(requested, std::vector<int>{15});
}

TEST_F(Front, TitleWithAChallengeSaveContinuesAndWarnsBeforeANewStart) {
    Boot();
    // Slot 99 is the one the title looks at for a challenge to continue.
    SaveRun(99, 10, true);
    // The title on screen was built before the save existed, so it is opened again to pick it up.
    State()->NextScene(0);
    ASSERT_TRUE(game->WaitForScene("0"));
    game->Frames(2);
    EXPECT_TRUE(Visible("menu/continue"));
    EXPECT_EQ(game->Find("menu/start")->getNumberOfRunningActions(), 0u);

    std::vector<int> requested;
    State()->SetSceneSwitcher([&](int scene, const Json::Value&) { requested.push_back(scene); });
    // With a challenge at stake the tap asks first: no scene is requested until OK, and CANCEL
    // leaves the title as it was.
    ASSERT_TRUE(game->Tap("menu/start"));
    EXPECT_TRUE(requested.empty());
    ASSERT_NE(game->Find("start_warning"), nullptr);
    ASSERT_TRUE(game->Tap("start_warning/CANCEL"));
    EXPECT_TRUE(requested.empty());
    ASSERT_TRUE(game->Tap("menu/start"));
    ASSERT_TRUE(game->Tap("start_warning/OK"));
    EXPECT_EQ(requested, std::vector<int>{15});

    requested.clear();
    ASSERT_TRUE(game->Tap("menu/continue"));
    EXPECT_EQ(requested, std::vector<int>{4});
    // Continuing requests the loading scene and also selects the slot that scene will read.
    EXPECT_EQ(State()->GetSaveFilename(), "game99.sav");
}

TEST_F(Front, StaffBackTwiceSwitchesOnce) {
    Boot();
    ASSERT_TRUE(game->Tap("menu/staff"));
    ASSERT_TRUE(game->WaitForScene("1"));
    EXPECT_FALSE(game->Text("staff/list").empty());
    int switches = 0;
    // Just requests for the title are counted. The recorded switch leaves the staff screen
    // standing, so it receives all three ways back and must answer one of them.
    State()->SetSceneSwitcher([&](int scene, const Json::Value&) { switches += scene == 0; });
    game->Back();
    game->Back();
    ASSERT_TRUE(game->Tap("back"));
    EXPECT_EQ(switches, 1);
}

// The target scene depends on the mode and the turn: story runs at turns 12 and 180 lead to 6 and
// 10, a challenge at turn 3 to 14. A slot that cannot be read gives -1.
TEST_F(Front, LoadingGoesWhereTheRunStandsAndRefusesADamagedSlot) {
    Boot();
    struct Case {
        int turn;
        bool challenge;
        int scene;
    } cases[] = {{12, false, 6}, {180, false, 10}, {3, true, 14}};
    for (const auto& c : cases) {
        // The cases overwrite the same slot, so the slot has to be read anew for each of them.
        SaveRun(2, c.turn, c.challenge);
        State()->SetSaveSlot(2);
        EXPECT_EQ(LoadingScene::LoadCurrentSlot(), c.scene) << c.turn;
    }
    eng::FileUtils::getInstance()->writeFileSynced(Path("game3.sav"), std::string("TAMBERIS\x01junk"));
    State()->SetSaveSlot(3);
    EXPECT_EQ(LoadingScene::LoadCurrentSlot(), -1);

    // The same damaged slot 3 is still selected, now loaded by the real scene, which reports the
    // failure and returns to the title when the box is closed.
    State()->NextScene(4);
    ASSERT_TRUE(game->WaitForScene("4"));
    game->Frames(3);
    ASSERT_NE(game->Find("load_failed"), nullptr);
    ASSERT_TRUE(game->Tap("load_failed/CLOSE"));
    EXPECT_TRUE(game->WaitForScene("0"));
}

TEST_F(Front, SaveScreenModes) {
    Boot();
    SaveRun(4, 40);  // the run being saved stays the current one
    auto* layer = SaveLoadLayer::create(SaveLoadLayer::MODE_SAVE);
    ASSERT_NE(layer, nullptr);
    layer->setName("saves");
    // Added by hand to the running scene, with a high order so that it lies above the title.
    game->Running()->addChild(layer, 5000);
    game->Frames(1);
    EXPECT_EQ(game->Find("saves/slots/menu/slot0"), nullptr)
        << "the automatic save is not offered for saving";

    // An empty slot is written at once (after the wait text's frame).
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot1"));
    game->Frames(2);
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(Path("game1.sav")));
    // No temporary file may remain beside the finished save.
    EXPECT_FALSE(eng::FileUtils::getInstance()->isFileExist(Path("tmp.sav")));

    // A filled one only after "OK".
    const std::string before = eng::FileUtils::getInstance()->getStringFromFile(Path("game4.sav"));
    // Changes the run so that a real overwrite shows up as different bytes; after CANCEL the file
    // must still equal the old copy.
    GameState::getGame()->SetAsset("TURN", 77);
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot4"));
    ASSERT_NE(game->Find("saves/question"), nullptr);
    ASSERT_TRUE(game->Tap("saves/question/CANCEL"));
    game->Frames(2);
    EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile(Path("game4.sav")), before);
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot4"));
    ASSERT_TRUE(game->Tap("saves/question/OK"));
    game->Frames(2);
    EXPECT_NE(eng::FileUtils::getInstance()->getStringFromFile(Path("game4.sav")), before);

    // Load mode shows the automatic save, dims empty slots and marks a damaged one.
    eng::FileUtils::getInstance()->writeFileSynced(Path("game5.sav"), std::string("garbage"));
    // The same layer is rebuilt in another mode, so it has to pick up the damaged file written
    // just before.
    layer->Refresh(SaveLoadLayer::MODE_LOAD);
    game->Frames(1);
    EXPECT_NE(game->Find("saves/slots/menu/slot0"), nullptr);
    // rfind with position 0 tests for a prefix: the slot's text begins with the automatic save's
    // label.
    EXPECT_EQ(game->Text("saves/slots/slot0/text").rfind(State()->GetSystemString("AUTO_SAVE"), 0), 0u);
    EXPECT_EQ(game->Text("saves/slots/slot5/text"), State()->GetSystemString("SAVE_FILE_BROKEN"));
    EXPECT_FALSE(static_cast<eng::MenuItem*>(game->Find("saves/slots/menu/slot5"))->isEnabled());
    EXPECT_FALSE(static_cast<eng::MenuItem*>(game->Find("saves/slots/menu/slot2"))->isEnabled());
    // Slot 4 was the last one tapped, yet slot 5 is selected after the refresh. Code that saves or
    // loads after listing the slots must select its own slot first.
    EXPECT_EQ(State()->GetSaveFilename(), "game5.sav");
}

TEST_F(Front, SlotTextsAndLevels) {
    Boot();
    Json::Value info;
    info["NATION"] = 6;
    info["DAY"] = 4;
    info["DATE"] = "2026/12/23";
    info["TIME"] = "04:05:06";
    // With nation 6 the day is left out of the text; with nation 2 it follows the name.
    EXPECT_EQ(SaveLoadLayer::SlotText(2, info),
              State()->GetSystemString("NATION6_NAME") + "\n2026/12/23\n04:05:06");
    info["NATION"] = 2;
    std::string day = State()->GetSystemString("INFO_DAY");
    // 3 is the length of "{N}". The placeholder must be in the string, as replace throws when find
    // gives npos.
    day.replace(day.find("{N}"), 3, "4");
    EXPECT_EQ(SaveLoadLayer::SlotText(2, info),
              State()->GetSystemString("NATION2_NAME") + " " + day + "\n2026/12/23\n04:05:06");
    Json::Value partial;
    partial["DATE"] = "2026/1/2";
    // Missing fields leave no blank lines or stray spaces behind.
    EXPECT_EQ(SaveLoadLayer::SlotText(1, partial), "2026/1/2");

    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. The day, month
    // and time are padded to two digits in the name.
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 3, t.tm_hour = 4, t.tm_min = 5, t.tm_sec = 6;
    EXPECT_EQ(SaveLoadLayer::ExportName("game3.sav", t), "game3_20261203-040506.sav");

    // A challenge save shows its one member's level and 0 under the five others.
    SaveRun(1, 5, true);
    GameState::getGame()->GetFamily().front()->SetLevel(12);
    // Saved again because SaveRun wrote the file before the level was raised, and the screen has
    // to show 12.
    ASSERT_TRUE(GameState::getGame()->Save(1));
    auto* layer = SaveLoadLayer::create(SaveLoadLayer::MODE_LOAD);
    layer->setName("saves");
    game->Running()->addChild(layer, 5000);
    game->Frames(1);
    EXPECT_EQ(game->Text("saves/slots/slot1/lv_HERO"), "Lv12");
    EXPECT_EQ(game->Text("saves/slots/slot1/lv_SON"), "Lv0");
}

TEST_F(Front, VolumeBars) {
    Boot();
    // Set before the menu opens, so that bar 3 is the one at the current level.
    GameSetting::getInstance()->musicVolume = 3;
    ASSERT_TRUE(game->Tap("menu/system"));
    auto* system = dynamic_cast<SystemLayer*>(game->Find("system_menu"));
    ASSERT_NE(system, nullptr);
    ASSERT_TRUE(system->isVisible());
    system->RefreshVolume("MUSIC");
    game->Frames(1);
    auto* bar3 = game->Find("system_menu/music/menu/bar3");
    ASSERT_NE(bar3, nullptr) << "the bar at the level carries no action and keeps its name";
    // The tap finds the bar but must leave the volume alone, since the current bar has no action.
    ASSERT_TRUE(game->Tap("system_menu/music/menu/bar3"));
    EXPECT_EQ(GameSetting::getInstance()->musicVolume, 3);
    auto* row = game->Find("system_menu/music/menu");
    // Entries that can be pressed share the name "MUSIC", while the current one keeps its own.
    // Mute and ten bars make eleven entries, less the current one is ten.
    int pressable = 0;
    for (auto* child : row->getChildren())
        if (child->getName() == "MUSIC") ++pressable;
    EXPECT_EQ(pressable, 10) << "mute and nine bars";

    // The shared name resolves to the first match in the row. Once the volume is 0, mute is the
    // current entry and goes by its own name.
    ASSERT_TRUE(game->Tap("system_menu/music/menu/MUSIC"));  // the mute button comes first
    EXPECT_EQ(GameSetting::getInstance()->musicVolume, 0);
    ASSERT_NE(game->Find("system_menu/music/menu/mute"), nullptr);
    ASSERT_TRUE(game->Tap("system_menu/music/menu/mute"));
    EXPECT_EQ(GameSetting::getInstance()->musicVolume, 0);

    ASSERT_TRUE(game->Tap("system_menu/close"));
    game->Frames(1);
    // Closing hides the layer and keeps it in the tree, so the pointer can still be used. It also
    // writes the settings file.
    EXPECT_FALSE(system->isVisible());
    EXPECT_TRUE(eng::FileUtils::getInstance()->isFileExist(Path("setting.json")));
}

TEST_F(Front, LanguageRoundTrip) {
    Boot("ENG");
    const std::string english = State()->GetSystemString("TITLE_START_LITE");
    ASSERT_TRUE(game->Tap("menu/system"));
    // Twice (there and back) changes nothing.
    ASSERT_TRUE(game->Tap("system_menu/language/menu/lang0"));
    ASSERT_TRUE(game->Tap("system_menu/language/menu/lang1"));
    ASSERT_TRUE(game->Tap("system_menu/close"));
    game->Frames(3);
    EXPECT_EQ(game->SceneId(), "0");
    EXPECT_EQ(State()->GetSystemString("TITLE_START_LITE"), english);

    ASSERT_TRUE(game->Tap("menu/system"));
    ASSERT_TRUE(game->Tap("system_menu/language/menu/lang0"));
    ASSERT_TRUE(game->Tap("system_menu/close"));
    // This time the language did change, so the title's button has to show the text of the new
    // catalog.
    EXPECT_TRUE(game->WaitForScene("0"));
    game->Frames(2);
    EXPECT_EQ(GameSetting::GetLanguageID(), "KOR");
    EXPECT_NE(State()->GetSystemString("TITLE_START_LITE"), english);
    EXPECT_EQ(game->Text("menu/start"), State()->GetSystemString("TITLE_START_LITE"));
}

TEST_F(Front, DeleteExportAndImportThroughTheSlotScreen) {
    Boot();
    auto* fu = eng::FileUtils::getInstance();
    SaveRun(2, 20);
    auto* layer = SaveLoadLayer::create(SaveLoadLayer::MODE_DELETE);
    layer->setName("saves");
    game->Running()->addChild(layer, 5000);
    game->Frames(1);
    // Deleting asks first, and the file must outlive CANCEL.
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot2"));
    ASSERT_TRUE(game->Tap("saves/question/CANCEL"));
    EXPECT_TRUE(fu->isFileExist(Path("game2.sav")));
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot2"));
    ASSERT_TRUE(game->Tap("saves/question/OK"));
    EXPECT_FALSE(fu->isFileExist(Path("game2.sav")));

    // Export: the slot's file lands in export/ under its name and the day; the end is announced.
    SaveRun(3, 30);
    layer->Refresh(SaveLoadLayer::MODE_EXPORT);
    game->Frames(1);
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot3"));
    game->Frames(2);
    auto exported = fu->listFiles(Path("export/"));
    ASSERT_EQ(exported.size(), 1u);
    // The rest of the name depends on the time of the export, so just the beginning is compared.
    EXPECT_EQ(exported[0].rfind("game3_", 0), 0u);
    EXPECT_EQ(fu->getStringFromFile(Path("export/") + exported[0]), fu->getStringFromFile(Path("game3.sav")));
    // The player hears where the file went.
    EXPECT_EQ(game->Text("saves/warning/message"), FirstLine(State()->GetSystemString("EXPORT_END")));
    ASSERT_TRUE(game->Tap("saves/warning/CLOSE"));

    // Import: a file that is no save is refused before the slot is touched; a save replaces it.
    fu->createDirectory(Path("import"));
    fu->writeFileSynced(Path("import/junk.sav"), std::string("not a save"));
    fu->writeFileSynced(Path("import/good.sav"), fu->getStringFromFile(Path("game3.sav")));
    // Slot 4 holds turn 44 and the import comes from a run at turn 30, so a replaced file cannot
    // be mistaken for the old one.
    SaveRun(4, 44);
    const std::string before = fu->getStringFromFile(Path("game4.sav"));
    layer->Refresh(SaveLoadLayer::MODE_IMPORT);
    game->Frames(1);
    // The import reads the file named here, which the system menu's picker normally sets. It must
    // be chosen before the slot is confirmed.
    State()->SetBackupFIlename("junk.sav");
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot4"));
    ASSERT_TRUE(game->Tap("saves/question/OK"));
    game->Frames(2);
    // A refused import leaves the slot byte for byte as it was.
    EXPECT_EQ(fu->getStringFromFile(Path("game4.sav")), before);
    EXPECT_EQ(game->Text("saves/warning/message"), FirstLine(State()->GetSystemString("IMPORT_FAILED")));
    ASSERT_TRUE(game->Tap("saves/warning/CLOSE"));
    State()->SetBackupFIlename("good.sav");
    ASSERT_TRUE(game->Tap("saves/slots/menu/slot4"));
    ASSERT_TRUE(game->Tap("saves/question/OK"));
    game->Frames(2);
    EXPECT_EQ(fu->getStringFromFile(Path("game4.sav")), fu->getStringFromFile(Path("game3.sav")));
    EXPECT_EQ(game->Text("saves/warning/message"), FirstLine(State()->GetSystemString("IMPORT_END")));
}

TEST_F(Front, SystemMenuImportListAndChallengeDeletion) {
    Boot();
    auto* fu = eng::FileUtils::getInstance();
    SaveRun(99, 3, true);
    ASSERT_TRUE(game->Tap("menu/system"));
    game->Frames(1);
    ASSERT_TRUE(Visible("system_menu/menu/delete_challenge"));
    ASSERT_TRUE(game->Tap("system_menu/menu/delete_challenge"));
    ASSERT_TRUE(game->Tap("system_menu/question/OK"));
    EXPECT_FALSE(fu->isFileExist(Path("game99.sav")));
    // The delete entry goes away along with the save it was for.
    EXPECT_FALSE(Visible("system_menu/menu/delete_challenge"));

    // No importable file: the warning; with one: the picker, then the slot screen in import mode.
    ASSERT_TRUE(game->Tap("system_menu/menu/import"));
    game->Seconds(0.2f);
    EXPECT_EQ(game->Text("system_menu/warning/message"), State()->GetSystemString("NO_IMPORT_FILE"));
    ASSERT_TRUE(game->Tap("system_menu/warning/CLOSE"));
    fu->createDirectory(Path("import"));
    // Listing goes by the file name, not the content: "x" is no save, yet the .sav file is offered
    // and the .txt file is not. The space in the name must survive.
    fu->writeFileSynced(Path("import/old family.sav"), std::string("x"));
    fu->writeFileSynced(Path("import/readme.txt"), std::string("x"));
    auto* system = dynamic_cast<SystemLayer*>(game->Find("system_menu"));
    system->GetImportFile(nullptr);
    game->Seconds(0.2f);
    EXPECT_EQ(system->GetImportList(), std::vector<std::string>{"old family.sav"});
    // file0 is the first entry of the import list. Picking it stores the name for the import and
    // opens the slot screen.
    ASSERT_TRUE(game->Tap("system_menu/import_picker/file0"));
    auto* screen = dynamic_cast<SaveLoadLayer*>(game->Find("system_menu/import_screen"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetMode(), SaveLoadLayer::MODE_IMPORT);
    EXPECT_EQ(State()->GetBackupFIlename(), "old family.sav");

    ASSERT_TRUE(game->Tap("system_menu/close"));
    game->Frames(1);
    EXPECT_FALSE(Visible("menu/continue")) << "closing the menu refreshes the continue button";
}

TEST_F(Front, ALanguageChangeCarriesTheRunIntoTheNewCatalog) {
    Boot("ENG");
    SaveRun(2, 33);
    GameData* before = GameState::getGame();
    // Gold and the number of members are copied out now, because the run may be a different object
    // after the reload and the old pointer must not be read then.
    const int gold = before->GetAsset("GOLD");
    const size_t members = before->GetFamily().size();
    GameSetting::getInstance()->SetLanguage(GameSetting::LANGUAGE_KOREAN);
    State()->ReloadCatalog();
    GameData* after = GameState::getGame();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetAsset("TURN"), 33);
    EXPECT_EQ(after->GetAsset("GOLD"), gold);
    ASSERT_EQ(after->GetFamily().size(), members);
    for (const auto& member : after->GetFamily()) {
        ASSERT_NE(member->GetData(), nullptr);
        // Compares addresses, not IDs: a member still pointing into the old catalog would have the
        // right ID and fail here.
        EXPECT_EQ(member->GetData(), GameState::getSystem()->FindCharacterData(member->GetData()->GetID()));
    }
    // The setting is shared, so it is put back to English.
    GameSetting::getInstance()->SetLanguage(GameSetting::LANGUAGE_ENGLISH);
}

TEST_F(Front, AScreenThatCannotBeMadeYetLeadsBackToTheTitle) {
    Boot();
    // The final answer is not open yet: the move scene says so and closing it returns to the title.
    Json::Value params(Json::objectValue);
    // The move scene is given 10 as the scene to go on to.
    params["NEXT_SCENE"] = 10;
    ASSERT_TRUE(State()->NextScene(5, params));
    ASSERT_TRUE(game->WaitForScene("5"));
    game->Frames(3);
    const std::string shown = game->Text("unavailable/message");
    // An empty text is a prefix of everything, so it has to be ruled out before the comparison
    // below.
    ASSERT_FALSE(shown.empty());
    // The label holds the beginning of the message, so the full string is checked to start with
    // it.
    EXPECT_EQ(State()->GetSystemString("SCENE_UNAVAILABLE").rfind(shown, 0), 0u) << shown;
    ASSERT_TRUE(game->Tap("unavailable/CLOSE"));
    EXPECT_TRUE(game->WaitForScene("0"));
}
