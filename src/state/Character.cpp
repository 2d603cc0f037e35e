/*
 * Holds a character's points, skills and equipment, and computes the effects of fighting, hunger
 * and learning on them. A character starts from catalog data through Init, and a save record is
 * then laid over that start, with bad values repaired. The maximum points follow from data_ and
 * level_, so the level has to be set before the points. Skills pass through a text list in both
 * directions, and GetPower and ExpectDamage combine them with the equipment. Without catalog data
 * the maximums are 0 and most of Init is skipped.
 */
#include "state/Character.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/ItemData.h"
#include "catalog/JsonRead.h"
#include "catalog/SkillData.h"
#include "engine/core/Log.h"
#include "frame/text/StringUtil.h"

namespace {
// Callers add in long long and narrow here, so a sum past the int range stops at its edge instead
// of overflowing: the largest int plus 100 stays the largest int.
int Clamp(long long v) {
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// An equipped piece: a record of a kind the catalog has; a count below 1 becomes 1 (a piece's count
// is 1 + its upgrade level).
std::unique_ptr<Item> ReadItem(const Json::Value& record, const char* key, const std::string& who) {
    const Json::Value& value = JsonMember(record, key);
    // An absent slot is normal and passes silently; the other ways to get no item are logged.
    if (value.isNull()) return nullptr;
    if (!value.isObject()) {
        eng::log("[Character] %s of %s is not a record, dropped", key, who.c_str());
        return nullptr;
    }
    auto item = std::make_unique<Item>(value);
    if (!item->GetData()) {
        eng::log("[Character] %s of %s has an unknown kind, dropped : %s", key, who.c_str(),
                 JsonText(value, "ID").c_str());
        return nullptr;
    }
    if (item->GetCount() < 1) {
        eng::log("[Character] %s of %s had the count %d, now 1", key, who.c_str(), item->GetCount());
        // The piece is built anew from its kind with a count of 1, not from the rest of the
        // record.
        item = std::make_unique<Item>(item->GetData(), 1);
    }
    return item;
}

// A counter read from a save, kept within [low, high]; a repair is logged.
int Bounded(int value, int low, int high, const char* key, const std::string& who) {
    // std::clamp is undefined when the upper bound is below the lower one, so a maximum under low
    // is raised to low first.
    const int kept = std::clamp(value, low, std::max(low, high));
    if (kept != value) eng::log("[Character] %s of %s was %d, now %d", key, who.c_str(), value, kept);
    return kept;
}

// May be null when no catalog is current; both users in this file check for that.
const GameSystem* Catalog() {
    return GameSystem::Current();
}
}  // namespace

Character::Character(CharacterData* data) {
    Init(data, data ? data->GetBaseLevel() : 0);
}

Character::Character(CharacterData* data, int level) {
    Init(data, level);
}

Character::Character(const Json::Value& r) {
    const std::string who = JsonText(r, "ID");
    // An unknown ID leaves data_ null. The level of 1 is only provisional; Init supplies what the
    // record does not hold, such as full satiety.
    Init(Catalog() ? Catalog()->FindCharacterData(who) : nullptr, 1);
    constexpr int kMax = std::numeric_limits<int>::max();
    // The level first: the bounds of the points follow from it.
    level_ = Bounded(JsonInt(r, "LEVEL"), 1, kMax, "LEVEL", who);
    hp_ = JsonInt(r, "HP");
    sp_ = JsonInt(r, "SP");
    // Without catalog data the maximums are 0 and bounding would wipe the saved points, so they
    // are kept as read.
    if (data_) {
        hp_ = Bounded(hp_, 0, GetHpMax(), "HP", who);
        sp_ = Bounded(sp_, 0, GetSpMax(), "SP", who);
    }
    exp_ = Bounded(JsonInt(r, "EXP"), 0, kMax, "EXP", who);
    love_ = Bounded(JsonInt(r, "LOVE"), 0, 5, "LOVE", who);
    study_ = Bounded(JsonInt(r, "STUDY"), 0, kMax, "STUDY", who);
    training_ = Bounded(JsonInt(r, "TRAINING"), 0, kMax, "TRAINING", who);
    alba_ = Bounded(JsonInt(r, "ALBA"), 0, kMax, "ALBA", who);
    ending_ = JsonInt(r, "ENDING");
    // Replaces the base skills that Init has just given.
    ParseSkill(JsonText(r, "SKILL"));
    weapon_ = ReadItem(r, "WEAPON", who);
    weapon2_ = ReadItem(r, "WEAPON2", who);
    armor_ = ReadItem(r, "ARMOR", who);
}

Character::~Character() = default;

void Character::Init(CharacterData* data, int level) {
    data_ = data;
    challenge_ = false;
    weapon_.reset();
    weapon2_.reset();
    armor_.reset();
    level_ = level;
    // Without data only the level, the challenge flag and the equipment have been reset; the
    // points, counters and skills keep their values.
    if (!data_) return;
    // Reads level_, which is why the level is assigned above.
    hp_ = GetHpMax();
    sp_ = GetSpMax();
    satiety_ = data_->GetSatietyMax();
    ending_ = 0;
    condition_ = 1.0f;
    dung_ = 0;
    exp_ = 0;
    hungryAlarm_ = dungAlarm_ = false;
    restHp_ = restSp_ = 0;
    love_ = study_ = training_ = alba_ = 0;
    ParseSkill(data_->GetBaseSkill());
}

Json::Value Character::ToJsonData() const {
    Json::Value r(Json::objectValue);
    r["ID"] = data_ ? data_->GetID() : std::string();
    r["HP"] = hp_;
    r["SP"] = sp_;
    r["LEVEL"] = level_;
    r["EXP"] = exp_;
    r["SKILL"] = SkillListToString();
    if (weapon_) r["WEAPON"] = weapon_->ToJsonData();
    if (weapon2_) r["WEAPON2"] = weapon2_->ToJsonData();
    if (armor_) r["ARMOR"] = armor_->ToJsonData();
    r["LOVE"] = love_;
    r["STUDY"] = study_;
    r["TRAINING"] = training_;
    r["ALBA"] = alba_;
    r["ENDING"] = ending_;
    return r;
}

int Character::GetHpMax() const {
    return data_ ? data_->GetHpMax(level_) : 0;
}

int Character::GetSpMax() const {
    return data_ ? data_->GetSpMax(level_) : 0;
}

int Character::GetHpPercent() const {
    const int max = GetHpMax();
    // Multiplied in long long before dividing, so large points cannot overflow. The result rounds
    // down: 1 of 300 shows as 0 percent.
    return max == 0 ? 0 : static_cast<int>(static_cast<long long>(hp_) * 100 / max);
}

int Character::GetSpPercent() const {
    const int max = GetSpMax();
    return max == 0 ? 0 : static_cast<int>(static_cast<long long>(sp_) * 100 / max);
}

void Character::AddHp(int n) {
    hp_ = std::clamp(Clamp(static_cast<long long>(hp_) + n), 0, std::max(0, GetHpMax()));
}

void Character::AddSp(int n) {
    sp_ = std::clamp(Clamp(static_cast<long long>(sp_) + n), 0, std::max(0, GetSpMax()));
}

void Character::Damage(int n) {
    // A hit of zero or less still costs 1 point, and the points stop at 0.
    hp_ = std::max(0, Clamp(static_cast<long long>(hp_) - std::max(n, 1)));
}

void Character::Heal(int n) {
    // A negative amount heals nothing rather than hurting; the result stops at the maximum.
    hp_ = std::min(Clamp(static_cast<long long>(hp_) + std::max(n, 0)), GetHpMax());
}

void Character::AddSatiety(int n) {
    const int max = data_ ? data_->GetSatietyMax() : 0;
    satiety_ = std::min(Clamp(static_cast<long long>(satiety_) + n), max);
}

void Character::DecreaseSatiety() {
    const int down = data_ ? data_->GetSatietyDown() : 0;
    satiety_ = std::max(0, Clamp(static_cast<long long>(satiety_) - down));
}

bool Character::IsHungry() const {
    const int max = data_ ? data_->GetSatietyMax() : 0;
    // Hungry below a fifth of the maximum: with 100 that starts at 19, not at 20. A maximum of 0
    // means no hunger at all.
    return max != 0 && satiety_ < max / 5;
}

void Character::Update() {
    // A running dung event uses up the step: its counter grows and satiety stands still until it
    // is cleared.
    if (dung_ > 0) {
        if (dung_ < std::numeric_limits<int>::max()) ++dung_;
        return;
    }
    const bool before = IsHungry();
    DecreaseSatiety();
    // Raised only on the step that crosses the limit, for example from 20 to 19 of 100, so an
    // alarm switched off does not return on the next step.
    if (!before && IsHungry()) hungryAlarm_ = true;
}

void Character::CheckDung(int percent) {
    if (dung_ != 0) return;
    // The draw lies between 0 and 99, so 0 percent never starts the event and 100 always does.
    if (std::rand() % 100 < percent) {
        dung_ = 1;
        dungAlarm_ = true;
    }
}

void Character::RecoverAll() {
    hp_ = GetHpMax();
    sp_ = GetSpMax();
    // Satiety, dung and both alarms are reset there; only the points are particular to the full
    // recovery.
    RecoverInTown();
}

void Character::RecoverInTown() {
    satiety_ = data_ ? data_->GetSatietyMax() : 0;
    dung_ = 0;
    hungryAlarm_ = dungAlarm_ = false;
}

void Character::AddExp(int n) {
    exp_ = Clamp(static_cast<long long>(exp_) + n);
    if (exp_ < kExpPerLevel) return;
    // One call can gain several levels: 90 points plus 170 make 260, which adds 2 levels and
    // leaves 60.
    const int gained = exp_ / kExpPerLevel;
    level_ = Clamp(static_cast<long long>(level_) + gained);
    exp_ %= kExpPerLevel;
    RandomLevelUp(gained);
}

void Character::RandomLevelUp(int n) {
    if (n < 1) return;
    for (auto& skill : skills_) {
        if (!skill->GetData() || !skill->GetData()->IsExistLevel()) continue;
        skill->LevelUp(n);
        // A skill with a matching talent is raised by n a second time. Skills without levels were
        // skipped above.
        if (HasTalentSkill(skill->GetData()->GetID())) skill->LevelUp(n);
    }
}

void Character::IncreaseLove() {
    // Stops at 5, the value at which GetSkillMax grants an extra place.
    if (love_ <= 4) ++love_;
}

std::unique_ptr<Item> Character::EquipWeapon(std::unique_ptr<Item> item) {
    // After the swap the parameter holds the former weapon, whose ownership goes back to the
    // caller. Passing null empties the slot.
    std::swap(weapon_, item);
    return item;
}

std::unique_ptr<Item> Character::EquipWeapon2(std::unique_ptr<Item> item) {
    std::swap(weapon2_, item);
    return item;
}

std::unique_ptr<Item> Character::EquipArmor(std::unique_ptr<Item> item) {
    std::swap(armor_, item);
    return item;
}

// Replaces the whole list. "A:3 B" gives A at level 3 and B at level 1, and IDs the catalog lacks
// are dropped. Without a catalog the list ends up empty.
void Character::ParseSkill(const std::string& text) {
    skills_.clear();
    const GameSystem* system = Catalog();
    if (!system) return;
    for (const auto& entry : SplitString(text)) {
        const auto parts = SplitString(entry, ":");
        SkillData* data = parts.empty() ? nullptr : system->FindSkillData(parts[0]);
        if (!data) continue;
        skills_.push_back(std::make_unique<Skill>(data, parts.size() > 1 ? std::atoi(parts[1].c_str()) : 1));
    }
}

// Writes the form ParseSkill reads, with the level always spelled out: "A:3 B:1".
std::string Character::SkillListToString() const {
    std::string text;
    for (const auto& skill : skills_) {
        if (!text.empty()) text += ' ';
        text += (skill->GetData() ? skill->GetData()->GetID() : std::string()) + ":" +
                Number2String(skill->GetLevel());
    }
    return text;
}

// A locked skill counts as absent here, and so for HasSkill. The pointer belongs to skills_ and
// dies when RemoveSkill or ParseSkill drops the skill.
Skill* Character::GetSkill(const std::string& id) const {
    for (const auto& skill : skills_)
        if (!skill->IsLock() && skill->GetData() && skill->GetData()->GetID() == id) return skill.get();
    return nullptr;
}

std::vector<Skill*> Character::GetAttackSkillList() const {
    std::vector<Skill*> list;
    for (const auto& skill : skills_)
        if (!skill->IsLock() && skill->GetData() && skill->GetData()->GetType() == SkillData::TYPE_ATTACK)
            list.push_back(skill.get());
    return list;
}

// Looks for a skill of the given type that points at id, not for the skill id itself. Unlike in
// GetSkill, locked skills count too.
bool Character::HasRelatedSkill(int type, const std::string& id) const {
    return std::any_of(skills_.begin(), skills_.end(), [&](const std::unique_ptr<Skill>& s) {
        return s->GetData() && s->GetData()->GetType() == type && s->GetData()->GetRelateSkill() == id;
    });
}

bool Character::HasKnowSkill(const std::string& id) const {
    return HasRelatedSkill(SkillData::TYPE_KNOW, id);
}

bool Character::HasEndureSkill(const std::string& id) const {
    return HasRelatedSkill(SkillData::TYPE_ENDURE, id);
}

bool Character::HasTalentSkill(const std::string& id) const {
    return HasRelatedSkill(SkillData::TYPE_TALENT, id);
}

// Answers the level of the removed skill, or 0 when there was none. Locked skills are removed as
// well.
int Character::RemoveSkill(const std::string& id) {
    int level = 0;
    std::erase_if(skills_, [&](const std::unique_ptr<Skill>& s) {
        if (!s->GetData() || s->GetData()->GetID() != id) return false;
        level = s->GetLevel();
        return true;
    });
    return level;
}

int Character::GetSkillMax() const {
    int max = data_ ? data_->GetSkillMax() : 0;
    // The extras add up: a base of 4 becomes 5 at full love and 7 with an unlocked "WISDOM" too.
    if (love_ > 4) ++max;
    if (HasSkill("WISDOM")) max += 2;
    return max;
}

bool Character::IsSkillFull() const {
    // Locked skills still take up a place, since the whole list is counted.
    return static_cast<int>(skills_.size()) >= GetSkillMax();
}

void Character::ForgetRandomSkill() {
    // The empty check also prevents a remainder by zero. The draw covers skills that are already
    // locked.
    if (!skills_.empty()) skills_[static_cast<size_t>(std::rand()) % skills_.size()]->Lock();
}

int Character::GetPower(const Skill* skill) const {
    if (!skill || !skill->GetData()) return 0;
    const SkillData* data = skill->GetData();
    long long p = skill->GetLevel();
    if (HasKnowSkill(data->GetID())) p *= 2;
    // Skills that cost SP hit at one and a half times with enough SP or "HALF_SP", else at half: 5
    // becomes 7 or 2, since integers round down.
    if (data->GetSp() >= 1) p = (sp_ > data->GetSp() || HasSkill("HALF_SP")) ? (3 * p) / 2 : p / 2;
    // Weapon points come after the multipliers and are not scaled. Level 5 doubled to 10, raised
    // to 15 and helped by a weapon of 4 gives 19. Both hands add when both weapons match the
    // skill.
    for (const Item* weapon : {weapon_.get(), weapon2_.get()})
        if (weapon && weapon->GetData() && weapon->GetData()->GetSkill() == data->GetID())
            p += weapon->GetPoint();
    return Clamp(p);
}

int Character::ExpectDamage(const Character* attacker, const Skill* skill) const {
    if (!attacker || !skill || !skill->GetData()) return 0;
    long long d = attacker->GetPower(skill);
    // Endurance divides before the armour subtracts: a power of 19 becomes 3, and armour of 5
    // would leave -2, which the floor below turns into 1.
    if (HasEndureSkill(skill->GetData()->GetID())) d /= 5;
    if (armor_) d -= armor_->GetPoint();
    return Clamp(std::max<long long>(d, 1));
}

// Hands the catalog four functions, so it can create, save, compare and free characters without
// knowing the type. make allocates with new, so whoever holds the result has to release it through
// free. An entry matches only when both its ID and its ending agree.
void Character::KeepFameInCatalog() {
    GameSystem::FameKeeper keeper;
    keeper.make = [](const Json::Value& record) { return new Character(record); };
    keeper.record = [](const Character& character) { return character.ToJsonData(); };
    keeper.is = [](const Character& character, const std::string& characterId, int ending) {
        return character.GetData() && character.GetData()->GetID() == characterId &&
               character.GetEnding() == ending;
    };
    keeper.free = [](Character* character) { delete character; };
    GameSystem::SetFameKeeper(keeper);
}
