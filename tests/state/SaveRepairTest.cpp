// Saves as a player (or a modder) may leave them: wrong types, values out of range, kinds the
// catalog no longer has. The game repairs what it can and says so in the log; the checks used by
// `savetool check` and the import refuse what the game would have to repair.
#include <gtest/gtest.h>

#include <sstream>

#include "catalog/DataFixture.h"
#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "state/GameData.h"
#include "state/SaveCheck.h"
#include "state/SaveTool.h"
#include "state/SlotSummary.h"
#include "state/file/JsonFile.h"
#include "state/file/SaveContainer.h"
#include "state/screen/SaveLoadLayer.h"

namespace {
// Parses the JSON literals of the tests. A failure is reported with EXPECT, because ASSERT needs a
// function that returns void; v is then returned as the parser left it.
Json::Value J(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(Parse(text.data(), static_cast<int>(text.size()), "test", v)) << text;
    return v;
}

// A story run as the game writes it, through its own save.
void StoryHalves(Json::Value& info, Json::Value& data) {
    // Replaces the current run, so a caller needs a live DataFixture and must not rely on a run it
    // made earlier. DATE and TIME get fixed texts here before SaveCore adds the run to both
    // halves.
    GameState::getInstance()->CreateGame();
    GameData* run = GameState::getGame();
    run->NewGame();
    run->SetAsset("TURN", 44);
    info = Json::Value(Json::objectValue);
    data = Json::Value(Json::objectValue);
    info["DATE"] = "2026/12/25";
    info["TIME"] = "05:06:07";
    run->SaveCore(info, data);
}
}  // namespace

// LoadCore still returns true here: single bad values are repaired or skipped and the remainder is
// loaded. A number out of range goes to the nearest bound, so HP 5000 becomes 100, SP -4 becomes 0
// and LOVE 9 becomes 5.
TEST(SaveRepair, OutOfRangeValuesAreRepairedWithOneLineEach) {
    test::DataFixture fixture;
    GameState::getInstance()->CreateGame();
    GameData* run = GameState::getGame();
    // Of the four family entries two survive, HERO and SON. A count of 0 is treated in two ways:
    // the sword SON holds is raised to 1, while a stack in ITEM is dropped. GOLD is a text, so it
    // keeps its default of 500, and TURN beside it is still taken.
    Json::Value data = J(R"({
        "ASSET": {"GOLD": "lots", "TURN": 12},
        "TEXT_ASSET": {"BOAT_RECORD": 5, "CHALLENGE_BOX": "3 7"},
        "FAMILY": [
            {"ID": "HERO", "LEVEL": 1, "HP": 5000, "SP": -4, "LOVE": 9},
            {"ID": "RETIRED_KIND", "LEVEL": 3},
            "not a record",
            {"ID": "SON", "LEVEL": 2, "WEAPON": {"ID": "SWORD", "COUNT": 0}, "ARMOR": {"ID": "GONE", "COUNT": 1}}
        ],
        "ITEM": [{"ID": "FOOD0", "COUNT": -3}, {"ID": "POTION", "COUNT": 0}, {"ID": "SWORD", "COUNT": 2}, 7],
        "TUTORIAL_DONE": ["x", 4, 2.5, true],
        "UNIQUE_ITEM": ["SWORD", 3]
    })");
    eng::LogCapture log;
    ASSERT_TRUE(run->LoadCore(data));
    // Members of a vanished kind are dropped, as vanished items are.
    ASSERT_EQ(run->GetFamily().size(), 2u);
    // Code that calls GetData()->GetID() on a member, as these tests do, relies on the pointer not
    // being null.
    for (const auto& member : run->GetFamily()) EXPECT_NE(member->GetData(), nullptr);
    Character* hero = run->FindFamily("HERO");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(run->GetMe(), hero);
    EXPECT_EQ(hero->GetHp(), 100);
    EXPECT_EQ(hero->GetSp(), 0);
    EXPECT_EQ(hero->GetLove(), 5);
    Character* son = run->FindFamily("SON");
    ASSERT_NE(son->GetEquipedWeapon(), nullptr);
    EXPECT_EQ(son->GetEquipedWeapon()->GetCount(), 1);
    EXPECT_EQ(son->GetEquipedArmor(), nullptr);
    // Stacks of 0 or less are gone: 2 bought later make 2, not -1.
    ASSERT_EQ(run->GetItemList().size(), 1u);
    EXPECT_EQ(run->GetItemList()[0]->GetData()->GetID(), "SWORD");
    run->GetItem(GameState::getSystem()->FindItemData("FOOD0"), 2, true);
    EXPECT_EQ(run->FindItem(GameState::getSystem()->FindItemData("FOOD0"))->GetCount(), 2);
    // A text is no tutorial number; only whole numbers count.
    EXPECT_FALSE(run->IsTutorialDone(0));
    // 2.5 must not be cut to 2, just as the text must not be taken as 0.
    EXPECT_FALSE(run->IsTutorialDone(2));
    EXPECT_TRUE(run->IsTutorialDone(4));
    EXPECT_EQ(run->GetAsset("GOLD"), 500);
    EXPECT_EQ(run->GetAsset("TURN"), 12);
    EXPECT_EQ(run->GetTextAsset("BOAT_RECORD"), "");
    EXPECT_TRUE(run->HasUniqueItem("SWORD"));

    for (const char* line : {
             "[GameData::LoadCore] ASSET GOLD is not a number, ignored",
             "[GameData::LoadCore] TEXT_ASSET BOAT_RECORD is not a text, ignored",
             "[Character] HP of HERO was 5000, now 100",
             "[Character] SP of HERO was -4, now 0",
             "[Character] LOVE of HERO was 9, now 5",
             "[GameData::LoadCore] Family member dropped, unknown kind : RETIRED_KIND",
             "[GameData::LoadCore] A family entry is not a record, ignored",
             "[Character] WEAPON of SON had the count 0, now 1",
             "[Character] ARMOR of SON has an unknown kind, dropped : GONE",
             "[GameData::LoadCore] Item dropped, count -3 : FOOD0",
             "[GameData::LoadCore] Item dropped, count 0 : POTION",
             "[GameData::LoadCore] An item entry is not a record, ignored",
             "[GameData::LoadCore] A unique item entry is not a text, ignored",
         })
        EXPECT_TRUE(log.contains(line)) << line;
    // The lines are counted because "x", 2.5 and true share one wording; a contains check would
    // pass with a single line.
    int tutorialLines = 0;
    for (const auto& line : log.lines()) tutorialLines += line.find("A tutorial entry") != std::string::npos;
    EXPECT_EQ(tutorialLines, 3);
}

