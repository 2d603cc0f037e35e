/*
 * Validates the two halves of a save container and reports the first problem as one line of text,
 * an empty string meaning none was found. Guess picks the kind from the halves, Check applies the
 * rules of that kind, and CheckImport chains reading, guessing and checking for story saves. The
 * checking helpers share the empty-string convention, so a caller returns the first non-empty
 * answer it gets. They test the type of a value before looking inside it, and later steps rely on
 * what earlier ones established.
 */
#include "state/SaveCheck.h"

#include <limits>

#include "catalog/JsonRead.h"
#include "engine/core/Log.h"
#include "state/SlotSummary.h"
#include "state/file/SaveContainer.h"

namespace {
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kMax = std::numeric_limits<int>::max();
// The GAME_MODE values in ASSET that tell the two kinds of run apart.
constexpr int kStoryMode = 0;
constexpr int kChallengeMode = 1;

// Builds the path shown in a message: "ITEM[2]" and "COUNT" give "ITEM[2].COUNT". With an empty
// `where`, as for the top-level fields of the information half, the key stands alone.
std::string Key(const std::string& where, const char* key) {
    return where.empty() ? std::string(key) : where + "." + key;
}

// A member that, when present, must be an integer in range (missing reads as 0 and is fine).
std::string OptionalInt(const Json::Value& object, const char* key, int low, int high,
                        const std::string& where) {
    if (!object.isMember(key)) return {};
    if (JsonIntIn(JsonMember(object, key), low, high)) return {};
    return Key(where, key) + " is not a whole number from " + std::to_string(low) + " to " +
           std::to_string(high);
}

// Presence has to be tested here, because OptionalInt accepts a missing member.
std::string RequiredInt(const Json::Value& object, const char* key, int low, int high,
                        const std::string& where) {
    if (!object.isMember(key)) return Key(where, key) + " is missing";
    return OptionalInt(object, key, low, high, where);
}

std::string RequiredText(const Json::Value& object, const char* key, const std::string& where) {
    if (!object.isMember(key)) return Key(where, key) + " is missing";
    if (!JsonIsText(JsonMember(object, key))) return Key(where, key) + " is not a text";
    return {};
}

// Layered the other way round from the integer pair: absence is accepted here, and RequiredText
// judges what is present.
std::string OptionalText(const Json::Value& object, const char* key, const std::string& where) {
    if (!object.isMember(key)) return {};
    return RequiredText(object, key, where);
}

// The object test must stay first, since JsonCpp's isMember may only be asked of an object or
// null. COUNT starts at 1, which for equipment means upgrade level 0; a count of 0 is refused.
std::string CheckItem(const Json::Value& item, const std::string& where) {
    if (!item.isObject()) return where + " is not an object";
    if (std::string e = RequiredText(item, "ID", where); !e.empty()) return e;
    return RequiredInt(item, "COUNT", 1, kMax, where);
}

std::string CheckMember(const Json::Value& member, const std::string& where) {
    if (!member.isObject()) return where + " is not an object";
    if (std::string e = RequiredText(member, "ID", where); !e.empty()) return e;
    if (std::string e = OptionalText(member, "SKILL", where); !e.empty()) return e;
    // These have no upper limit of their own: anything from 0 to the largest int passes, and a
    // negative value is refused.
    static const char* const kCounters[] = {"HP", "SP", "EXP", "STUDY", "TRAINING", "ALBA", "ENDING"};
    for (const char* key : kCounters)
        if (std::string e = OptionalInt(member, key, 0, kMax, where); !e.empty()) return e;
    if (std::string e = OptionalInt(member, "LEVEL", 1, SlotSummary::kMaxLevel, where); !e.empty()) return e;
    if (std::string e = OptionalInt(member, "LOVE", 0, 5, where); !e.empty()) return e;
    // An equipment slot may be absent, but one that is present must be a complete item record. A
    // bad count is reported with its full path, such as "FAMILY[0].WEAPON.COUNT".
    for (const char* key : {"WEAPON", "WEAPON2", "ARMOR"})
        if (member.isMember(key))
            if (std::string e = CheckItem(JsonMember(member, key), Key(where, key)); !e.empty()) return e;
    return {};
}

// A run needs at least one member. The hall of fame may have an empty list, so Check walks that
// list itself instead of calling this.
std::string CheckFamily(const Json::Value& data) {
    const Json::Value& family = JsonMember(data, "FAMILY");
    if (!family.isArray()) return "FAMILY is not a list";
    if (family.empty()) return "FAMILY is empty";
    for (Json::ArrayIndex i = 0; i < family.size(); ++i)
        if (std::string e = CheckMember(family[i], "FAMILY[" + std::to_string(i) + "]"); !e.empty()) return e;
    return {};
}

// The limits are the ones SlotSummary::Read uses, so a nation or day accepted here does not turn
// into -1 on the slot screen. Change them in SlotSummary to keep both sides in step.
std::string CheckInfo(SaveCheck::Kind kind, const Json::Value& info) {
    if (!info.isObject()) return "the information half is not an object";
    if (std::string e = RequiredText(info, "DATE", ""); !e.empty()) return e;
    if (std::string e = RequiredText(info, "TIME", ""); !e.empty()) return e;
    if (std::string e = RequiredInt(info, "NATION", 0, SlotSummary::kMaxNation, ""); !e.empty()) return e;
    if (std::string e = RequiredInt(info, "DAY", 1, SlotSummary::kMaxDay, ""); !e.empty()) return e;
    // Level 0 is accepted here, although a member's own LEVEL starts at 1, because the slot
    // summary uses 0 for a level that is missing.
    for (const char* id : SlotSummary::kMemberIds)
        if (std::string e = OptionalInt(info, id, 0, SlotSummary::kMaxLevel, ""); !e.empty()) return e;
    // The loop above lets an absent HERO through and has already checked the range of one that is
    // present, so only presence is left to test.
    if (kind == SaveCheck::KIND_STORY && !info.isMember("HERO")) return "HERO is missing";
    return {};
}

std::string CheckRun(SaveCheck::Kind kind, const Json::Value& data) {
    if (!data.isObject()) return "the data half is not an object";
    const Json::Value& assets = JsonMember(data, "ASSET");
    if (!assets.isObject()) return "ASSET is not an object";
    // The full int range is given, so this tests the type and that the value fits an int, with no
    // tighter limit for any single asset.
    for (const auto& name : assets.getMemberNames())
        if (!JsonIntIn(JsonMember(assets, name.c_str()), kMin, kMax))
            return "ASSET." + name + " is not a whole number";
    // Read after the loop, when a GAME_MODE that is present is known to be an int. A missing one
    // reads as 0 and so counts as a story run.
    const int mode = JsonInt(assets, "GAME_MODE");
    if (kind == SaveCheck::KIND_STORY && mode != kStoryMode)
        return "this is a challenge run, not a story run";
    if (kind == SaveCheck::KIND_CHALLENGE && mode != kChallengeMode) return "this is not a challenge run";
    const Json::Value& texts = JsonMember(data, "TEXT_ASSET");
    if (!texts.isObject()) return "TEXT_ASSET is not an object";
    for (const auto& name : texts.getMemberNames())
        if (!JsonIsText(JsonMember(texts, name.c_str()))) return "TEXT_ASSET." + name + " is not a text";
    if (std::string e = CheckFamily(data); !e.empty()) return e;
    const Json::Value& items = JsonMember(data, "ITEM");
    if (!items.isArray()) return "ITEM is not a list";
    for (Json::ArrayIndex i = 0; i < items.size(); ++i)
        if (std::string e = CheckItem(items[i], "ITEM[" + std::to_string(i) + "]"); !e.empty()) return e;
    const Json::Value& tutorials = JsonMember(data, "TUTORIAL_DONE");
    if (!tutorials.isArray()) return "TUTORIAL_DONE is not a list";
    for (const auto& n : tutorials)
        if (!JsonIntIn(n, kMin, kMax)) return "TUTORIAL_DONE holds something other than whole numbers";
    const Json::Value& unique = JsonMember(data, "UNIQUE_ITEM");
    if (!unique.isArray()) return "UNIQUE_ITEM is not a list";
    for (const auto& id : unique)
        if (!JsonIsText(id)) return "UNIQUE_ITEM holds something other than texts";
    if (kind == SaveCheck::KIND_STORY) {
        bool hero = false;
        // CheckFamily has already passed, so each entry is an object with a text ID. A story run
        // needs its HERO twice: as a level in the information half and as a member here.
        for (const auto& member : JsonMember(data, "FAMILY")) hero = hero || JsonText(member, "ID") == "HERO";
        if (!hero) return "FAMILY has no HERO";
    }
    return {};
}
}  // namespace

