/*
 * Runs the save tool in-process, by calling RunSaveTool with arguments and two string streams, and
 * checks exit codes, texts and resulting files. One test takes a slot saved by the game through
 * dump, an edit and pack, then loads it into a new run, so tool and game have to agree on the
 * format. The other passes bad files and bad arguments.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "catalog/DataFixture.h"
#include "catalog/GameSystem.h"
#include "state/GameData.h"
#include "state/SaveTool.h"
#include "state/file/JsonFile.h"

namespace {
struct ToolRun {
    int code;
    std::string out, err;
};
ToolRun Tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunSaveTool(args, out, err);
    return {code, out.str(), err.str()};
}
}  // namespace

TEST(SaveTool, DumpsWhatTheGameWroteAndPacksWhatTheGameReads) {
    test::DataFixture data;
    GameState::getInstance()->CreateGame();
    GameState::getGame()->NewGame();
    GameState::getGame()->SetAsset("GOLD", 777);
    ASSERT_TRUE(GameState::getGame()->Save(2));
    const std::string slot = data.writable() + "game2.sav";

    const ToolRun dump = Tool({"dump", slot});
    ASSERT_EQ(dump.code, 0) << dump.err;
    Json::Value both;
    // dump prints one JSON object that holds the two halves as info and data.
    ASSERT_TRUE(Parse(dump.out.data(), static_cast<int>(dump.out.size()), "dump", both));
    EXPECT_EQ(both["data"]["ASSET"]["GOLD"].asInt(), 777);
    EXPECT_EQ(both["info"]["HERO"].asInt(), 1);
    EXPECT_EQ(Tool({"check", slot}).out, "ok\n");

    // A modder edits the data half and packs it into slot 5.
    both["data"]["ASSET"]["GOLD"] = 4242;
    std::ofstream(data.writable() + "info.json") << both["info"].toStyledString();
    // The byte order mark in front is accepted by pack, which must not take it for JSON.
    std::ofstream(data.writable() + "data.json") << "\xEF\xBB\xBF" << both["data"].toStyledString();
    const ToolRun pack = Tool({"pack", data.writable() + "info.json", data.writable() + "data.json",
                               data.writable() + "game5.sav"});
    ASSERT_EQ(pack.code, 0) << pack.err;
    EXPECT_FALSE(data.WritableHas("game5.sav.tmp"));
    // With a fresh run, the 4242 below has to come from the file and not from memory.
    GameState::getInstance()->CreateGame();
    ASSERT_TRUE(GameState::getGame()->Load(5));
    EXPECT_EQ(GameState::getGame()->GetAsset("GOLD"), 4242);
    EXPECT_EQ(GameState::getGame()->GetFamily().size(), 6u);
}

TEST(SaveTool, SaysWhyAFileIsBad) {
    test::DataFixture data;
    std::ofstream(data.writable() + "junk.sav") << "NOTASAVE at all";
    const ToolRun check = Tool({"check", data.writable() + "junk.sav"});
    EXPECT_EQ(check.code, 1);
    EXPECT_EQ(check.out, "It's not save file : " + data.writable() + "junk.sav\n");
    // check reports the fault on out, but dump uses err, since its out carries the JSON.
    const ToolRun dump = Tool({"dump", data.writable() + "missing.sav"});
    EXPECT_EQ(dump.code, 1);
    EXPECT_NE(dump.err.find("Cannot open file : "), std::string::npos);
    std::ofstream(data.writable() + "bad.json") << "{";
    EXPECT_EQ(
        Tool({"pack", data.writable() + "bad.json", data.writable() + "bad.json", data.writable() + "o.sav"})
            .code,
        1);
    EXPECT_FALSE(data.WritableHas("o.sav"));
    // Exit code 2 means the arguments make no usable command, while 1 is a command that failed on
    // its files.
    EXPECT_EQ(Tool({"unpack"}).code, 2);
    EXPECT_EQ(Tool({}).code, 2);
}