TEST(SaveRepair, ASaveWhoseWholeFamilyVanishedIsNotLoaded) {
    test::DataFixture fixture;
    GameState::getInstance()->CreateGame();
    GameData* run = GameState::getGame();
    Json::Value info(Json::objectValue);
    info["NATION"] = 1;
    // One ID is an unknown kind and the other is a number, so no member is left to load.
    ASSERT_TRUE(SaveZip(
        fixture.writable() + "game3.sav", info,
        J(R"({"ASSET":{"TURN":40},"FAMILY":[{"ID":"GONE"},{"ID":7}],"ITEM":[{"ID":"POTION","COUNT":2}]})")));
    eng::LogCapture log;
    EXPECT_FALSE(run->Load(3));
    EXPECT_TRUE(
        log.contains("[GameData::LoadCore] No family member of a known kind, the save cannot be loaded"));
    // The run is as it was.
    EXPECT_TRUE(run->GetFamily().empty());
    EXPECT_TRUE(run->GetItemList().empty());
    // The save holds turn 40 and two potions. Neither may show up in the run, so the load is
    // refused as a whole, with nothing half applied.
    EXPECT_EQ(run->GetAsset("TURN"), 0);
}

TEST(SaveRepair, SlotSummaryReadsWrongTypesAsMissing) {
    // A nation or day that cannot be used reads as -1, a level as 0 and a date as an empty text,
    // the same as when the member is missing.
    struct Case {
        const char* info;
        // Nation runs from 0 to 6, so 7 is refused; day runs from 1 to 30, so 0 and 31 are. 4.0
        // counts as a whole number and 2.5 does not. 3e9 and 1e10 are whole but too large for a
        // 32-bit int, and true is not taken as 1.
        int nation, day, hero;
        const char* date;
    } cases[] = {
        {R"({"NATION":2,"DAY":4,"HERO":7,"DATE":"2026/1/2"})", 2, 4, 7, "2026/1/2"},
        {R"({"NATION":"1","DAY":"x","HERO":1e10,"DATE":5})", -1, -1, 0, ""},
        {R"({"NATION":3e9,"DAY":31,"HERO":-2,"DATE":null})", -1, -1, 0, ""},
        {R"({"NATION":7,"DAY":0,"HERO":[1],"DATE":{}})", -1, -1, 0, ""},
        {R"({"NATION":4.0,"DAY":true,"HERO":2.5})", 4, -1, 0, ""},
        {R"([1,2,3])", -1, -1, 0, ""},
        {R"("text")", -1, -1, 0, ""},
        {R"(null)", -1, -1, 0, ""},
    };
    for (const auto& c : cases) {
        const SlotSummary s = SlotSummary::Read(J(c.info));
        EXPECT_EQ(s.nation, c.nation) << c.info;
        EXPECT_EQ(s.day, c.day) << c.info;
        EXPECT_EQ(s.levels[0], c.hero) << c.info;
        EXPECT_EQ(s.date, c.date) << c.info;
        // The slot text is built from the same reading and never throws.
        EXPECT_NO_THROW(SaveLoadLayer::SlotText(1, J(c.info))) << c.info;
    }
}

