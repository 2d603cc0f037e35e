#include <gtest/gtest.h>

#include <string>

#include "catalog/GameSetting.h"
#include "engine/core/FileUtils.h"
#include "frame/AppDelegate.h"
#include "support/GameHarness.h"

// Closing the window ends the loop, and the application hears applicationWillTerminate.
TEST(Quit, AClosedWindowKeepsWhatTheSettingsScreenShows) {
    test::GameHarness game;
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.WaitForScene("0"));
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string setting = game.dataDir() + "setting.json";
    files->removeFile(setting);
    AppDelegate delegate;

    // Closed settings: nothing to keep (the closing kept it already).
    delegate.applicationWillTerminate();
    EXPECT_FALSE(files->isFileExist(setting));

    ASSERT_TRUE(game.Tap("menu/system"));
    ASSERT_TRUE(game.Tap("system_menu/music/menu/MUSIC"));  // the mute button
    EXPECT_EQ(GameSetting::getInstance()->musicVolume, 0);
    EXPECT_FALSE(files->isFileExist(setting));
    delegate.applicationWillTerminate();
    const std::string written = files->getStringFromFile(setting);
    EXPECT_NE(written.find("\"MUSIC_VOL\":0"), std::string::npos) << written;
}
