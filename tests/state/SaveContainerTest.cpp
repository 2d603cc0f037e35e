/*
 * Pins down the save container: its exact bytes, the JSON and LZ4 layers inside it, the refusal of
 * damaged input, and the way a slot is written and replaced. A container is the 8 letters
 * TAMBERIS, a version byte and two halves, information then data, each made of a 4-byte
 * decompressed length and an LZ4 block. The compressed length is not stored, so the second half is
 * found by decoding the first. The slot tests go through GameData's Save and Load, which turn a
 * run into those halves and back.
 */
#include <gtest/gtest.h>
#include <lz4.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalog/DataFixture.h"
#include "catalog/GameSystem.h"
#include "engine/core/Log.h"
#include "state/GameData.h"
#include "state/file/JsonFile.h"
#include "state/file/SaveContainer.h"

namespace {
// Takes numbers so that zero bytes can be written; a string literal turned into std::string would
// stop at the first one.
std::string Bytes(std::initializer_list<int> list) {
    std::string out;
    for (int b : list) out.push_back(static_cast<char>(b));
    return out;
}

// The container of info {} and data {"A":1}, written out byte by byte.
std::string HandMadeContainer() {
    // The lengths are little-endian: 3 for {} and its newline, 8 for {"A":1} and its newline. In
    // the LZ4 tokens 0x30 and 0x80 the high four bits count the literals, 3 and 8; the low four
    // are 0 because a last sequence has no match. The first half ends after 17 bytes and the whole
    // is 30 bytes long.
    return std::string("TAMBERIS") + Bytes({1, 3, 0, 0, 0, 0x30}) + "{}\n" + Bytes({8, 0, 0, 0, 0x80}) +
           "{\"A\":1}\n";
}

bool ReadData(const std::string& bytes, Json::Value& out) {
    return ReadZipData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "slot", out);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // this returns.
    std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

TEST(SaveContainer, MatchesTheFormatByteForByte) {
    Json::Value data(Json::objectValue);
    data["A"] = 1;
    // The expected bytes are made without the writer and then fed to the reader, so an error
    // shared by both cannot cancel out.
    EXPECT_EQ(BuildSaveContainer(Json::Value(Json::objectValue), data), HandMadeContainer());

    Json::Value info, read;
    const std::string bytes = HandMadeContainer();
    ASSERT_TRUE(
        ReadZipInfo(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "slot", info));
    EXPECT_TRUE(info.isObject());
    EXPECT_TRUE(info.empty());
    ASSERT_TRUE(ReadData(bytes, read));
    EXPECT_EQ(read, data);

    // Members in ascending key order, nested values compact, the trailing newline.
    Json::Value sorted;
    // The keys go in as b, B, a and come out as B, a, b: the order is by byte value, 0x42, 0x61,
    // 0x62.
    sorted["b"] = Json::Value(Json::arrayValue);
    sorted["b"].append(1);
    sorted["b"].append("x");
    sorted["B"] = "아";
    sorted["a"] = Json::Value();
    EXPECT_EQ(ToCompactJson(sorted), "{\"B\":\"\\uc544\",\"a\":null,\"b\":[1,\"x\"]}\n");
}

TEST(SaveContainer, KoreanTextsAreEscapedAndReadBackInBothForms) {
    Json::Value data(Json::objectValue);
    data["NAME"] = "한별";
    // The compact writer's form: U+D55C and U+BCC4 as escapes, nothing beyond ASCII in the file.
    EXPECT_EQ(ToCompactJson(data), "{\"NAME\":\"\\ud55c\\ubcc4\"}\n");
    const std::string bytes = BuildSaveContainer(data, data);
    Json::Value info, read;
    ASSERT_TRUE(
        ReadZipInfo(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), "slot", info));
    ASSERT_TRUE(ReadData(bytes, read));
    EXPECT_EQ(read["NAME"].asString(), "한별");
    // A file written with raw UTF-8 (by an older build) still reads.
    const std::string raw = "{\"NAME\":\"한별\"}\n";
    // LZ4_compressBound gives the worst-case size, and the string is then cut to what was written.
    // Uncut, its padding would follow the data block, where the reader refuses extra bytes.
    std::string block(static_cast<size_t>(LZ4_compressBound(static_cast<int>(raw.size()))), '\0');
    block.resize(static_cast<size_t>(LZ4_compress_default(
        raw.data(), block.data(), static_cast<int>(raw.size()), static_cast<int>(block.size()))));
    const std::string old = std::string("TAMBERIS") + Bytes({1, 3, 0, 0, 0, 0x30}) + "{}\n" +
                            Bytes({static_cast<int>(raw.size()), 0, 0, 0}) + block;
    ASSERT_TRUE(ReadData(old, read));
    EXPECT_EQ(read["NAME"].asString(), "한별");
}

