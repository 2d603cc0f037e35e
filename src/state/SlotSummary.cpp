/*
 * Turns the information half of a save into the values of the slot screen, replacing a default
 * only when the stored value passes its check.
 */
#include "state/SlotSummary.h"

#include "catalog/JsonRead.h"

// The position here is also the index into `levels`, so HERO's level is levels[0].
const char* const SlotSummary::kMemberIds[kMembers] = {"HERO", "DAUGHTER", "SON", "BABY", "FATHER", "WIFE"};

SlotSummary SlotSummary::Read(const Json::Value& info) {
    SlotSummary s;
    const Json::Value& nation = JsonMember(info, "NATION");
    if (JsonIntIn(nation, 0, kMaxNation)) s.nation = JsonInt(nation);
    const Json::Value& day = JsonMember(info, "DAY");
    // DAY 30 is taken, while DAY 31 leaves the day at -1.
    if (JsonIntIn(day, 1, kMaxDay)) s.day = JsonInt(day);
    const Json::Value& date = JsonMember(info, "DATE");
    if (JsonIsText(date)) s.date = JsonText(date);
    const Json::Value& time = JsonMember(info, "TIME");
    if (JsonIsText(time)) s.time = JsonText(time);
    for (int i = 0; i < kMembers; ++i) {
        const Json::Value& level = JsonMember(info, kMemberIds[i]);
        if (JsonIntIn(level, 0, kMaxLevel)) s.levels[i] = JsonInt(level);
    }
    return s;
}
