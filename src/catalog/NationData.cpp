/*
 * Splits the text lists of a nation record once, at construction, so later questions work on ready
 * lists.
 */
#include "catalog/NationData.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/JsonRead.h"
#include "frame/text/StringUtil.h"

NationData::NationData(const Json::Value& r)
    : id_(JsonInt(r, "NATION")),
      items_(SplitString(JsonText(r, "ITEM"))),
      books_(SplitString(JsonText(r, "BOOK"))),
      make_(SplitString(JsonText(r, "MAKE"))),
      cook_(SplitString(JsonText(r, "COOK"))),
      bgm_(JsonText(r, "BGM")) {
    for (const auto& entry : SplitString(JsonText(r, "FESTIVAL"))) {
        const int day = std::atoi(entry.c_str());
        // atoi gives 0 for text that is not a number, so such entries are dropped, and day 0 can't
        // be a festival.
        if (day != 0) festival_.push_back(day);
    }
}

bool NationData::IsFestivalDay(int day) const {
    return std::find(festival_.begin(), festival_.end(), day) != festival_.end();
}
