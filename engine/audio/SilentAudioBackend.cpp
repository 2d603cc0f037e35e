/*
 * Stands in for a device by checking file headers and remembering whether music was started,
 * without decoding or keeping the bytes.
 */
#include "engine/audio/SilentAudioBackend.h"

#include <cstring>

#include "engine/core/Log.h"

namespace eng {

bool SilentAudioBackend::LooksLikeSound(const std::vector<unsigned char>& bytes) {
    auto starts = [&](size_t at, const char* magic) {
        size_t n = std::strlen(magic);
        // The size test comes first so that memcmp stays inside the buffer: "WAVE" at offset 8
        // needs at least 12 bytes.
        return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
    };
    return starts(0, "OggS") || (starts(0, "RIFF") && starts(8, "WAVE"));
}

bool SilentAudioBackend::playMusic(const std::string& file, std::vector<unsigned char> bytes, bool) {
    if (!LooksLikeSound(bytes)) {
        log("[AudioEngine] '%s' is not a sound file", file.c_str());
        return false;
    }
    // Stays true until stopMusic, since no playback runs here that could end.
    running_ = true;
    return true;
}

bool SilentAudioBackend::loadEffect(const std::string& file, const std::vector<unsigned char>& bytes) {
    if (!LooksLikeSound(bytes)) {
        log("[AudioEngine] '%s' is not a sound file", file.c_str());
        return false;
    }
    return true;
}

}  // namespace eng
