/*
 * Fills a floor layout choice from one JSON record and splits its FLOOR text into two numbers.
 */
#include "catalog/DungeonData.h"

#include <cstdlib>

#include "catalog/JsonRead.h"
#include "frame/text/StringUtil.h"

DungeonData::DungeonData(const Json::Value& r)
    : stage_(JsonInt(r, "STAGE")),
      object_(JsonText(r, "OBJECT")),
      wall_(JsonText(r, "WALL")),
      land_(JsonText(r, "LAND")),
      fog_(JsonFlag(r, "FOG")),
      random_(JsonFlag(r, "RANDOM")) {
    const auto range = SplitString(JsonText(r, "FLOOR"), "~");
    // "3~7" gives 3 and 7; a text without both parts leaves the range at 0 to 0.
    if (range.size() >= 2) {
        floorMin_ = std::atoi(range[0].c_str());
        floorMax_ = std::atoi(range[1].c_str());
    }
}