SaveCheck::Kind SaveCheck::Guess(const Json::Value& info, const Json::Value& data) {
    // Tested first, so GAME_MODE plays no part once the information half is null.
    if (info.isNull()) return KIND_FAME;
    return JsonInt(JsonMember(data, "ASSET"), "GAME_MODE") == kChallengeMode ? KIND_CHALLENGE : KIND_STORY;
}

std::string SaveCheck::Check(Kind kind, const Json::Value& info, const Json::Value& data) {
    // A hall of fame is held to fewer rules than a run: a null information half and a FAMILY list
    // of valid members. Assets, items and tutorials are not looked at.
    if (kind == KIND_FAME) {
        if (!info.isNull()) return "the information half of a hall of fame is not null";
        if (!data.isObject()) return "the data half is not an object";
        const Json::Value& family = JsonMember(data, "FAMILY");
        if (!family.isArray()) return "FAMILY is not a list";
        for (Json::ArrayIndex i = 0; i < family.size(); ++i)
            if (std::string e = CheckMember(family[i], "FAMILY[" + std::to_string(i) + "]"); !e.empty())
                return e;
        return {};
    }
    // The information half goes first, so when both halves have a fault, its fault is the one
    // reported.
    if (std::string e = CheckInfo(kind, info); !e.empty()) return e;
    return CheckRun(kind, data);
}

std::string SaveCheck::CheckImport(const unsigned char* bytes, size_t size, const std::string& name) {
    Json::Value info, data;
    // `name` is only used in the reader's log lines. The precise cause goes to the log, while the
    // caller gets this one general reason.
    if (!ReadZipInfo(bytes, size, name, info) || !ReadZipData(bytes, size, name, data))
        return "not a readable save container";
    const Kind kind = Guess(info, data);
    // Refused before Check runs, so the reason names what the file is, for example "a hall of
    // fame, not a story save".
    if (kind != KIND_STORY) return std::string("a ") + KindName(kind) + ", not a story save";
    return Check(KIND_STORY, info, data);
}

const char* SaveCheck::KindName(Kind kind) {
    switch (kind) {
        case KIND_CHALLENGE:
            return "challenge save";
        case KIND_FAME:
            return "hall of fame";
        // Covers KIND_STORY. The answers are string literals, so the pointer stays valid and must
        // not be freed.
        default:
            return "story save";
    }
}
