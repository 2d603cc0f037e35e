/*
 * Checks where the game's settings come from and how they are kept. The tests write or delete
 * `setting.json` in a temporary writable folder, load, and then read the values back through the
 * `GameSetting` singleton. That object outlives a single load, so each step builds on the file,
 * the locale and the memory left by the step before it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "catalog/GameSetting.h"
#include "engine/core/FileUtils.h"
#include "frame/AppDelegate.h"
#include "support/TestPaths.h"

namespace {
// Points the writable folder at a fresh folder and the device at a locale for one test.
struct SettingFixture : ::testing::Test {
    test::TempDir dir;
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        eng::FileUtils::getInstance()->setSearchPaths({test::AssetDir()});
        // These three variables outrank `LANG` in the usual locale lookup, so a value inherited
        // from the shell could hide the one that `Device` sets.
        unsetenv("LANGUAGE");
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    void Device(const char* lang) { setenv("LANG", lang, 1); }
    void Store(const std::string& json) {
        // The file name is appended without a separator, so `dir.path()` has to end in one.
        eng::FileUtils::getInstance()->writeFileSynced(dir.path() + "setting.json", json);
    }
};
}  // namespace

TEST_F(SettingFixture, DeviceLanguageThenStoredChoiceThenCommandLine) {
    GameSetting* s = GameSetting::getInstance();
    Device("ko_KR.UTF-8");
    AppDelegate::LoadSettings("");
    EXPECT_EQ(GameSetting::GetLanguageID(), "KOR");

    // The device still says Korean here, so reading ENG shows that the stored 1 wins over the
    // locale.
    Store(R"({"LANGUAGE":1,"MUSIC_VOL":4,"EFFECT_VOL":7})");
    AppDelegate::LoadSettings("");
    EXPECT_EQ(GameSetting::GetLanguageID(), "ENG");
    EXPECT_EQ(s->musicVolume, 4);
    EXPECT_EQ(s->effectVolume, 7);

    AppDelegate::LoadSettings("KOR");
    EXPECT_EQ(GameSetting::GetLanguageID(), "KOR");

    Device("en_US.UTF-8");
    // With the file gone and no argument, the locale decides again.
    eng::FileUtils::getInstance()->removeFile(dir.path() + "setting.json");
    AppDelegate::LoadSettings("");
    EXPECT_EQ(GameSetting::GetLanguageID(), "ENG");
    // An id outside the known languages falls back to KOR, even while the current language is ENG.
    EXPECT_EQ(GameSetting::GetLanguageID(7), "KOR");
}

TEST_F(SettingFixture, MissingKeysReadZeroAndChangesAreSaved) {
    GameSetting* s = GameSetting::getInstance();
    Store(R"({"LANGUAGE":0,"EFFECT_VOL":3})");
    s->Load();
    EXPECT_EQ(s->musicVolume, 0);
    EXPECT_EQ(s->effectVolume, 3);

    // Text that cannot be parsed resets the values: the effect volume of 3 from the previous load
    // becomes 0.
    Store("not json at all");
    s->Load();
    EXPECT_EQ(s->GetLanguage(), GameSetting::LANGUAGE_KOREAN);
    EXPECT_EQ(s->musicVolume, 0);
    EXPECT_EQ(s->effectVolume, 0);

    s->SetLanguage(GameSetting::LANGUAGE_ENGLISH);
    s->musicVolume = 6;
    s->effectVolume = 2;
    ASSERT_TRUE(s->Save());
    // Spoils the values in memory, so the checks after `Load` can pass only with what the file
    // holds.
    s->musicVolume = s->effectVolume = 10;
    s->Load();
    EXPECT_EQ(s->GetLanguage(), GameSetting::LANGUAGE_ENGLISH);
    EXPECT_EQ(s->musicVolume, 6);
    EXPECT_EQ(s->effectVolume, 2);
    // Compares the exact text: keys in alphabetical order, no spaces, one closing newline.
    EXPECT_EQ(eng::FileUtils::getInstance()->getStringFromFile(dir.path() + "setting.json"),
              "{\"EFFECT_VOL\":2,\"LANGUAGE\":1,\"MUSIC_VOL\":6}\n");
}
