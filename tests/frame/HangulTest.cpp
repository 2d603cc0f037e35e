/*
 * Checks Korean text handling from the bottom up: decoding the first UTF-8 character, finding the
 * final consonant of the last syllable, and choosing the particle that depends on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalog/DataFixture.h"
#include "frame/text/Hangul.h"

// Malformed input gives 0. A sound one joins its payload bits: EA B0 80 is A000 + C00 + 0 = AC00.
TEST(Hangul, FirstCodePoint) {
    struct Case {
        const char* text;
        int code;
    } cases[] = {
        {"", 0},
        {"A", 'A'},
        {"\x80", 0},                    // continuation byte
        {"\xC1\xBF", 0},                // over-long lead
        {"\xC3\xA9", 0xE9},             // é
        {"\xEA\xB0\x80", 0xAC00},       // 가
        {"\xED\x9E\xA3", 0xD7A3},       // 힣
        {"\xF0\x9F\x98\x80", 0x1F600},  // an emoji
        {"\xEA\xB0", 0},                // truncated
        {"\xF5\x80\x80\x80", 0},        // lead above F4
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_ord(c.text), c.code) << c.text;
}

// The results fit (code - AC00) % 28, where 0 means no final consonant. 들 is B4E4, and 2276 % 28 =
// 8. An empty text counts as code 0, and -44032 % 28 is -16 because C++ keeps the sign.
TEST(Hangul, FinalConsonantSkipsTrailingTags) {
    struct Case {
        std::string text;
        int index;
    } cases[] = {
        {"아버지", 0},         // ends in a vowel
        {"아들", 8},           // ㄹ
        {"아들{c7d7fff}", 8},  // colour tag after the name
        {"{c7d7fff}아들{r}", 8},
        {"할멈", 16},  // ㅁ
        {"", -16},
        {"1", -23},
        {"a", -3},
    };
    for (const auto& c : cases) EXPECT_EQ(GetJongIdx(c.text), c.index) << c.text;
}

// The choice looks past a closing colour tag, yet the particle is added after it. Outside Korean
// the name comes back unchanged.
TEST(Hangul, ParticlesFollowTheLastSyllableInKorean) {
    test::DataFixture data;
    struct Case {
        std::string (*particle)(std::string);
        std::string name, result;
    } cases[] = {
        {han_GetNameGa, "아들", "아들이"},
        {han_GetNameGa, "아버지", "아버지가"},
        {han_GetNameUn, "할멈", "할멈은"},
        {han_GetNameUn, "아버지", "아버지는"},
        {han_GetNameWa, "아들", "아들과"},
        {han_GetNameWa, "아내", "아내와"},
        {han_GetNameUr, "검", "검을"},
        {han_GetNameUr, "도끼", "도끼를"},
        {han_GetNameRo, "아들", "아들으로"},
        {han_GetNameRo, "바다", "바다로"},
        {han_GetNameUr, "아들{c7d7fff}", "아들{c7d7fff}을"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.particle(c.name), c.result) << c.name;

    GameSetting::getInstance()->SetLanguage(GameSetting::LANGUAGE_ENGLISH);
    for (auto* particle : {han_GetNameGa, han_GetNameUn, han_GetNameWa, han_GetNameUr, han_GetNameRo})
        EXPECT_EQ(particle("Abel"), "Abel");
}
