/*
 * Checks the settings file, the language tables, the bounded number Asset and the lenient JSON
 * readers without starting a game. The settings tests share the GameSetting singleton, so the
 * values a case depends on are written just before it reads them, and a DataFixture supplies the
 * writable directory that holds setting.json.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "catalog/Asset.h"
#include "catalog/DataFixture.h"
#include "catalog/GameSetting.h"
#include "catalog/JsonRead.h"
#include "state/file/JsonFile.h"

TEST(GameSetting, LoadAndSaveTheSettingsFile) {
    test::DataFixture data;
    GameSetting* setting = GameSetting::getInstance();
    // Has to run before Save, since the file written there is what turns the answer to true.
    EXPECT_FALSE(setting->IsLoadable());
    setting->SetLanguage(GameSetting::LANGUAGE_ENGLISH);
    setting->musicVolume = 3;
    setting->effectVolume = 0;
    ASSERT_TRUE(setting->Save());
    EXPECT_TRUE(setting->IsLoadable());
    EXPECT_FALSE(data.WritableHas("tmp.json"));
    Json::Value stored;
    ASSERT_TRUE(ReadJson("setting.json", stored));
    EXPECT_EQ(ToCompactJson(stored), "{\"EFFECT_VOL\":0,\"LANGUAGE\":1,\"MUSIC_VOL\":3}\n");

    struct Case {
        const char* file;
        GameSetting::Language language;
        int music, effect;
    } cases[] = {
        {R"({"LANGUAGE":1,"MUSIC_VOL":7,"EFFECT_VOL":2})", GameSetting::LANGUAGE_ENGLISH, 7, 2},
        {R"({"LANGUAGE":1,"EFFECT_VOL":4})", GameSetting::LANGUAGE_ENGLISH, 0, 4},  // missing key reads 0
        {R"({"LANGUAGE":7,"MUSIC_VOL":99,"EFFECT_VOL":-3})", GameSetting::LANGUAGE_KOREAN, 10, 0},
        {"not json", GameSetting::LANGUAGE_KOREAN, 0, 0},
    };
    // Out-of-range values are pulled to the nearest bound: 99 becomes 10 and -3 becomes 0, while
    // language 7 falls back to Korean. Text that does not parse gives Korean and silence.
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(data.writable() + "setting.json") << c.file;
        // No case expects 5, so a volume that Load failed to write would show up.
        setting->musicVolume = setting->effectVolume = 5;
        setting->Load();
        EXPECT_EQ(setting->GetLanguage(), c.language) << c.file;
        EXPECT_EQ(setting->musicVolume, c.music) << c.file;
        EXPECT_EQ(setting->effectVolume, c.effect) << c.file;
    }
}

TEST(GameSetting, LanguageIdsAndRecords) {
    test::DataFixture data;
    GameSetting* setting = GameSetting::getInstance();
    EXPECT_EQ(GameSetting::GetLanguageID(7), "KOR");
    EXPECT_EQ(GameSetting::GetLanguageID(0), "KOR");
    EXPECT_EQ(GameSetting::GetLanguageID(1), "ENG");
    EXPECT_EQ(setting->GetLanguageName("KOR"), "한국어");
    EXPECT_EQ(setting->GetUIPath("KOR"), "images/ui_kor.plist");
    EXPECT_EQ(setting->GetLanguagePath("XX"), "");
    GameState::getInstance()->SetLocal("KOR");
    EXPECT_EQ(GameState::getInstance()->GetUISheetPath(), "images/ui_kor.plist");
}

TEST(Asset, StaysWithinItsBounds) {
    Asset a;
    EXPECT_EQ(a.GetName(), "NONE");
    EXPECT_EQ(a.GetMin(), -2000000000);
    a.SetMax(3);
    a.Set(5);
    EXPECT_EQ(a.Get(), 3);
    a.SetMinMax(10, 20);
    EXPECT_EQ(a.Get(), 10);
    // 10 + 2147483647 does not fit in an int; the sum has to stop at the maximum instead of
    // wrapping to a negative number.
    a.Add(2147483647);
    EXPECT_EQ(a.Get(), 20);
    a.Add(-2147483647);
    EXPECT_EQ(a.Get(), 10);
    Asset raised;
    raised.Set(3);
    raised.SetMin(10);
    EXPECT_EQ(raised.Get(), 10);
}

TEST(JsonRead, ConversionsNeverThrow) {
    Json::Value r;
    const std::string text = R"({"s":"7","i":-4,"u":4294967295,"d":3.9,"big":1e30,"b":true,"a":[1],"o":{}})";
    ASSERT_TRUE(Parse(text.data(), static_cast<int>(text.size()), "t", r));
    EXPECT_EQ(JsonInt(r, "s"), 0);
    EXPECT_EQ(JsonInt(r, "i"), -4);
    // Too large for an int, so it is capped rather than wrapped to -1.
    EXPECT_EQ(JsonInt(r, "u"), 2147483647);
    EXPECT_EQ(JsonInt(r, "d"), 3);
    EXPECT_EQ(JsonInt(r, "big"), 2147483647);
    EXPECT_EQ(JsonInt(r, "b"), 1);
    EXPECT_EQ(JsonInt(r, "a"), 0);
    EXPECT_EQ(JsonText(r, "i"), "-4");
    EXPECT_EQ(JsonText(r, "o"), "");
    EXPECT_EQ(JsonText(r, "missing"), "");
    EXPECT_EQ(JsonText(Json::Value(Json::arrayValue), "s"), "");
    // A JSON true does not count as a set flag, although JsonInt reads it as 1.
    EXPECT_FALSE(JsonFlag(r, "b"));
}
