#pragma once

#include <functional>
#include <string>
#include <vector>

#include "catalog/Handle.h"
#include "engine/core/Layer.h"

class Character;
class CharacterPanel;
namespace eng {
class Menu;
class MenuItem;
class Ref;
class Scale9Sprite;
class Label;
}  // namespace eng

// The battle screen laid over the left 640 x 640 of the tower (or over a story page): the enemy's
// card, the fighter's card, the fighter prompt and the fight and run buttons. Once the fight button
// is pressed both sides strike every half second with their strongest attack skill until one falls;
// the result goes to the callback as "win" (maybe followed by a space and a dropped item's ID),
// "lose" or "run". A touch on the layer during a fight doubles its speed, a second touch restores it.
class BattleLayer : public eng::Layer {
public:
    // What the owning screen lends the battle: the members that may fight (the tower's party; none
    // for a story battle) and the member its item menu treats as current.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual std::vector<Character*> GetBattleParty() const = 0;
        virtual void SetCurrentCharacter(Character* member) = 0;
    };
    using Callback = std::function<void(const std::string&)>;

    static constexpr float kWidth = 640.0f;
    static constexpr float kHeight = 640.0f;
    // Seconds between two exchanges, and from the deciding exchange to the result, at normal speed.
    static constexpr float kExchangeDelay = 0.5f;
    static constexpr float kResultDelay = 1.0f;

    static BattleLayer* create();

    void SetDungeon(Owner* owner) { owner_ = owner; }
    void SetCallBack(const Callback& callback) { callback_ = callback; }
    void SetEnemy(Character* enemy);
    void ShowEnemy();
    // Chooses the fighter; false when nobody was chosen (no member, a fight running, or the same
    // member already shown).
    bool SelectHero(Character* member);
    void RunAway(eng::Ref* sender);
    void Fight(eng::Ref* sender);
    void FightOne();
    // One blow; false when the attacker had no attack skill to strike with.
    bool Attack(CharacterPanel* attacker, CharacterPanel* defender);
    void Win();
    void Lose();
    void DiePanel(CharacterPanel* panel);

    bool IsFighting() const { return fighting_; }
    int GetExchangeCount() const { return exchanges_; }
    Character* GetEnemy() const { return enemy_; }
    Character* GetFighter() const { return fighter_; }
    CharacterPanel* GetEnemyPanel() const { return enemyPanel_; }
    CharacterPanel* GetFighterPanel() const { return fighterPanel_; }
    void SetFastForward(bool fast);
    bool IsFastForward() const { return speed_ < 1.0f; }

    const char* getDescription() const override { return "BattleLayer"; }

protected:
    bool init() override;

private:
    void After(float seconds, const std::function<void()>& call);
    void ShowRisingNumber(eng::Node* over, const std::string& text, const char* font, float scale, float dx,
                          float dy, float rise, float duration, bool red);
    void Send(const std::string& result);
    int ExperienceFor(const Character* winner, const Character* loser) const;

    Owner* owner_ = nullptr;
    Callback callback_;
    CharacterPanel* enemyPanel_ = nullptr;
    CharacterPanel* fighterPanel_ = nullptr;
    eng::Menu* menu_ = nullptr;
    eng::Scale9Sprite* selectBox_ = nullptr;
    eng::MenuItem* runButton_ = nullptr;
    eng::MenuItem* fightButton_ = nullptr;
    eng::Label* speedLabel_ = nullptr;
    Handle<Character> enemy_;
    Handle<Character> fighter_;
    int exchanges_ = 0;
    bool fighting_ = false;
    bool resultSent_ = false;
    float speed_ = 1.0f;  // multiplies the delays: 0.5 at double speed
};
