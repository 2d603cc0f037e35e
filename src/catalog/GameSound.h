#pragma once

#include <map>
#include <string>
#include <vector>

// Sound keys to files (data/sound.json) and the music and effect player over the engine's audio.
class GameSound {
public:
    static GameSound* getInstance();

    // Sets the engine's volumes from the settings and reads data/sound.json (a later ID replaces
    // an earlier one).
    void Init();
    // Engine volume := v / 10.
    void SetMusicVolume(int volume);
    void SetEffectVolume(int volume);

    // Starts the key's music unless that very key is already playing.
    void PlayMusic(const std::string& key, bool loop);
    void PauseMusic();
    // Continues the paused music, or starts the current music again; nothing without one.
    void ResumeMusic();
    void StopMusic();

    void PreloadEffect(const std::string& key);
    void UnloadEffect(const std::string& key);
    // Plays the key's effect once, unless the effect volume setting is 0.
    void PlayEffect(const std::string& key);

    // The key's file: its path followed by GetExt(); ".ogg" alone for a missing key.
    std::string GetSoundName(const std::string& key) const;
    static const char* GetExt() { return ".ogg"; }

    const std::string& GetCurrentMusic() const { return currentMusic_; }
    bool IsLoop() const { return loop_; }
    bool IsPlaying() const { return playing_; }
    const std::vector<std::string>& GetPreloadedEffects() const { return preloaded_; }
    const std::map<std::string, std::string>& GetSoundTable() const { return table_; }
    // Forgets the current music and the preloaded list (tests start from a clean player).
    void Reset();

private:
    GameSound() = default;

    std::string currentMusic_;
    bool loop_ = false;
    bool playing_ = false;
    std::map<std::string, std::string> table_;
    std::vector<std::string> preloaded_;
};
