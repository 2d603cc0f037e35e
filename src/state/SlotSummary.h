#pragma once

#include <json/json.h>

#include <string>

// What the slot screen shows of a save: its information half read through checked accessors, so
// that no value of the file can make the reading throw. A value of the wrong type or out of its
// range reads as missing (nation and day -1, level 0, an empty text).
struct SlotSummary {
    static constexpr int kMembers = 6;
    // The family as the slot shows it, left to right.
    static const char* const kMemberIds[kMembers];
    static constexpr int kMaxNation = 6;
    static constexpr int kMaxDay = 30;
    static constexpr int kMaxLevel = 9999;

    int nation = -1;
    int day = -1;
    std::string date;
    std::string time;
    int levels[kMembers] = {};

    static SlotSummary Read(const Json::Value& info);
};
