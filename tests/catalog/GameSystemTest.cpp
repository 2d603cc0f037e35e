/*
 * Checks how the catalog turns its JSON tables into records: the defaults, values of the wrong
 * form, repeated IDs, broken files and lookups that find nothing. It also covers the challenge
 * records and the hall of fame, which are saved and read back. Each test loads its tables through
 * a DataFixture and then asks the GameSystem, or GameState where text and resources are looked up
 * by key. After a reload the system pointer is fetched again, since the old catalog is gone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "catalog/DataFixture.h"
#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "state/Character.h"
#include "state/file/JsonFile.h"

namespace {
// Adds the tables that the base files lack. Several records miss the accepted form by one detail,
// such as "o" and "OO" beside "O", so a test can tell what counts from what nearly does.
std::map<std::string, std::string> WorldFiles() {
    auto files = test::BaseDataFiles();
    // PARAM comes as the number 12, as the string "12" and as null; they read back as "12", "12"
    // and "0".
    files["story.json"] = R"([{"COMMAND":"TALK","KOR":"첫 줄","ENG":"first","PARAM":12},
        {"PAGE":12,"COMMAND":"TALK","KOR":"{COLOR}빨강{COLOR}","ENG":"{COLOR}red{COLOR}","PARAM":"12"},
        {"COMMAND":"END","PARAM":null},
        {"PAGE":120,"COMMAND":"TALK"},{"COMMAND":"GOTO","PARAM":"7"}])";
    files["bar_talk.json"] = R"([{"NATION":0,"NUM":5001},{"NATION":99,"NUM":5990}])";
    files["resource.json"] =
        R"([{"ID":"BOX","PATH":"#box.png","SIZE":"120,60"},{"ID":"LOGO","PATH":"images/logo.png","SIZE":"120"},
        {"ID":"HASH","PATH":"#"},{"ID":"NONE","PATH":""},{"ID":"BOX","PATH":"#box2.png","SIZE":"10,20,30"}])";
    files["tile_id.json"] =
        R"([{"ID":"LAND","NUMBER":1,"PASS":"O","COST":1},{"ID":"WALL","NUMBER":2,"PASS":"o"},
        {"ID":"ROCK","NUMBER":3,"PASS":"OO","PICKAX":"O"},{"ID":"BANDIT","NUMBER":40,"PASS":"O"}])";
    // BANDIT shares its ID with a tile and so gets that tile's number 40. GHOST has no tile and
    // gets 0, and its lower case type is not recognised.
    files["unit.json"] = R"([{"ID":"BANDIT","TYPE":"ENEMY","MOVE":"O"},{"ID":"GHOST","TYPE":"enemy"}])";
    files["dungeon.json"] =
        R"([{"STAGE":0,"FLOOR":"1~5","OBJECT":"first"},{"STAGE":0,"FLOOR":"3","OBJECT":"nofloor"},
        {"STAGE":1,"FLOOR":"1~1","RANDOM":"O","OBJECT":"spare"},{"STAGE":0,"FLOOR":"6~9","OBJECT":"second"}])";
    files["tip.json"] =
        R"([{"ID":1,"RANDOM":"O","KOR":"팁","ENG":"tip"},{"ID":2,"RANDOM":"O","CHALLENGE":"O","KOR":"도전","ENG":"climb"},
        {"ID":3,"KOR":"고정","ENG":"fixed"}])";
    files["stage.json"] = R"([{"STAGE":0,"ITEM":"POTION SWORD","LEVEL":3,"ESCAPE":"O"}])";
    files["face_info.json"] = R"([{"ID":"HERO","X":10,"Y":-20,"LEFT":"5","RIGHT":300}])";
    return files;
}
}  // namespace

// English is chosen because the base language is Korean, so a text from the wrong column shows at
// once. The particles have a KOR column alone and come out Korean even here.
TEST(GameSystem, ReadsEveryTableInTheCurrentLanguage) {
    test::DataFixture data(WorldFiles(), GameSetting::LANGUAGE_ENGLISH);
    GameSystem* system = GameState::getSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GameState::getInstance()->GetSystemString("SLASH"), "Slash");
    EXPECT_EQ(GameState::getInstance()->GetSystemString("WORD_I"), "이");  // particles stay Korean
    EXPECT_EQ(GameState::getInstance()->GetSystemString("MOVING"), "Moving");
    EXPECT_EQ(GameState::getInstance()->GetSystemString("NO_SUCH_KEY"), "");
    EXPECT_EQ(GameState::getInstance()->GetLanguagePath(), "eng/");

    // Story: a line without PAGE joins the previous line's page (0 before the first).
    ASSERT_EQ(system->GetTalkList(0).size(), 1u);
    // The record holds a number here, yet the parameter is kept as text.
    EXPECT_EQ(system->GetTalkList(0)[0].param, "12");
    const auto page12 = system->GetTalkList(12);
    ASSERT_EQ(page12.size(), 2u);
    // Both places of {COLOR} turn into the same color mark; there is no separate closing one.
    EXPECT_EQ(page12[0].text, "{c7d7fff}red{c7d7fff}");
    EXPECT_EQ(page12[0].param, "12");
    EXPECT_EQ(page12[1].command, "END");
    EXPECT_EQ(page12[1].param, "0");
    EXPECT_EQ(system->GetTalkList(120).size(), 2u);
    // An unknown page is an empty list and not an error.
    EXPECT_TRUE(system->GetTalkList(999).empty());

    // Resources: "#" alone is a file, SIZE needs two parts, a later ID replaces an earlier one.
    const ResourceData& box = GameState::getInstance()->GetResource("BOX");
    EXPECT_TRUE(box.isFrame);
    EXPECT_EQ(box.name, "box2.png");
    EXPECT_EQ(box.width, 10.0f);
    EXPECT_EQ(box.height, 20.0f);
    // "120" is a single part, so even the width is dropped and stays 0.
    EXPECT_EQ(GameState::getInstance()->GetResource("LOGO").width, 0.0f);
    EXPECT_FALSE(GameState::getInstance()->GetResource("HASH").isFrame);
    EXPECT_EQ(GameState::getInstance()->GetResourcePath("HASH"), "#");
    EXPECT_EQ(GameState::getInstance()->GetResourcePath("MISSING"), "");

    // Tiles: only "O" is a flag; units get their tile number by ID.
    EXPECT_TRUE(system->GetTileData(1)->pass);
    EXPECT_FALSE(system->GetTileData(2)->pass);
    EXPECT_FALSE(system->GetTileData(3)->pass);
    EXPECT_TRUE(system->GetTileData(3)->pickax);
    EXPECT_EQ(system->GetTIleNumber("WALL"), 2);
    // An unknown ID gives 0, so 0 cannot serve as the number of a real tile.
    EXPECT_EQ(system->GetTIleNumber("NOPE"), 0);
    ASSERT_NE(system->GetUnitData("BANDIT"), nullptr);
    // The lookup by tile number and the one by ID lead to the same object.
    EXPECT_EQ(system->GetUnitData(40), system->GetUnitData("BANDIT"));
    EXPECT_EQ(system->GetUnitData("BANDIT")->GetType(), UnitData::TYPE_ENEMY);
    EXPECT_TRUE(system->GetUnitData("BANDIT")->IsMove());
    EXPECT_EQ(system->GetUnitData("GHOST")->GetType(), UnitData::TYPE_OTHER);
    EXPECT_EQ(system->GetUnitData("GHOST")->GetTileID(), 0);

    // Tips in the current language, the random lists by flag.
    EXPECT_EQ(system->GetTip(1)->GetText(), "tip");
    // Tip 2 is the only one with the CHALLENGE flag, so the random pick has one possible outcome.
    EXPECT_EQ(system->GetChallengeRandomTip(), system->GetTip(2));
    // The pick is random, so it is repeated; tip 3 lacks the RANDOM flag and must not turn up in
    // any draw.
    for (int i = 0; i < 20; ++i) EXPECT_NE(system->GetRandomTip(), system->GetTip(3));

    const FaceInfo* face = system->GetFaceInfo("HERO");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->y, -20.0f);
    EXPECT_EQ(face->left, 0.0f);  // a string is not an integer
    EXPECT_EQ(face->right, 300.0f);
    EXPECT_TRUE(system->GetStageData(0)->IsEscape());
    EXPECT_EQ(system->GetStageData(0)->GetEnemyLevel(), 3);
}

// A layout is sought by stage and floor range first: floor 4 lies in 1~5 and floor 7 in 6~9. Stage
// 5 has no layout of its own and falls back on a RANDOM one; "spare" is the only such layout,
// which makes the result certain.
TEST(GameSystem, DungeonLayoutChoice) {
    test::DataFixture data(WorldFiles());
    GameSystem* system = GameState::getSystem();
    EXPECT_EQ(system->GetDungeonData(0, 4)->GetObjectString(), "first");
    EXPECT_EQ(system->GetDungeonData(0, 7)->GetObjectString(), "second");
    EXPECT_EQ(system->GetDungeonData(0, 0)->GetObjectString(), "nofloor");  // "3" covers floor 0 only
    EXPECT_EQ(system->GetDungeonData(5, 5)->GetObjectString(), "spare");    // a RANDOM layout of any stage
    EXPECT_EQ(system->GetDungeonData(1, 1)->GetObjectString(), "spare");

    // With no RANDOM layout left the fallback has nothing to offer, so a stage without layouts
    // gets null and callers must check for it.
    data.Write("data/dungeon.json", R"([{"STAGE":0,"FLOOR":"1~5"}])");
    data.Reload();
    EXPECT_EQ(GameState::getSystem()->GetDungeonData(2, 1), nullptr);
}

TEST(GameSystem, NationsEventsBooksAndBarTalks) {
    test::DataFixture data(WorldFiles());
    GameSystem* system = GameState::getSystem();
    const NationData* nation = system->GetNationData(0);
    ASSERT_NE(nation, nullptr);
    // Of "5 0 x 20" the zero and the word are dropped, which leaves 5 and 20.
    EXPECT_EQ(nation->GetFestivalDays(), (std::vector<int>{5, 20}));
    EXPECT_TRUE(nation->IsFestivalDay(20));
    EXPECT_FALSE(nation->IsFestivalDay(0));
    // Nation 0 lists a single book, so there is only one possible reward.
    EXPECT_EQ(system->GetRewardBook(0), system->FindItemData("BOOK_SLASH"));
    EXPECT_EQ(system->GetRewardBook(1), nullptr);  // empty list
    EXPECT_EQ(system->GetRewardBook(4), nullptr);  // no record

    EXPECT_EQ(system->GetEventDay(180)->GetNext(), 10);
    EXPECT_EQ(system->GetEventDay(60)->GetNext(), 6);  // the word is compared exactly
    EXPECT_EQ(system->GetEventDay(30)->GetBg(), "BG_NATION1");
    EXPECT_FALSE(system->IsEventDay(31));

    // Nation 6 has no record and is served from the one for 99. Nation 3 has none either and gets
    // 0, so 99 does not stand in for every nation.
    EXPECT_EQ(system->GetRandomTalkPage(0), 5001);
    EXPECT_EQ(system->GetRandomTalkPage(6), 5990);
    EXPECT_EQ(system->GetRandomTalkPage(99), 5990);
    EXPECT_EQ(system->GetRandomTalkPage(3), 0);
}

TEST(GameSystem, RecordsOfKindsSkillsAndItems) {
    test::DataFixture data;
    GameSystem* system = GameState::getSystem();
    const CharacterData* hero = system->FindCharacterData("HERO");
    ASSERT_NE(hero, nullptr);
    // Growth counts from level 1: level 3 has 100 + 2 * 10 = 120 hit points and 20 + 2 * 2 = 24
    // SP. Level 0 does not follow the sum to 90 and 18 but gives 1 and 0.
    EXPECT_EQ(hero->GetHpMax(0), 1);
    EXPECT_EQ(hero->GetSpMax(0), 0);
    EXPECT_EQ(hero->GetHpMax(3), 120);
    EXPECT_EQ(hero->GetSpMax(3), 24);
    EXPECT_EQ(hero->GetName(), "아벨");
    EXPECT_EQ(hero->GetRandomDropItem(), "");

    // The type word is compared exactly, so "Food" is not FOOD.
    EXPECT_EQ(ItemData::TypeFromText("Food"), ItemData::TYPE_OTHER);
    EXPECT_EQ(ItemData::TypeFromText("MATERIAL"), ItemData::TYPE_MATERIAL);
    // The {N} in a book's name becomes the name of its skill. BOOK_NONE names a skill that does
    // not exist, so the mark stays in the text.
    EXPECT_EQ(system->FindItemData("BOOK_SLASH")->GetName(), "베기의 책");
    EXPECT_EQ(system->FindItemData("BOOK_NONE")->GetName(), "{N}의 책");

    const ItemData forge{Json::Value(Json::objectValue)};
    Json::Value record;
    // The double space adds no empty entry, and an item without a count stands for one piece. An
    // unknown item is not skipped: it stays in the list as a null pointer with count 0, so users
    // of the list must check each entry.
    record["MATERIAL"] = "SWORD:2 ORE  MISSING:x";
    const auto materials = ItemData(record).GetMaterialList();
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[0], std::make_pair(system->FindItemData("SWORD"), 2));
    EXPECT_EQ(materials[1], std::make_pair(system->FindItemData("ORE"), 1));
    EXPECT_EQ(materials[2], std::make_pair(static_cast<ItemData*>(nullptr), 0));
    EXPECT_TRUE(forge.GetMaterialList().empty());
}

// A repeated ID makes the lookup by ID give the last record. Tiles are also kept by number, and as
// 1 and 5 differ, both LAND records stay there.
TEST(GameSystem, LaterRecordsReplaceEarlierOnes) {
    auto files = test::BaseDataFiles();
    files["skill.json"] = R"([{"ID":"SLASH","SP":1},{"ID":"SLASH","SP":9}])";
    files["tile_id.json"] = R"([{"ID":"LAND","NUMBER":1},{"ID":"LAND","NUMBER":5}])";
    files["tip.json"] = R"([{"ID":1,"RANDOM":"O"},{"ID":1}])";
    test::DataFixture data(files);
    GameSystem* system = GameState::getSystem();
    EXPECT_EQ(system->FindSkillData("SLASH")->GetSp(), 9);
    EXPECT_EQ(system->GetTIleNumber("LAND"), 5);
    ASSERT_NE(system->GetTileData(1), nullptr);  // still reachable under its old number
    EXPECT_EQ(system->GetRandomTip(), nullptr);  // the replacing tip is not random
}

TEST(GameSystem, ABrokenOrMissingFileContributesNothing) {
    auto files = test::BaseDataFiles();
    files["skill.json"] = "[{\"ID\":\"SLASH\",";                          // cut short
    files["item.json"] = "{\"ID\":\"POTION\"}";                           // not an array
    files["nation.json"] = "\xEF\xBB\xBF[{\"NATION\":3}, 7, [1], null]";  // BOM, stray values
    files.erase("character.json");
    // The capture has to start before the fixture, because the files are read in the fixture's
    // constructor.
    eng::LogCapture log;
    test::DataFixture data(files);
    GameSystem* system = GameState::getSystem();
    EXPECT_TRUE(log.contains("open failed : \n data/skill.json"));
    EXPECT_TRUE(system->GetSkillTable().empty());
    EXPECT_TRUE(system->GetItemTable().empty());
    EXPECT_TRUE(system->GetCharacterTable().empty());
    // Of the four values in the array only the object becomes a record, and the byte order mark in
    // front does not stop the reading.
    EXPECT_EQ(system->GetNationTable().size(), 1u);
    // The sound files still load, so one broken table does not take the others with it.
    EXPECT_EQ(GameState::getInstance()->GetSystemString("INFO_GOLD"), "골드");
}

// Follows a record from memory to the file and back.
TEST(GameSystem, ChallengeRecordsKeepTheBestFloor) {
    test::DataFixture data;
    GameSystem* system = GameState::getSystem();
    // Nothing has been saved yet, so loading reports false, and an unknown record reads as 0.
    EXPECT_FALSE(system->LoadChallengeRecord());
    EXPECT_EQ(system->GetChallengeRecord("HERO"), 0);
    system->SetChallengeRecord("PLAYER_DEVIL", 5);
    // A lower floor does not replace the better one, so 5 remains.
    system->SetChallengeRecord("PLAYER_DEVIL", 3);
    EXPECT_EQ(system->GetChallengeRecord("PLAYER_DEVIL"), 5);
    ASSERT_TRUE(system->SaveChallengeRecord());
    // No temporary file may be left behind once the save has succeeded.
    EXPECT_FALSE(data.WritableHas("tmp.json"));
    Json::Value stored;
    ASSERT_TRUE(ReadJson("record.json", stored));
    // HERO stands in the file with 0 although no floor was set for it; its record was only asked
    // for above.
    EXPECT_EQ(ToCompactJson(stored), "{\"RECORD\":{\"HERO\":0,\"PLAYER_DEVIL\":5}}\n");

    // A reload replaces what the file names and keeps the rest.
    system->SetChallengeRecord("SON", 2);
    // The 9 is never saved, so loading puts the 5 from the file back, even though it is lower. SON
    // is not in the file and keeps its 2.
    system->SetChallengeRecord("PLAYER_DEVIL", 9);
    ASSERT_TRUE(system->LoadChallengeRecord());
    EXPECT_EQ(system->GetChallengeRecord("PLAYER_DEVIL"), 5);
    EXPECT_EQ(system->GetChallengeRecord("SON"), 2);
}

// Saves two characters, rebuilds the catalog and expects both in the list again with level and
// ending kept.
TEST(GameSystem, HallOfFameSurvivesTheCatalogRebuild) {
    test::DataFixture data;
    GameSystem* system = GameState::getSystem();
    Character hero(system->FindCharacterData("HERO"), 7);
    hero.SetEnding(2);
    system->AddFame(&hero);
    Character son(system->FindCharacterData("SON"));
    system->AddFame(&son);
    ASSERT_TRUE(system->SaveFame());
    EXPECT_FALSE(data.WritableHas("tmp.sav"));

    data.Reload();
    system = GameState::getSystem();
    ASSERT_EQ(system->GetFameList().size(), 2u);
    Character* found = system->GetFame("HERO", 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetLevel(), 7);
    // The ending is part of the lookup: HERO is listed with ending 2, so asking for ending 1 finds
    // nothing.
    EXPECT_EQ(system->GetFame("HERO", 1), nullptr);
    // The pointer is one the list itself gave out; after the removal it is not used again.
    system->DeleteFame(found);
    ASSERT_EQ(system->GetFameList().size(), 1u);
    EXPECT_EQ(system->GetFameList()[0]->GetData()->GetID(), "SON");
}

// A missing key gives an empty text and one log line, and asking for it again stays silent.
TEST(GameSystem, AMissingKeyLogsOneLinePerKeyAndCatalog) {
    test::DataFixture data;
    GameState* state = GameState::getInstance();
    // Starts after the catalog has loaded, so only the lookups below can add lines.
    eng::LogCapture log;
    EXPECT_EQ(state->GetSystemString("NO_SUCH_TEXT"), "");
    EXPECT_EQ(state->GetSystemString("NO_SUCH_TEXT"), "");
    EXPECT_EQ(state->GetResourcePath("NO_SUCH_PICTURE"), "");
    // The path lookup has already reported this key, and both resource lookups share that note, so
    // no second line appears.
    EXPECT_EQ(state->GetResource("NO_SUCH_PICTURE").name, "");
    EXPECT_EQ(state->GetResourcePath(""), "");  // "no picture", not a typo
    EXPECT_EQ(state->GetSystemString("SLASH"), "베기");
    // The probes for optional keys stay silent.
    EXPECT_EQ(GameState::getSystem()->GetSystemString("NO_SUCH_PROBE"), nullptr);
    const std::vector<std::string> expected = {R"(Missing key: system string "NO_SUCH_TEXT")",
                                               R"(Missing key: resource "NO_SUCH_PICTURE")"};
    // Comparing the whole list also catches an extra line, a repeated one or a wrong order.
    EXPECT_EQ(log.lines(), expected);

    // A rebuilt catalog logs its own missing keys again.
    data.Reload();
    // Cleared after the reload, so that lines written while loading do not count.
    log.clear();
    EXPECT_EQ(state->GetSystemString("NO_SUCH_TEXT"), "");
    EXPECT_EQ(log.lines(), std::vector<std::string>{R"(Missing key: system string "NO_SUCH_TEXT")"});
}