TEST(SaveContainer, DecoderAgreesWithLz4OnLongTexts) {
    std::srand(7);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        const int length = std::rand() % 5000;
        // Two rounds in three draw from 4 characters, which gives the decoder more matches to
        // copy; the others use all 17.
        for (int i = 0; i < length; ++i)
            text.push_back("{}\"AB:,0123456789"[std::rand() % (round % 3 ? 4 : 17)]);
        std::string block(static_cast<size_t>(LZ4_compressBound(length)), '\0');
        const int size =
            LZ4_compress_default(text.data(), block.data(), length, static_cast<int>(block.size()));
        ASSERT_GT(size, 0);
        block.resize(static_cast<size_t>(size));
        // The decoder gets more input than the block holds, as it does for the information half.
        // It has to stop at the end of the block and report in consumed where the next half
        // begins.
        block += "trailing bytes belong to the next half";
        std::string out(text.size(), '\0');
        size_t consumed = 0;
        ASSERT_TRUE(DecodeLz4Block(reinterpret_cast<const unsigned char*>(block.data()), block.size(),
                                   reinterpret_cast<unsigned char*>(out.data()), out.size(), consumed));
        EXPECT_EQ(out, text);
        EXPECT_EQ(consumed, static_cast<size_t>(size));
    }
}

TEST(SaveContainer, RejectsBadBytesWithTheirLogLine) {
    // The cuts follow the layout: bytes 0 to 7 are the magic, 8 is the version, 9 to 12 hold the
    // first length, and the second half starts at 17. So substr(0, 11) leaves two of the four
    // length bytes. FF FF FF FF reads as -1 and FF FF FF 7F as 2147483647.
    const std::string good = HandMadeContainer();
    struct Case {
        const char* what;
        // Two cases aim at the LZ4 decoder. Token 0x14 is one literal, then a match of 4 + 4 = 8
        // bytes at offset 9, although a single byte has been written so far. Token 0xF0 with 255
        // and 255 is a run of at least 15 + 255 + 255 = 525 literals for a half of 8 bytes.
        std::string bytes;
        const char* line;
    } cases[] = {
        {"empty", "", "Cannot open file : slot"},
        {"five bytes", "TAMBE", "It's not save file : slot"},
        {"wrong magic", "TAMBERIZ" + good.substr(8), "It's not save file : slot"},
        {"no version", "TAMBERIS", "Invalid version : slot"},
        {"version 2", "TAMBERIS" + Bytes({2}) + good.substr(9), "Invalid version : slot"},
        {"no length", good.substr(0, 11), "Damaged save file : slot"},
        {"negative length", good.substr(0, 9) + Bytes({0xFF, 0xFF, 0xFF, 0xFF}) + good.substr(13),
         "Damaged save file : slot"},
        {"huge length", good.substr(0, 9) + Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + good.substr(13),
         "Damaged save file : slot"},
        {"truncated data block", good.substr(0, good.size() - 3), "Damaged save file : slot"},
        {"match before the start", good.substr(0, 17) + Bytes({8, 0, 0, 0, 0x14, 'a', 9, 0}),
         "Damaged save file : slot"},
        {"long literal run past the end", good.substr(0, 17) + Bytes({8, 0, 0, 0, 0xF0, 255, 255}),
         "Damaged save file : slot"},
        {"data not json", good.substr(0, 17) + Bytes({3, 0, 0, 0, 0x30}) + "{x\n", "open failed : \n slot"},
        {"a byte after the data block", good + "x", "Damaged save file, 1 bytes after the data : slot"},
        {"zeros after the data block", good + std::string(4096, '\0'),
         "Damaged save file, 4096 bytes after the data : slot"},
    };
    for (const auto& c : cases) {
        // Made anew in each pass, so a line logged for one case cannot satisfy the next.
        eng::LogCapture log;
        Json::Value out;
        EXPECT_FALSE(ReadData(c.bytes, out)) << c.what;
        EXPECT_TRUE(log.contains(c.line)) << c.what;
        // The information half of a damaged file is refused too: the slot screen shows it damaged.
        if (std::string(c.what) == "data not json") continue;
        // The information reader has to look beyond its own half, which is intact in the truncated
        // and trailing-byte cases. Data that is not JSON is skipped, since its blocks still
        // decode.
        EXPECT_FALSE(
            ReadZipInfo(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), "slot", out))
            << c.what;
    }
}

