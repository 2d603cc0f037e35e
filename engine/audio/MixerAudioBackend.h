#pragma once

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// SDL_mixer on an opened device: one Mix_Music stream, decoded Mix_Chunk effects.
class MixerAudioBackend : public AudioBackend {
public:
    // nullptr with a log line when no device opens; the caller then stays silent.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    const char* getName() const override { return "sdl_mixer"; }
    bool playMusic(const std::string& file, std::vector<unsigned char> bytes, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicRunning() const override;
    double getMusicPosition() const override;
    void setMusicVolume(float volume) override;
    bool loadEffect(const std::string& file, const std::vector<unsigned char>& bytes) override;
    bool playEffect(const std::string& file, bool loop) override;
    void unloadEffect(const std::string& file) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    MixerAudioBackend() = default;

    Mix_Music* music_ = nullptr;
    std::vector<unsigned char> musicBytes_;  // Mix_Music streams from memory while it plays
    std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace eng
