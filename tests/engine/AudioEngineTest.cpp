#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "support/TestPaths.h"

namespace {

// The tests keep the silent backend (no device is opened) except where a device is the point; the
// state the engine keeps is the one the game relies on with a device too.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* fu = eng::FileUtils::getInstance();
        savedPaths_ = fu->getSearchPaths();
        fu->setSearchPaths({test::TestSourceDir() + "/engine/fixtures/"});
        audio_->reset();
    }
    void TearDown() override {
        audio_->reset();
        eng::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }

    eng::AudioEngine* audio_ = eng::AudioEngine::getInstance();
    std::vector<std::string> savedPaths_;
};

}  // namespace

// The dummy driver is a device nobody hears, and the mixer really plays on it; a driver that does
// not exist leaves the engine silent, saying so in one line.
TEST_F(AudioEngineTest, TheDummyDevicePlaysAndAMissingOneStaysSilent) {
    const char* env = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = env ? env : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        eng::LogCapture log;
        EXPECT_FALSE(audio_->openDevice());
        EXPECT_TRUE(audio_->isSilent());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("[AudioEngine] no sound device")) << log.lines()[0];
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio_->openDevice());
    EXPECT_FALSE(audio_->isSilent());
    // The game's own title music: the Vorbis decoder tells its position.
    eng::FileUtils::getInstance()->setSearchPaths({test::AssetDir() + "/"});
    const std::string title = "sound/bgm_title.ogg";
    ASSERT_TRUE(audio_->playMusic(title, true));
    double position = audio_->getMusicPosition();
    for (int i = 0; i < 300 && !(position > 0.0); ++i) {
        SDL_Delay(10);
        position = audio_->getMusicPosition();
    }
    EXPECT_GT(position, 0.0);
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->closeDevice();
    EXPECT_TRUE(audio_->isSilent());
    // The silent backend keeps the track without a position.
    EXPECT_EQ(audio_->getCurrentMusic(), title);
    EXPECT_LT(audio_->getMusicPosition(), 0.0);
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
}

TEST_F(AudioEngineTest, MusicPlayPauseResumeStop) {
    ASSERT_TRUE(audio_->playMusic("sound/tune.wav", true));
    EXPECT_TRUE(audio_->isMusicPlaying());
    EXPECT_TRUE(audio_->isMusicLooping());
    EXPECT_EQ(audio_->getCurrentMusic(), "sound/tune.wav");

    audio_->pauseMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_TRUE(audio_->isMusicPaused());
    EXPECT_EQ(audio_->getCurrentMusic(), "sound/tune.wav");
    audio_->resumeMusic();
    EXPECT_TRUE(audio_->isMusicPlaying());

    // Another track replaces the first.
    ASSERT_TRUE(audio_->playMusic("sound/blip.wav", false));
    EXPECT_FALSE(audio_->isMusicLooping());
    EXPECT_EQ(audio_->getPlayedMusic(), (std::vector<std::string>{"sound/tune.wav", "sound/blip.wav"}));

    audio_->stopMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_EQ(audio_->getCurrentMusic(), "");
    audio_->resumeMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio_->isMusicPlaying());
}

TEST_F(AudioEngineTest, EffectsLoadPlayAndUnload) {
    EXPECT_TRUE(audio_->preloadEffect("sound/blip.wav"));
    EXPECT_TRUE(audio_->isEffectLoaded("sound/blip.wav"));
    unsigned int first = audio_->playEffect("sound/blip.wav");
    unsigned int second = audio_->playEffect("sound/tune.wav");  // loaded on first use
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio_->isEffectLoaded("sound/tune.wav"));
    EXPECT_EQ(audio_->getPlayedEffects(), (std::vector<std::string>{"sound/blip.wav", "sound/tune.wav"}));

    audio_->unloadEffect("sound/blip.wav");
    EXPECT_FALSE(audio_->isEffectLoaded("sound/blip.wav"));
    EXPECT_TRUE(audio_->isEffectLoaded("sound/tune.wav"));
    audio_->unloadAllEffects();
    EXPECT_TRUE(audio_->getLoadedEffects().empty());
}

TEST_F(AudioEngineTest, VolumesAreClamped) {
    struct Case {
        float given;
        float kept;
    };
    for (const Case& c : {Case{0.5f, 0.5f}, Case{-1.0f, 0.0f}, Case{3.0f, 1.0f}, Case{std::nanf(""), 0.0f}}) {
        audio_->setMusicVolume(c.given);
        audio_->setEffectsVolume(c.given);
        EXPECT_FLOAT_EQ(audio_->getMusicVolume(), c.kept) << c.given;
        EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), c.kept) << c.given;
    }
}

TEST_F(AudioEngineTest, MissingOrDamagedFilesLogOneLineAndPlayNothing) {
    ASSERT_TRUE(audio_->playMusic("sound/tune.wav", true));
    for (const char* file : {"sound/absent.ogg", "sound/damaged.ogg"}) {
        eng::LogCapture capture;
        eng::Log::SetQuiet(true);
        EXPECT_FALSE(audio_->playMusic(file, true)) << file;
        EXPECT_EQ(audio_->playEffect(file), 0u) << file;
        EXPECT_FALSE(audio_->preloadEffect(file)) << file;
        eng::Log::SetQuiet(false);
        EXPECT_EQ(capture.lines().size(), 3u) << file;  // one line for each refused call
        EXPECT_FALSE(audio_->isMusicPlaying()) << file;
        EXPECT_EQ(audio_->getCurrentMusic(), "") << file;
        EXPECT_FALSE(audio_->isEffectLoaded(file)) << file;
    }
    EXPECT_TRUE(audio_->getPlayedEffects().empty());
}
