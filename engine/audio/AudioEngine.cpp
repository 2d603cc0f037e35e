/*
 * Keeps the sound state (current track, loop and pause flags, volumes, loaded effects, play
 * history) and leaves the audible part to one replaceable backend. A play call reads the whole
 * file, offers its bytes to the backend and records the file once the backend has accepted it.
 * Because the state lives here, useBackend can swap silence for a device, or back, and rebuild
 * effects, volumes and music from it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// History is for tests and debugging; a long session must not grow it without end.
constexpr size_t kMaxHistory = 4096;

// Brings a volume into 0..1, so 1.5 becomes 1 and -0.2 becomes 0. NaN needs its own test, because
// std::clamp would hand it back unchanged.
float ClampVolume(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// At 4096 entries the oldest 2048 go in one cut and the new one makes 2049, still in play order.
// Cutting half at once avoids shifting the whole vector on each later call.
void Remember(std::vector<std::string>& history, const std::string& file) {
    if (history.size() >= kMaxHistory) history.erase(history.begin(), history.begin() + kMaxHistory / 2);
    history.push_back(file);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

bool AudioEngine::openDevice() {
    if (!silent_) return true;
    // The device is opened before the current backend is touched, so a failure leaves music and
    // effects as they were.
    std::unique_ptr<MixerAudioBackend> mixer = MixerAudioBackend::Open();
    if (mixer == nullptr) return false;
    useBackend(std::move(mixer), false);
    return true;
}

void AudioEngine::closeDevice() {
    if (!silent_) useBackend(std::make_unique<SilentAudioBackend>(), true);
}

void AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend, bool silent) {
    backend_->stopAllEffects();
    backend_->stopMusic();
    backend_ = std::move(backend);
    silent_ = silent;
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    // preloadEffect returns early for files in effects_, so the set is emptied first to force a
    // real load into the new backend. A file that fails to load drops out of the set.
    std::set<std::string> loaded;
    loaded.swap(effects_);
    for (const std::string& file : loaded) preloadEffect(file);
    // The track carries on in the new backend (from its start), paused if it was paused.
    if (!musicFile_.empty()) {
        std::string file = musicFile_;
        bool paused = paused_;
        std::vector<unsigned char> bytes = readSound(file);
        if (bytes.empty() || !backend_->playMusic(file, std::move(bytes), loop_)) {
            musicFile_.clear();
        } else if (paused) {
            backend_->pauseMusic();
        }
    }
}

std::vector<unsigned char> AudioEngine::readSound(const std::string& file) const {
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(file);
    if (bytes.empty()) log("Cannot open file : %s", file.c_str());
    return bytes;
}

bool AudioEngine::playMusic(const std::string& file, bool loop) {
    // Stopping first means a failed play leaves no current track, rather than the old one.
    stopMusic();
    std::vector<unsigned char> bytes = readSound(file);
    if (bytes.empty() || !backend_->playMusic(file, std::move(bytes), loop)) return false;
    musicFile_ = file;
    loop_ = loop;
    Remember(playedMusic_, file);
    return true;
}

void AudioEngine::stopMusic() {
    backend_->stopMusic();
    musicFile_.clear();
    loop_ = false;
    paused_ = false;
}

void AudioEngine::pauseMusic() {
    if (musicFile_.empty()) return;
    backend_->pauseMusic();
    paused_ = true;
}

void AudioEngine::resumeMusic() {
    if (musicFile_.empty() || !paused_) return;
    backend_->resumeMusic();
    paused_ = false;
}

bool AudioEngine::isMusicPlaying() const {
    // A track that ended by itself keeps its name in musicFile_, so the backend must be asked too.
    return !musicFile_.empty() && !paused_ && backend_->isMusicRunning();
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = ClampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

bool AudioEngine::preloadEffect(const std::string& file) {
    if (isEffectLoaded(file)) return true;
    std::vector<unsigned char> bytes = readSound(file);
    if (bytes.empty() || !backend_->loadEffect(file, bytes)) return false;
    effects_.insert(file);
    return true;
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop) {
    if (!preloadEffect(file) || !backend_->playEffect(file, loop)) return 0;
    Remember(playedEffects_, file);
    // Ids count up from 1; after UINT_MAX the counter wraps to 0 and is moved on to 1.
    unsigned int id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 means "not played"
    return id;
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (effects_.erase(file) != 0) backend_->unloadEffect(file);
}

void AudioEngine::unloadAllEffects() {
    for (const std::string& file : effects_) backend_->unloadEffect(file);
    effects_.clear();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = ClampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::clearHistory() {
    playedEffects_.clear();
    playedMusic_.clear();
}

// The current backend stays in use, and effect ids go on counting from where they were.
void AudioEngine::reset() {
    stopMusic();
    stopAllEffects();
    unloadAllEffects();
    setMusicVolume(1.0f);
    setEffectsVolume(1.0f);
    clearHistory();
}

}  // namespace eng
