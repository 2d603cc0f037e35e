/*
 * Picks the form of a Korean particle from the last syllable of a name and appends it. The han_
 * functions each hand a pair of keys to Append, which asks GetJongIdx for the final consonant and
 * the installed source for the text. That source is shared by all of them, so SetParticleSource
 * has to run before names can change.
 */
#include "frame/text/Hangul.h"

#include <algorithm>
#include <cstring>

int utf8_ord(const char* text) {
    const auto* b = reinterpret_cast<const unsigned char*>(text);
    const size_t n = text ? std::strlen(text) : 0;
    if (n == 0) return 0;
    if (b[0] < 0x80) return b[0];
    if (b[0] <= 0xC1) return 0;
    if (n > 1 && b[0] < 0xE0) return ((b[0] << 6) & 0x7FF) | (b[1] & 0x3F);
    // Each mask drops the marker bits of the lead byte: EA B0 80 gives 0xA000 | 0xC00 | 0, which
    // is 0xAC00, the first Hangul syllable.
    if (n > 2 && b[0] < 0xF0) return ((b[0] << 12) & 0xFFFF) | ((b[1] << 6) & 0xFFF) | (b[2] & 0x3F);
    if (n > 3 && b[0] <= 0xF4)
        return ((b[0] << 18) & 0x3FFFFF) | ((b[1] << 12) & 0x3FFFF) | ((b[2] << 6) & 0xFFF) | (b[3] & 0x3F);
    return 0;
}

int GetJongIdx(const std::string& text) {
    std::string last;
    bool inTag = false;
    // Walks backwards because a Hangul syllable takes three bytes in UTF-8; in this direction '}'
    // opens a tag and '{' closes it.
    for (size_t i = text.size(); i-- > 0 && last.size() < 3;) {
        const char c = text[i];
        if (c == '}') {
            inTag = true;
        } else if (c == '{') {
            inTag = false;
        } else if (!inTag) {
            last.push_back(c);
        }
    }
    std::reverse(last.begin(), last.end());
    // Syllables come in runs of 28, one per final: 0xAC00 gives 0 (vowel), 0xAC04 gives 4. An
    // empty text gives -16, which Append treats as a consonant.
    return (utf8_ord(last.c_str()) - 0xAC00) % 28;
}

namespace {
struct Particle {
    const char* afterConsonant;
    const char* afterVowel;
};
constexpr Particle kGa{"WORD_I", "WORD_GA"};
constexpr Particle kUn{"WORD_UN", "WORD_NUN"};
constexpr Particle kWa{"WORD_GWA", "WORD_WA"};
constexpr Particle kUr{"WORD_UR", "WORD_RUR"};
constexpr Particle kRo{"WORD_URO", "WORD_RO"};

ParticleSource& Source() {
    static ParticleSource source;
    return source;
}

std::string Append(std::string name, const Particle& particle) {
    if (!Source()) return name;
    const char* key = GetJongIdx(name) != 0 ? particle.afterConsonant : particle.afterVowel;
    return name + Source()(key);
}
}  // namespace

void SetParticleSource(ParticleSource source) {
    Source() = std::move(source);
}

std::string han_GetNameGa(std::string name) {
    return Append(std::move(name), kGa);
}
std::string han_GetNameUn(std::string name) {
    return Append(std::move(name), kUn);
}
std::string han_GetNameWa(std::string name) {
    return Append(std::move(name), kWa);
}
std::string han_GetNameUr(std::string name) {
    return Append(std::move(name), kUr);
}
std::string han_GetNameRo(std::string name) {
    return Append(std::move(name), kRo);
}