// Check returns an empty text for good halves and otherwise describes a fault. It is stricter than
// loading: GOLD as a text or an item count of 0 is refused here, while LoadCore logs it and
// carries on.
TEST(SaveRepair, ChecksRefuseWhatTheGameCannotShow) {
    test::DataFixture fixture;
    Json::Value info, data;
    StoryHalves(info, data);
    // The unchanged halves have to pass first, or the cases below could fail for a reason other
    // than the one they set.
    EXPECT_EQ(SaveCheck::Check(SaveCheck::KIND_STORY, info, data), "");

    struct Case {
        const char* what;
        const char* half;  // "info" or "data"
        const char* key;
        const char* value;
        // The text names the place, down to the index in a list as in FAMILY[0].HP, and the
        // permitted range, whose upper end 2147483647 is the largest 32-bit int.
        const char* fault;
    } cases[] = {
        {"nation as text", "info", "NATION", R"("1")", "NATION is not a whole number from 0 to 6"},
        {"nation too large", "info", "NATION", "3e9", "NATION is not a whole number from 0 to 6"},
        {"day as text", "info", "DAY", R"("x")", "DAY is not a whole number from 1 to 30"},
        {"hero level too large", "info", "HERO", "1e10", "HERO is not a whole number from 0 to 9999"},
        {"date as number", "info", "DATE", "5", "DATE is not a text"},
        {"asset as text", "data", "ASSET", R"({"GOLD":"lots"})", "ASSET.GOLD is not a whole number"},
        {"a challenge run", "data", "ASSET", R"({"GAME_MODE":1})",
         "this is a challenge run, not a story run"},
        {"family empty", "data", "FAMILY", "[]", "FAMILY is empty"},
        {"member hp as text", "data", "FAMILY", R"([{"ID":"HERO","HP":"full"}])",
         "FAMILY[0].HP is not a whole number from 0 to 2147483647"},
        {"item count 0", "data", "ITEM", R"([{"ID":"POTION","COUNT":0}])",
         "ITEM[0].COUNT is not a whole number from 1 to 2147483647"},
        {"tutorial as text", "data", "TUTORIAL_DONE", R"(["x"])",
         "TUTORIAL_DONE holds something other than whole numbers"},
        {"no hero", "data", "FAMILY", R"([{"ID":"SON"}])", "FAMILY has no HERO"},
    };
    for (const auto& c : cases) {
        // Both halves are copied, so a case starts from the good pair and carries one changed
        // member. The conditional below yields a reference to one of the copies, so the assignment
        // changes that copy and not a temporary.
        Json::Value i = info, d = data;
        (std::string(c.half) == "info" ? i : d)[c.key] = J(c.value);
        EXPECT_EQ(SaveCheck::Check(SaveCheck::KIND_STORY, i, d), c.fault) << c.what;
    }

    // An import must be a story save: a hall of fame or a challenge save is refused.
    const auto Import = [](const Json::Value& i, const Json::Value& d) {
        // CheckImport takes the raw bytes of a file, so the halves are packed into a container
        // first.
        const std::string bytes = BuildSaveContainer(i, d);
        return SaveCheck::CheckImport(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                      "x.sav");
    };
    EXPECT_EQ(Import(info, data), "");
    EXPECT_EQ(Import(Json::Value(), J(R"({"FAMILY":[]})")), "a hall of fame, not a story save");
    Json::Value challenge = data;
    // The halves are otherwise a good story save, so the mode alone decides the refusal. The
    // wording differs from the one Check gives for a challenge run.
    challenge["ASSET"]["GAME_MODE"] = 1;
    EXPECT_EQ(Import(info, challenge), "a challenge save, not a story save");
    Json::Value badInfo = info;
    badInfo["NATION"] = "1";
    EXPECT_EQ(Import(badInfo, data), "NATION is not a whole number from 0 to 6");
}

TEST(SaveRepair, SavetoolCheckNamesTheFault) {
    test::DataFixture fixture;
    Json::Value info, data;
    StoryHalves(info, data);
    info["NATION"] = "1";
    const std::string path = fixture.writable() + "game1.sav";
    ASSERT_TRUE(SaveZip(path, info, data));
    std::ostringstream out, err;
    EXPECT_EQ(RunSaveTool({"check", path}, out, err), 1);
    EXPECT_EQ(out.str(),
              "Not a valid story save : NATION is not a whole number from 0 to 6 : " + path + "\n");

    // The hall of fame and a challenge save are checked as what they are.
    ASSERT_TRUE(SaveZip(fixture.writable() + "fame.sav", Json::Value(),
                        J(R"({"FAMILY":[{"ID":"HERO","LEVEL":4}]})")));
    // A new stream for this run, since out still holds the text of the first one.
    std::ostringstream fame;
    EXPECT_EQ(RunSaveTool({"check", fixture.writable() + "fame.sav"}, fame, err), 0);
    EXPECT_EQ(fame.str(), "ok\n");
    // NATION is put back in range, so the challenge mode is what sets this save apart from a good
    // story save. The check command accepts it, unlike the import.
    info["NATION"] = 2;
    data["ASSET"]["GAME_MODE"] = 1;
    ASSERT_TRUE(SaveZip(fixture.writable() + "game99.sav", info, data));
    std::ostringstream run;
    EXPECT_EQ(RunSaveTool({"check", fixture.writable() + "game99.sav"}, run, err), 0);
    EXPECT_EQ(run.str(), "ok\n");
}
