#pragma once

#include <functional>
#include <string>

// Korean particle selection: the particle after a name depends on whether its last syllable ends
// in a consonant.

// Code point of the first UTF-8 character of a zero-terminated text (0 for an empty text, a stray
// continuation byte, an over-long lead or a truncated sequence).
int utf8_ord(const char* text);
// Final-consonant index of the last Hangul syllable, skipping rich-text tags such as "{c7d7fff}"
// at the end; 0 means the syllable ends in a vowel. Non-Hangul endings give other values.
int GetJongIdx(const std::string& text);

// Where the particles' texts come from: the source answers the text of a particle key ("WORD_GA"
// ...), or an empty text when the language has no particles. GameState installs one that reads
// the catalog in Korean; without a source names stay unchanged.
using ParticleSource = std::function<std::string(const std::string& key)>;
void SetParticleSource(ParticleSource source);

// The name with the fitting particle appended when the language is Korean; unchanged otherwise.
std::string han_GetNameGa(std::string name);  // subject
std::string han_GetNameUn(std::string name);  // topic
std::string han_GetNameWa(std::string name);  // "and", "with"
std::string han_GetNameUr(std::string name);  // object
std::string han_GetNameRo(std::string name);  // direction
