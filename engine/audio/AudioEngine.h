#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// Background music and sound effects. Files are found through FileUtils' search path. The engine
// keeps its state itself (what plays, loops, volumes, loaded effects), so the game's sound logic
// behaves and can be tested the same with or without a device: without one, a silent backend is
// used. A missing or damaged file logs one line and answers false or 0.
class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Tries SDL_mixer on a device (the dummy driver counts: it plays where nobody hears); stays
    // silent, with one log line, when none opens.
    // Loaded effects are loaded again into the new backend.
    bool openDevice();
    // Back to the silent backend (headless runs, shutdown).
    void closeDevice();
    bool isSilent() const { return silent_; }
    const char* getBackendName() const { return backend_->getName(); }

    // Music: one track at a time; playing another replaces it.
    bool playMusic(const std::string& file, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    // Playing and not paused. A track that does not loop stops counting once it ends on a device;
    // the silent backend cannot hear it end, so it plays until stopped.
    bool isMusicPlaying() const;
    bool isMusicPaused() const { return !musicFile_.empty() && paused_; }
    // The file of the current track ("" after stopMusic or a failed play).
    const std::string& getCurrentMusic() const { return musicFile_; }
    bool isMusicLooping() const { return loop_; }
    // Seconds into the current track on a device; below 0 when unknown (silent, or no track).
    double getMusicPosition() const { return musicFile_.empty() ? -1.0 : backend_->getMusicPosition(); }
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }

    // Effects: loaded once, played by file name.
    bool preloadEffect(const std::string& file);
    // Loads the file when needed; answers an id above 0, or 0 when it cannot be played.
    unsigned int playEffect(const std::string& file, bool loop = false);
    void stopAllEffects();
    void unloadEffect(const std::string& file);
    void unloadAllEffects();
    bool isEffectLoaded(const std::string& file) const { return effects_.count(file) != 0; }
    const std::set<std::string>& getLoadedEffects() const { return effects_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Every effect played and every music started, in order (tests look at what the game played).
    const std::vector<std::string>& getPlayedEffects() const { return playedEffects_; }
    const std::vector<std::string>& getPlayedMusic() const { return playedMusic_; }
    void clearHistory();

    // Stops everything, unloads every effect, sets both volumes to 1 and clears the history.
    void reset();

private:
    AudioEngine();
    void useBackend(std::unique_ptr<AudioBackend> backend, bool silent);
    std::vector<unsigned char> readSound(const std::string& file) const;

    std::unique_ptr<AudioBackend> backend_;
    bool silent_ = true;
    std::string musicFile_;
    bool loop_ = false;
    bool paused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::set<std::string> effects_;
    unsigned int nextEffectId_ = 1;
    std::vector<std::string> playedEffects_;
    std::vector<std::string> playedMusic_;
};

}  // namespace eng