TEST(SaveContainer, AFileTooLargeForASaveIsNotReadAtAll) {
    test::DataFixture data;
    const std::string path = data.writable() + "game2.sav";
    // 30 bytes of container plus 17 * 1024 * 1024 = 17825792 zeros make the 17825822 in the log
    // line. Getting that line, not the one about bytes after the data, shows that the size is
    // tested first.
    WriteFile(path, HandMadeContainer() + std::string(17 * 1024 * 1024, '\0'));
    eng::LogCapture log;
    Json::Value out;
    EXPECT_FALSE(LoadZipInfo(path, out));
    EXPECT_TRUE(log.contains("Damaged save file, too large (17825822 bytes) : " + path));
    EXPECT_FALSE(LoadZip(path, out));
}

TEST(SaveContainer, ParseSkipsAByteOrderMarkOnly) {
    Json::Value out;
    const std::string bom = "\xEF\xBB\xBF{\"A\":1 /* comments are fine */}";
    EXPECT_TRUE(Parse(bom.data(), static_cast<int>(bom.size()), "f", out));
    EXPECT_EQ(out["A"].asInt(), 1);
    eng::LogCapture log;
    EXPECT_FALSE(Parse("\xEF\xBB", 2, "half.json", out));
    EXPECT_TRUE(log.contains("open failed : \n half.json"));
    // Nesting deeper than the reader's limit is a failed parse, not an exception.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_FALSE(Parse(deep.data(), static_cast<int>(deep.size()), "deep.json", out));
    EXPECT_TRUE(log.contains("open failed : \n deep.json"));
}

TEST(SaveContainer, DateAndTimeTexts) {
    // tm counts years from 1900 and months from 0, so 4 is May. The date has no leading zeros, the
    // time has two digits throughout.
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(GameDataBase::DateText(t), "2024/5/3");
    EXPECT_EQ(GameDataBase::TimeText(t), "09:05:07");
    t.tm_mon = 11;
    t.tm_mday = 23;
    t.tm_hour = 23;
    t.tm_min = 59;
    t.tm_sec = 30;
    EXPECT_EQ(GameDataBase::DateText(t), "2024/12/23");
    EXPECT_EQ(GameDataBase::TimeText(t), "23:59:30");
}

