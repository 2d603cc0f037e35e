#pragma once

#include "engine/audio/AudioBackend.h"

namespace eng {

// Used when no audio device opens (headless runs, machines without sound).
// Checks that a file looks like a sound it could play, so a missing or damaged file fails here as
// it would on a device, and plays nothing.
class SilentAudioBackend : public AudioBackend {
public:
    const char* getName() const override { return "silent"; }
    bool playMusic(const std::string& file, std::vector<unsigned char> bytes, bool loop) override;
    void stopMusic() override { running_ = false; }
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool isMusicRunning() const override { return running_; }
    void setMusicVolume(float) override {}
    bool loadEffect(const std::string& file, const std::vector<unsigned char>& bytes) override;
    bool playEffect(const std::string&, bool) override { return true; }
    void unloadEffect(const std::string&) override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float) override {}

    // True for the containers SDL_mixer is built to read here: Ogg and RIFF WAVE.
    static bool LooksLikeSound(const std::vector<unsigned char>& bytes);

private:
    bool running_ = false;
};

}  // namespace eng
