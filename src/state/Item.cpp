/*
 * Derives points, prices and texts from a catalog record and a count. The count has two meanings,
 * chosen by IsEquipment: an amount for ordinary items, a level for equipment. Methods that read
 * the record answer with zero or empty values when it is null.
 */
#include "state/Item.h"

#include <algorithm>
#include <limits>

#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/JsonRead.h"
#include "catalog/SkillData.h"
#include "frame/text/StringUtil.h"

namespace {
// Counts, prices and points are summed in 64 bits and kept within the 32-bit range.
int Clamp(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

Item::Item(const Json::Value& record) : count_(JsonInt(record, "COUNT")) {
    const GameSystem* system = GameSystem::Current();
    data_ = system ? system->FindItemData(JsonText(record, "ID")) : nullptr;
}

Json::Value Item::ToJsonData() const {
    Json::Value record(Json::objectValue);
    record["ID"] = data_ ? data_->GetID() : std::string();
    record["COUNT"] = count_;
    return record;
}

std::string Item::GetName() const {
    return data_ ? data_->GetName() : std::string();
}

bool Item::IsEquipment() const {
    return data_ && data_->IsEquipment();
}

void Item::CountUp(int n) {
    count_ = Clamp(static_cast<long long>(count_) + n);
}

// Equipment goes as a whole because its count is a level: count 3 falls to 0 for n = 1, while a
// stack of 3 keeps 2.
void Item::Drop(int n) {
    if (n == 0) return;
    if (IsEquipment()) {
        count_ = 0;
        return;
    }
    count_ = std::max(0, Clamp(static_cast<long long>(count_) - n));
}

// Each level above the first adds Point2: with 10, 3 and count 4 the result is 10 + 3 * 3 = 19.
// Other items ignore the count.
int Item::GetPoint() const {
    if (!data_) return 0;
    if (IsEquipment() && count_ > 1)
        return Clamp(data_->GetPoint1() + static_cast<long long>(count_ - 1) * data_->GetPoint2());
    return data_->GetPoint1();
}

int Item::GetPrice() const {
    return data_ ? Clamp(static_cast<long long>(count_) * data_->GetPrice()) : 0;
}

int Item::GetSellPrice() const {
    if (!data_) return 0;
    // Half the price rounded down, but at least 1: 5 gives 2 and 1 gives 1.
    const int unit = std::max(data_->GetPrice() / 2, 1);
    // Equipment is priced for all its levels, a stack for one unit only.
    return IsEquipment() ? Clamp(static_cast<long long>(count_) * unit) : unit;
}

std::string Item::GetItemString() const {
    std::string text = GetName();
    // Count 3 reads " + 2" on equipment and " x 3" on a stack; count 1 adds nothing.
    if (count_ > 1) text += IsEquipment() ? " + " + Number2String(count_ - 1) : " x " + Number2String(count_);
    return text;
}

std::vector<std::pair<ItemData*, int>> Item::GetMaterialList() const {
    if (!data_) return {};
    auto list = data_->GetMaterialList();
    // Scales a copy, so the record keeps its amounts: 2 of a material at count 3 becomes 6.
    for (auto& entry : list) entry.second = Clamp(static_cast<long long>(entry.second) * count_);
    return list;
}

std::string Item::GetHelp() const {
    if (!data_) return std::string();
    std::string help = data_->GetHelp();
    switch (data_->GetType()) {
        case ItemData::TYPE_ITEM:
        case ItemData::TYPE_ARMOR:
            ReplaceString(help, "{P}", GetPoint());
            break;
        case ItemData::TYPE_FOOD:
            // How full it makes, then the chance of an upset tummy, both from the record.
            ReplaceString(help, "{N}", data_->GetPoint1());
            ReplaceString(help, "{P}", data_->GetPoint2());
            break;
        case ItemData::TYPE_WEAPON: {
            const GameSystem* system = GameSystem::Current();
            const SkillData* skill = system ? system->FindSkillData(data_->GetSkill()) : nullptr;
            // Without a skill record the {SKILL} mark stays in the text.
            if (skill) ReplaceString(help, "{SKILL}", skill->GetName());
            ReplaceString(help, "{P}", GetPoint());
            break;
        }
        default:
            break;
    }
    return help;
}