TEST(SaveContainer, SlotRoundTripLeavesOneFileAndNoTemporary) {
    test::DataFixture data;
    GameState::getInstance()->CreateGame();
    GameData* game = GameState::getGame();
    game->NewGame();
    game->SetAsset("TURN", 44);
    game->SetAsset("NATION", 1);
    game->SetAsset("GOLD", 1234);
    game->SetAsset("SCRATCH", 99);  // not saved
    game->SetTextAsset("CHALLENGE_BOX", "3 7");
    game->GetItem(GameState::getSystem()->FindItemData("SWORD"), 2, true);
    game->GetItem(GameState::getSystem()->FindItemData("POTION"), 4, true);
    game->TutorialDone(9);
    game->TutorialDone(2);
    game->GetUniqueItem("SWORD");
    game->GetMe()->AddExp(150);

    ASSERT_TRUE(game->Save(3));
    // The second save has to replace an existing slot, and the listing shows that neither save
    // left a temporary behind.
    ASSERT_TRUE(game->Save(3));
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(data.writable()))
        files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"game3.sav"});

    Json::Value info;
    // LoadInfo is given no slot number and finds the one just saved. Turn 30 is the first day of
    // nation 1, so turn 44 is day 44 - 30 + 1 = 15.
    ASSERT_TRUE(game->LoadInfo(info));
    EXPECT_EQ(info["NATION"].asInt(), 1);
    EXPECT_EQ(info["DAY"].asInt(), 15);
    EXPECT_EQ(info["HERO"].asInt(), 2);
    EXPECT_EQ(info["SON"].asInt(), 2);
    EXPECT_TRUE(info["DATE"].isString());

    Json::Value stored;
    ASSERT_TRUE(LoadZip(data.writable() + "game3.sav", stored));
    EXPECT_EQ(ToCompactJson(stored["TUTORIAL_DONE"]), "[2,9]\n");
    EXPECT_FALSE(stored["ASSET"].isMember("SCRATCH"));
    stored["ASSET"]["RETIRED_ASSET"] = 5;  // a name the data no longer defines
    stored["ITEM"].append(Json::Value());
    ASSERT_TRUE(SaveZip(data.writable() + "game4.sav", info, stored));

    GameState::getInstance()->CreateGame();
    GameData* loaded = GameState::getGame();
    // The same run object is used for the refused and the good load, so the refusal must leave
    // nothing behind in it.
    EXPECT_FALSE(loaded->Load(5));  // no such slot: the run stays empty
    EXPECT_TRUE(loaded->GetFamily().empty());
    ASSERT_TRUE(loaded->IsLoadAble(4));
    eng::LogCapture log;
    ASSERT_TRUE(loaded->Load(4));
    EXPECT_FALSE(log.contains("RETIRED_ASSET"));
    EXPECT_EQ(loaded->GetAsset("GOLD"), 1234);
    EXPECT_EQ(loaded->GetAsset("TURN"), 44);
    EXPECT_EQ(loaded->GetAsset("SCRATCH"), 3);
    EXPECT_EQ(loaded->GetTextAsset("CHALLENGE_BOX"), "3 7");
    EXPECT_EQ(loaded->GetFamily().size(), 6u);
    EXPECT_EQ(loaded->GetMe()->GetLevel(), 2);
    EXPECT_EQ(loaded->GetDungeonInfo().party.size(), 6u);
    EXPECT_EQ(loaded->GetItemList().size(), 2u);
    EXPECT_TRUE(loaded->IsTutorialDone(9));
    EXPECT_TRUE(loaded->HasUniqueItem("SWORD"));
}

TEST(SaveContainer, AFailedWriteKeepsTheOldSlot) {
    test::DataFixture data;
    GameState::getInstance()->CreateGame();
    GameData* game = GameState::getGame();
    game->NewGame();
    ASSERT_TRUE(game->Save(1));
    const auto before = std::filesystem::file_size(data.writable() + "game1.sav");
    std::filesystem::create_directory(data.writable() + "tmp.sav");  // the temporary cannot be created
    game->GetItem(GameState::getSystem()->FindItemData("POTION"), 4, true);
    EXPECT_FALSE(game->Save(1));
    EXPECT_EQ(std::filesystem::file_size(data.writable() + "game1.sav"), before);
    // Equal sizes alone would not prove equal content: the potion added after the first save must
    // not be in the slot.
    Json::Value stored;
    ASSERT_TRUE(LoadZip(data.writable() + "game1.sav", stored));
    EXPECT_TRUE(stored["ITEM"].empty());
}

TEST(SaveContainer, HallOfFameFileHasANullInformationHalf) {
    test::DataFixture data;
    Json::Value family(Json::objectValue);
    family["FAMILY"] = Json::Value(Json::arrayValue);
    ASSERT_TRUE(SaveZip(data.writable() + "fame.sav", Json::Value(), family));
    Json::Value info, read;
    ASSERT_TRUE(LoadZipInfo(data.writable() + "fame.sav", info));
    EXPECT_TRUE(info.isNull());
    ASSERT_TRUE(LoadZip(data.writable() + "fame.sav", read));
    EXPECT_EQ(read, family);
    // The target comes first, the source second. A missing source and an empty one both make the
    // copy fail.
    EXPECT_TRUE(CopySaveFile(data.writable() + "copy.sav", data.writable() + "fame.sav"));
    EXPECT_FALSE(CopySaveFile(data.writable() + "copy2.sav", data.writable() + "missing.sav"));
    WriteFile(data.writable() + "empty.sav", "");
    EXPECT_FALSE(CopySaveFile(data.writable() + "copy3.sav", data.writable() + "empty.sav"));
}
