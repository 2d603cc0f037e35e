/*
 * Reads a stage record and draws random items from its two lists, which are split once at
 * construction.
 */
#include "catalog/StageData.h"

#include <cstdlib>

#include "catalog/JsonRead.h"
#include "frame/text/StringUtil.h"

namespace {
std::string Pick(const std::vector<std::string>& list) {
    // The empty test also prevents a modulo by zero. With three entries, a rand() of 7 picks index
    // 1; an entry listed twice is drawn about twice as often.
    return list.empty() ? std::string() : list[static_cast<size_t>(std::rand()) % list.size()];
}
}  // namespace

StageData::StageData(const Json::Value& r)
    : stage_(JsonInt(r, "STAGE")),
      enemy_(JsonText(r, "ENEMY")),
      items_(SplitString(JsonText(r, "ITEM"))),
      goodItems_(SplitString(JsonText(r, "GOOD_ITEM"))),
      level_(JsonInt(r, "LEVEL")),
      unique_(JsonText(r, "UNIQUE_ITEM")),
      escape_(JsonFlag(r, "ESCAPE")),
      jump_(JsonFlag(r, "JUMP")),
      bgm_(JsonText(r, "BGM")) {}

std::string StageData::GetRandomItem() const {
    return Pick(items_);
}

std::string StageData::GetRandomGoodItem() const {
    return Pick(goodItems_);
}
