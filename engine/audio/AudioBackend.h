#pragma once

#include <string>
#include <vector>

namespace eng {

// Where sound goes: SDL_mixer on a real device, or nothing at all. The AudioEngine keeps the state
// (what plays, volumes, what is loaded); a backend only makes it heard.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* getName() const = 0;

    // `bytes` is the whole file; answers false with a log line when it cannot be played.
    virtual bool playMusic(const std::string& file, std::vector<unsigned char> bytes, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // False once a music that does not loop has ended by itself.
    virtual bool isMusicRunning() const = 0;
    // Seconds into the track as the device plays it; below 0 when unknown (the silent backend).
    virtual double getMusicPosition() const { return -1.0; }
    virtual void setMusicVolume(float volume) = 0;

    virtual bool loadEffect(const std::string& file, const std::vector<unsigned char>& bytes) = 0;
    virtual bool playEffect(const std::string& file, bool loop) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace eng
