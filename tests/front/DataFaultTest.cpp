// A data file the game cannot run without, missing or damaged: said once, on screen in both
// languages and in the log, and the game ends when the player presses the button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "frame/LogoScene.h"
#include "frame/core/GameState.h"
#include "state/file/JsonFile.h"
#include "support/GameHarness.h"
#include "support/TestPaths.h"

namespace {
// A folder searched before the real assets, holding the broken file.
struct Overlay {
    test::TempDir dir;
    std::vector<std::string> saved = eng::FileUtils::getInstance()->getSearchPaths();
    explicit Overlay(const std::string& file, const std::string& text) {
        std::filesystem::create_directories(dir.path() + "data");
        std::ofstream(dir.path() + file, std::ios::binary) << text;
        eng::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }
    ~Overlay() { eng::FileUtils::getInstance()->setSearchPaths(saved); }
};
}  // namespace

TEST(DataFault, EachRequiredFileIsCheckedForWhatTheGameNeeds) {
    eng::Log::SetQuiet(true);
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    LogoScene::DataFault fault;
    EXPECT_FALSE(LogoScene::FindDataFault(fault)) << fault.file << " " << fault.reason;
    struct Case {
        const char* file;
        const char* text;
        const char* reason;
    } cases[] = {
        {"data/resource.json", "", "missing"},
        {"data/resource.json", "[{\"ID\": \"BOX\",", "not valid JSON"},
        {"data/sound.json", "{\"ID\": 1}", "not a list of records"},
        {"data/system.json", "[]", "not a list of records"},
        {"data/text_asset.json", "\xEF\xBB\xBF nonsense", "not valid JSON"},
    };
    for (const auto& c : cases) {
        Overlay overlay(c.file, c.text);
        ASSERT_TRUE(LogoScene::FindDataFault(fault)) << c.file;
        EXPECT_EQ(fault.file, c.file);
        EXPECT_EQ(fault.reason, c.reason) << c.file;
    }
    const std::string message = LogoScene::DataFaultMessage({"data/resource.json", "missing"});
    EXPECT_NE(message.find("data/resource.json : 파일이 없습니다"), std::string::npos) << message;
    EXPECT_NE(message.find("a data file is missing.\ndata/resource.json : missing"), std::string::npos)
        << message;
    eng::Log::SetQuiet(false);
}

TEST(DataFault, TheLogoSaysSoOnceAndTheButtonEndsTheGame) {
    eng::Log::SetQuiet(true);
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    ASSERT_EQ(game.SceneId(), "logo");
    Overlay overlay("data/resource.json", "{ damaged");
    eng::LogCapture log;
    game.Seconds(0.3f);
    EXPECT_EQ(game.SceneId(), "logo") << "no title without its data";
    ASSERT_NE(game.Find("data_fault/message"), nullptr);
    EXPECT_EQ(game.Text("data_fault/message"),
              LogoScene::DataFaultMessage({"data/resource.json", "not valid JSON"}));
    int lines = 0;
    for (const auto& line : log.lines()) lines += line.find("data/resource.json") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.contains("[LogoScene] The game cannot start, data/resource.json : not valid JSON"));
    EXPECT_FALSE(log.contains("Cannot open file : "));
    ASSERT_TRUE(game.Tap("data_fault/menu/quit"));
    game.Frames(1);
    EXPECT_TRUE(eng::Director::getInstance()->hasEnded());
    eng::Log::SetQuiet(false);
}

// The start's check hands what it parsed to the catalog's loading: the next reading of a checked
// file takes the checked value once, the one after reads the file; what nobody took is dropped.
TEST(DataFault, TheCheckedFilesAreParsedOnce) {
    eng::Log::SetQuiet(true);
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    LogoScene::DataFault fault;
    ASSERT_FALSE(LogoScene::FindDataFault(fault, true)) << fault.file << " " << fault.reason;
    Overlay overlay("data/sound.json", "[{\"ID\": \"CHANGED\"}]");
    Json::Value sound;
    ASSERT_TRUE(ParseJson("data/sound.json", sound));
    ASSERT_TRUE(sound.isArray());
    EXPECT_GT(sound.size(), 1u);  // the shipped table, as checked
    ASSERT_TRUE(ParseJson("data/sound.json", sound));
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0]["ID"], "CHANGED");
    Overlay system("data/system.json", "[{\"ID\": \"CHANGED\"}]");
    DropParsedJson();
    Json::Value strings;
    ASSERT_TRUE(ParseJson("data/system.json", strings));
    EXPECT_EQ(strings.size(), 1u);
    eng::Log::SetQuiet(false);
}
