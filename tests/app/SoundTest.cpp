/*
 * Checks how `GameSound` turns sound names and settings into calls on the audio engine, and how
 * `GameState` releases effects between scenes. The engine keeps a history of what it played, and
 * the tests count its entries to tell a real start from a request that was ignored. Settings,
 * sound table and engine are shared singletons, so the fixture brings them to a known state before
 * each test.
 */
#include <gtest/gtest.h>

#include "catalog/GameSetting.h"
#include "catalog/GameSound.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "frame/core/GameState.h"
#include "support/TestPaths.h"

namespace {
struct SoundFixture : ::testing::Test {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    void SetUp() override {
        eng::FileUtils::getInstance()->setSearchPaths({test::AssetDir()});
        // A test below lowers the effect setting to 0 and then 5; full volumes here keep that from
        // silencing the next test.
        GameSetting::getInstance()->musicVolume = 10;
        GameSetting::getInstance()->effectVolume = 10;
        GameSound::getInstance()->Reset();
        GameSound::getInstance()->Init();
        audio->stopMusic();
        // The play counts in the tests are absolute, so the history has to start out empty.
        audio->clearHistory();
    }
};
}  // namespace

TEST_F(SoundFixture, SameMusicKeepsPlayingThroughPauseAndResume) {
    GameSound* sound = GameSound::getInstance();
    // An unknown name yields just ".ogg", so without this check the name comparison below could
    // pass for an unregistered track.
    ASSERT_NE(sound->GetSoundName("BGM_TITLE"), ".ogg") << "BGM_TITLE is registered in data/sound.json";
    sound->PlayMusic("BGM_TITLE", true);
    sound->PlayMusic("BGM_TITLE", true);
    EXPECT_EQ(audio->getPlayedMusic().size(), 1u);
    EXPECT_EQ(audio->getCurrentMusic(), sound->GetSoundName("BGM_TITLE"));

    sound->PauseMusic();
    // Asking for the paused track again neither restarts nor resumes it. `IsPlaying` stays true
    // during a pause, so only the engine's own flag tells the two states apart.
    sound->PlayMusic("BGM_TITLE", true);
    EXPECT_EQ(audio->getPlayedMusic().size(), 1u);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_TRUE(audio->isMusicPaused());
    sound->ResumeMusic();
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_EQ(audio->getPlayedMusic().size(), 1u);

    sound->StopMusic();
    sound->ResumeMusic();  // after a stop there is nothing to resume
    EXPECT_EQ(audio->getPlayedMusic().size(), 1u);
    EXPECT_EQ(sound->GetCurrentMusic(), "");
}

TEST_F(SoundFixture, EffectsFollowTheEffectSettingAndVolumesScale) {
    GameSound* sound = GameSound::getInstance();
    GameSetting::getInstance()->effectVolume = 0;
    // The engine's volume becomes 7 / 10 = 0.7, yet the effect stays silent because the setting is
    // 0.
    sound->SetEffectVolume(7);  // the engine's volume alone does not decide
    sound->PlayEffect("GOOD");
    EXPECT_TRUE(audio->getPlayedEffects().empty());
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.7f);

    GameSetting::getInstance()->effectVolume = 5;
    sound->PlayEffect("GOOD");
    EXPECT_EQ(audio->getPlayedEffects().size(), 1u);
    sound->SetMusicVolume(3);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.3f);

    // Silences the expected complaints about the unknown name. The switch is static, so it has to
    // be turned back on for later tests.
    eng::Log::SetQuiet(true);
    EXPECT_EQ(sound->GetSoundName("NO_SUCH_SOUND"), ".ogg");
    sound->PlayEffect("NO_SUCH_SOUND");  // logged, nothing plays, no crash
    eng::Log::SetQuiet(false);
}

TEST_F(SoundFixture, EffectsLoadedByASceneAreReleasedAtTheSwitch) {
    GameState* state = GameState::getInstance();
    state->LoadEffect("GOOD");
    // Proves the effect was really loaded; otherwise the check after the switch would pass without
    // any release.
    ASSERT_TRUE(audio->isEffectLoaded(GameSound::getInstance()->GetSoundName("GOOD")));
    state->ClearBeforeNextScene();
    EXPECT_FALSE(audio->isEffectLoaded(GameSound::getInstance()->GetSoundName("GOOD")));
    EXPECT_TRUE(state->GetLoadedEffects().empty());
}
