/*
 * Turns sound keys into file names and drives the engine's audio player with them. Init applies
 * the saved volumes and fills the key table; before that, a key resolves to the bare extension.
 * The current key and the playing flag record what was last asked for, and the music methods
 * decide from them whether to start, continue or do nothing.
 */
#include "catalog/GameSound.h"

#include "catalog/GameSetting.h"
#include "catalog/JsonRead.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "state/file/JsonFile.h"

GameSound* GameSound::getInstance() {
    static GameSound instance;
    return &instance;
}

void GameSound::Init() {
    GameSetting* setting = GameSetting::getInstance();
    SetMusicVolume(setting->musicVolume);
    SetEffectVolume(setting->effectVolume);
    Json::Value list;
    // The volumes are already applied at this point, so they hold even without a sound table.
    if (!ParseJson("data/sound.json", list) || !list.isArray()) {
        eng::log("[GameSound] No sound table : data/sound.json");
        return;
    }
    for (const auto& entry : list) {
        if (!entry.isObject()) continue;
        // Checked reads: an ID or PATH of another type reads as a text or "", never throws.
        const std::string id = JsonText(entry, "ID");
        if (id.empty()) continue;
        table_[id] = JsonText(entry, "PATH");
    }
}

void GameSound::SetMusicVolume(int volume) {
    // The setting runs from 0 to 10 and the engine gets a fraction, so 7 becomes 0.7.
    eng::AudioEngine::getInstance()->setMusicVolume(static_cast<float>(volume) / 10.0f);
}

void GameSound::SetEffectVolume(int volume) {
    eng::AudioEngine::getInstance()->setEffectsVolume(static_cast<float>(volume) / 10.0f);
}

void GameSound::PlayMusic(const std::string& key, bool loop) {
    // Asking again for the running track lets it play on without a restart; the new loop value is
    // then ignored.
    if (key == currentMusic_ && playing_) return;
    currentMusic_ = key;
    loop_ = loop;
    auto* audio = eng::AudioEngine::getInstance();
    audio->stopMusic();
    audio->playMusic(GetSoundName(key), loop);
    playing_ = true;
}

void GameSound::PauseMusic() {
    // The playing flag stays true during a pause, which is how ResumeMusic knows to continue the
    // track and not start it over.
    eng::AudioEngine::getInstance()->pauseMusic();
}

void GameSound::ResumeMusic() {
    if (currentMusic_.empty()) return;
    if (playing_) {
        eng::AudioEngine::getInstance()->resumeMusic();
    } else {
        PlayMusic(currentMusic_, loop_);
    }
    playing_ = true;
}

void GameSound::StopMusic() {
    // With the key gone, a later ResumeMusic does nothing, and PlayMusic with the same key starts
    // it afresh.
    currentMusic_.clear();
    playing_ = false;
    eng::AudioEngine::getInstance()->pauseMusic();
}

void GameSound::PreloadEffect(const std::string& key) {
    eng::AudioEngine::getInstance()->preloadEffect(GetSoundName(key));
    preloaded_.push_back(key);
}

void GameSound::UnloadEffect(const std::string& key) {
    eng::AudioEngine::getInstance()->unloadEffect(GetSoundName(key));
}

void GameSound::PlayEffect(const std::string& key) {
    if (GameSetting::getInstance()->effectVolume == 0) return;
    eng::AudioEngine::getInstance()->playEffect(GetSoundName(key));
}

std::string GameSound::GetSoundName(const std::string& key) const {
    auto it = table_.find(key);
    // Table paths carry no extension: "a/b" becomes "a/b.ogg".
    return (it == table_.end() ? std::string() : it->second) + GetExt();
}

void GameSound::Reset() {
    // Only the bookkeeping is reset; the sound table stays, and the engine is not told to stop.
    currentMusic_.clear();
    loop_ = false;
    playing_ = false;
    preloaded_.clear();
}
