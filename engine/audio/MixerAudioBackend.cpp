#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace eng {

namespace {

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    // One line whatever fails: the game then plays silently, as it would headless.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("[AudioEngine] no sound device (%s); playing silently", SDL_GetError());
        return nullptr;
    }
    // The disk driver would write the sound into a file in the current folder.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver == nullptr || std::strcmp(driver, "disk") == 0) {
        log("[AudioEngine] no sound device (driver %s); playing silently", driver ? driver : "none");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    // 1024 frames: 23 ms from a play call to the speaker, and closing the device (which waits for
    // about two buffers) stays well under a tenth of a second.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("[AudioEngine] no sound device (%s); playing silently", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(16);
    log("[AudioEngine] sound on the %s driver", driver);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend());
}

MixerAudioBackend::~MixerAudioBackend() {
    stopMusic();
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::playMusic(const std::string& file, std::vector<unsigned char> bytes, bool loop) {
    stopMusic();
    musicBytes_ = std::move(bytes);
    SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
    music_ = rw != nullptr ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (music_ == nullptr || Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("[AudioEngine] cannot play music '%s': %s", file.c_str(), Mix_GetError());
        stopMusic();
        return false;
    }
    return true;
}

void MixerAudioBackend::stopMusic() {
    if (music_ != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicBytes_.clear();
}

void MixerAudioBackend::pauseMusic() {
    Mix_PauseMusic();
}
void MixerAudioBackend::resumeMusic() {
    Mix_ResumeMusic();
}
bool MixerAudioBackend::isMusicRunning() const {
    return music_ != nullptr && Mix_PlayingMusic() != 0;
}
double MixerAudioBackend::getMusicPosition() const {
    return music_ != nullptr ? Mix_GetMusicPosition(music_) : -1.0;
}
void MixerAudioBackend::setMusicVolume(float volume) {
    Mix_VolumeMusic(MixerVolume(volume));
}

bool MixerAudioBackend::loadEffect(const std::string& file, const std::vector<unsigned char>& bytes) {
    if (chunks_.count(file) != 0) return true;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (chunk == nullptr) {
        log("[AudioEngine] cannot load effect '%s': %s", file.c_str(), Mix_GetError());
        return false;
    }
    chunks_[file] = chunk;
    return true;
}

bool MixerAudioBackend::playEffect(const std::string& file, bool loop) {
    auto it = chunks_.find(file);
    // Every channel busy is not an error worth a line per effect; the effect is simply skipped.
    return it != chunks_.end() && Mix_PlayChannel(-1, it->second, loop ? -1 : 0) >= 0;
}

void MixerAudioBackend::unloadEffect(const std::string& file) {
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel still plays it.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (Mix_GetChunk(ch) == it->second && Mix_Playing(ch) != 0) Mix_HaltChannel(ch);
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void MixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}
void MixerAudioBackend::setEffectsVolume(float volume) {
    Mix_Volume(-1, MixerVolume(volume));
}

}  // namespace eng
