#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "catalog/Handle.h"
#include "state/Item.h"
#include "state/Skill.h"

class CharacterData;

// A family member, a challenger or a hall-of-fame entry at run time. It owns its skills and what it
// has equipped.
class Character : public Trackable {
public:
    static constexpr int kExpPerLevel = 100;

    explicit Character(CharacterData* data);
    Character(CharacterData* data, int level);
    // From a save record; satiety starts full and there is no dung event.
    explicit Character(const Json::Value& record);
    ~Character();
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    void Init(CharacterData* data, int level);
    Json::Value ToJsonData() const;
    // Teaches the catalog to keep characters in its hall of fame (the catalog sits below the run
    // and cannot include it); GameState does this before it builds a catalog.
    static void KeepFameInCatalog();

    CharacterData* GetData() const { return data_; }
    int GetHp() const { return hp_; }
    int GetSp() const { return sp_; }
    int GetLevel() const { return level_; }
    int GetExp() const { return exp_; }
    int GetSatiety() const { return satiety_; }
    int GetDung() const { return dung_; }
    int GetLove() const { return love_; }
    int GetStudyCount() const { return study_; }
    int GetTrainingCount() const { return training_; }
    int GetAlbaCount() const { return alba_; }
    int GetEnding() const { return ending_; }
    float GetCondition() const { return condition_; }
    int GetRestHp() const { return restHp_; }
    int GetRestSp() const { return restSp_; }
    bool IsChallenge() const { return challenge_; }

    int GetHpMax() const;
    int GetSpMax() const;
    int GetHpPercent() const;
    int GetSpPercent() const;
    void AddHp(int n);
    void AddSp(int n);
    // Always at least 1 HP.
    void Damage(int n);
    void Heal(int n);

    void AddSatiety(int n);
    void DecreaseSatiety();
    bool IsHungry() const;
    // One step in the tower: hunger grows, or the dung event counts on.
    void Update();
    void CheckDung(int percent);
    bool IsDung() const { return dung_ > 0; }
    void ClearDung() { dung_ = 0; }
    bool IsHungryAlarm() const { return hungryAlarm_; }
    void HungryAlarmOff() { hungryAlarm_ = false; }
    bool IsDungAlarm() const { return dungAlarm_; }
    void DungAlarmOff() { dungAlarm_ = false; }
    void RecoverAll();
    void RecoverInTown();

    void AddExp(int n);
    void SetLevel(int n) { level_ = n; }
    void RandomLevelUp(int n);
    void IncreaseLove();
    void IncreaseStudyCount() { ++study_; }
    void IncreaseTrainingCount() { ++training_; }
    void IncreaseAlbaCount() { ++alba_; }
    void SetCondition(float condition) { condition_ = condition; }
    void SetRestHp(int hp) { restHp_ = hp; }
    void SetRestSp(int sp) { restSp_ = sp; }
    void SetEnding(int ending) { ending_ = ending; }
    void SetChallenge() { challenge_ = true; }

    // Equipping hands the item to the character and answers what the slot held before.
    std::unique_ptr<Item> EquipWeapon(std::unique_ptr<Item> item);
    std::unique_ptr<Item> EquipWeapon2(std::unique_ptr<Item> item);
    std::unique_ptr<Item> EquipArmor(std::unique_ptr<Item> item);
    Item* GetEquipedWeapon() const { return weapon_.get(); }
    Item* GetEquipedWeapon2() const { return weapon2_.get(); }
    Item* GetEquipedArmor() const { return armor_.get(); }

    void ParseSkill(const std::string& text);
    std::string SkillListToString() const;
    std::vector<std::unique_ptr<Skill>>& GetSkillList() { return skills_; }
    const std::vector<std::unique_ptr<Skill>>& GetSkillList() const { return skills_; }
    Skill* GetSkill(const std::string& id) const;
    bool HasSkill(const std::string& id) const { return GetSkill(id) != nullptr; }
    std::vector<Skill*> GetAttackSkillList() const;
    bool HasKnowSkill(const std::string& id) const;
    bool HasEndureSkill(const std::string& id) const;
    bool HasTalentSkill(const std::string& id) const;
    int RemoveSkill(const std::string& id);
    int GetSkillMax() const;
    bool IsSkillFull() const;
    void ForgetRandomSkill();

    int GetPower(const Skill* skill) const;
    // Called on the defender.
    int ExpectDamage(const Character* attacker, const Skill* skill) const;

private:
    bool HasRelatedSkill(int type, const std::string& id) const;

    CharacterData* data_ = nullptr;
    int hp_ = 0, sp_ = 0, level_ = 0, exp_ = 0;
    std::vector<std::unique_ptr<Skill>> skills_;
    std::unique_ptr<Item> weapon_, weapon2_, armor_;
    int love_ = 0, study_ = 0, training_ = 0, alba_ = 0, ending_ = 0;
    int satiety_ = 0, dung_ = 0;
    bool hungryAlarm_ = false, dungAlarm_ = false;
    int restHp_ = 0, restSp_ = 0;
    float condition_ = 1.0f;
    bool challenge_ = false;
};
