/*
 * Runs one battle between an enemy and a chosen party member, from the choice to the result
 * string. SetEnemy clears the last battle's state and ShowEnemy lays out the screen; SelectHero
 * then fills the second card and shows the buttons. Fight starts a chain in which FightOne plays
 * an exchange and schedules itself through After until a side has no HP left or neither can
 * strike. Win, Lose, RunAway and the stalemate all end in Send, which reports once. fighting_
 * shuts out new choices while the chain runs, and speed_ scales its delays.
 */
#include "dungeon/battle/BattleLayer.h"

#include <algorithm>
#include <cstdlib>

#include "catalog/CharacterData.h"
#include "catalog/GameSystem.h"
#include "catalog/SkillData.h"
#include "dungeon/battle/BattleRules.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Log.h"
#include "engine/core/Touch.h"
#include "engine/render/Label.h"
#include "engine/render/Menu.h"
#include "engine/render/MenuItem.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "frame/core/GameState.h"
#include "frame/core/ScreenUtil.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "state/Skill.h"
#include "town/layer/CharacterPanel.h"
#include "ui/EffectAnimation.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr float kCentre = BattleLayer::kWidth / 2;
constexpr float kButtonRow = 80.0f;
constexpr int kButtonZ = 10;
constexpr int kEffectZ = 20;
const eng::Color3B kRunTint(205, 40, 37);
const eng::Color3B kFightTint(125, 127, 255);
const eng::Color3B kDamageRed(255, 60, 40);
const eng::Color3B kHealBlue(70, 140, 255);

// The SP cost of a skill the member has, or -1 when the member lacks it.
int CostOf(const Character* member, const char* id) {
    const Skill* skill = member ? member->GetSkill(id) : nullptr;
    return skill && skill->GetData() ? skill->GetData()->GetSp() : -1;
}

// Charges the skill's cost when the member has it and enough SP; answers whether it was paid.
bool PayFor(Character* member, const char* id) {
    const int cost = CostOf(member, id);
    // The -1 of a missing skill must be ruled out before the SP comparison: 5 SP would pass as
    // enough for a cost of -1, and AddSp would then add a point. A cost of 0 counts as paid.
    if (cost < 0 || member->GetSp() < cost) return false;
    member->AddSp(-cost);
    return true;
}
}  // namespace

BattleLayer* BattleLayer::create() {
    auto* layer = new BattleLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// The two cards, the menu and the two buttons are required, and a failure there makes create
// delete the layer. The prompt box and the speed label are optional, so other methods test them
// for null before use.
bool BattleLayer::init() {
    if (!eng::Layer::init()) return false;
    setContentSize(eng::Size(kWidth, kHeight));
    GameState* state = GameState::getInstance();
    const float h = eng::Director::getInstance()->getVisibleSize().height;

    // The cards start without a character; SetEnemy and SelectHero fill them through Reset.
    enemyPanel_ = CharacterPanel::create(nullptr, CharacterPanel::TYPE_SKILL_LIST);
    fighterPanel_ = CharacterPanel::create(nullptr, CharacterPanel::TYPE_SKILL_LIST);
    if (!enemyPanel_ || !fighterPanel_) {
        eng::log("[BattleLayer] The fighters' cards cannot be made");
        return false;
    }
    enemyPanel_->setName("enemy");
    fighterPanel_->setName("fighter");
    enemyPanel_->setPosition(kCentre, h - 150);
    fighterPanel_->setPosition(kWidth * 3 / 4, h - 150);
    enemyPanel_->setVisible(false);
    fighterPanel_->setVisible(false);
    addChild(enemyPanel_, 1);
    addChild(fighterPanel_, 1);

    menu_ = AddMenu(this, kButtonZ);
    if (!menu_) return false;
    menu_->setName("menu");
    const ResourceData& box = state->GetResource("BOX");
    selectBox_ = CreateScale9Sprite(this, box, kCentre, 180, 480, 120, 5, -1);
    if (selectBox_) {
        selectBox_->setName("select");
        if (eng::Label* prompt =
                CreateLabel(selectBox_, SystemText("BATTLE_SELECT_HERO"), 240, 60, 24, 1, -1)) {
            prompt->setName("message");
            FitLabel(prompt, 480 - 20);
        }
        selectBox_->setVisible(false);
    }
    // Both buttons are made on the centre spot and hidden. SelectHero decides which are shown and
    // where they stand.
    runButton_ = CreateScale9TextMenuItem(menu_, box, SystemText("BATTLE_RUN"), kCentre, kButtonRow, 24,
                                          eng::Size(150, 100), eng::Color3B::BLACK, kButtonZ, -1);
    fightButton_ = CreateScale9TextMenuItem(menu_, box, SystemText("BATTLE_FIGHT"), kCentre, kButtonRow, 24,
                                            eng::Size(150, 100), eng::Color3B::BLACK, kButtonZ, -1);
    if (!runButton_ || !fightButton_) {
        eng::log("[BattleLayer] The fight and run buttons cannot be made");
        return false;
    }
    runButton_->setName("run");
    fightButton_->setName("fight");
    if (eng::Node* back = runButton_->getChildByTag(SCALE9_BACK_TAG)) back->setColor(kRunTint);
    if (eng::Node* back = fightButton_->getChildByTag(SCALE9_BACK_TAG)) back->setColor(kFightTint);
    runButton_->setCallback([this](eng::Ref* sender) { RunAway(sender); });
    fightButton_->setCallback([this](eng::Ref* sender) { Fight(sender); });
    runButton_->setVisible(false);
    fightButton_->setVisible(false);

    speedLabel_ = CreateLabel(this, "x2", kWidth - 40, 40, 28, eng::Color3B::WHITE, kEffectZ, -1);
    if (speedLabel_) {
        speedLabel_->setName("speed");
        speedLabel_->setVisible(false);
    }

    // A touch anywhere on the battle while the blows fly toggles double speed. It does not swallow:
    // the buttons and the party cards behind keep working while no fight runs.
    auto* listener = eng::EventListenerTouchOneByOne::create();
    if (listener) {
        listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
            // A node's own flag stays true while a parent is hidden, so the whole chain of parents
            // is checked; otherwise a hidden battle would still take touches.
            for (const eng::Node* node = this; node; node = node->getParent())
                if (!node->isVisible()) return false;
            if (!fighting_) return false;
            // The touch is converted to the layer's own coordinates because the rectangle tested
            // next starts at its origin.
            const eng::Vec2 local = convertToNodeSpace(touch->getLocation());
            if (!eng::Rect(eng::Vec2::ZERO, getContentSize()).containsPoint(local)) return false;
            SetFastForward(!IsFastForward());
            return true;
        };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                                   this);
    }
    return true;
}

// speed_ is a factor on waiting time, so 0.5 means twice as fast. It is read when a delay is
// created: a toggle during an exchange changes the next delay, not the one already running.
void BattleLayer::SetFastForward(bool fast) {
    speed_ = fast ? 0.5f : 1.0f;
    if (speedLabel_) speedLabel_->setVisible(fast);
}

// The wait runs as an action on this layer, so stopAllActions in SetEnemy also cancels a step that
// is still pending.
void BattleLayer::After(float seconds, const std::function<void()>& call) {
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds * speed_), eng::CallFunc::create(call),
                                    nullptr));
}

// Call this before ShowEnemy, which reads enemy_. Clearing resultSent_ lets Send report again, and
// stopping the actions keeps a timer of the last battle from acting on the new enemy.
void BattleLayer::SetEnemy(Character* enemy) {
    enemy_ = enemy;
    fighter_ = nullptr;
    fighting_ = false;
    resultSent_ = false;
    exchanges_ = 0;
    stopAllActions();
    enemyPanel_->Reset(enemy, CharacterPanel::TYPE_SKILL_LIST);
}

// Brings both cards back to their starting state. DiePanel leaves a beaten card tiny and hidden,
// so scale and visibility have to be restored and any running animation stopped first.
void BattleLayer::ShowEnemy() {
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    enemyPanel_->stopAllActions();
    enemyPanel_->setPosition(kCentre, h - 150);
    enemyPanel_->setScale(1.0f);
    enemyPanel_->setVisible(enemy_ != nullptr);
    fighterPanel_->stopAllActions();
    fighterPanel_->setVisible(false);
    fighterPanel_->Reset(nullptr, CharacterPanel::TYPE_SKILL_LIST);
    fightButton_->setVisible(false);
    runButton_->setVisible(false);
    fighter_ = nullptr;
    const std::vector<Character*> party = owner_ ? owner_->GetBattleParty() : std::vector<Character*>();
    // A lone member leaves nothing to choose, so that member is selected at once and the prompt is
    // skipped. Without an owner the party is empty and the prompt shows.
    if (party.size() == 1 && party.front()) {
        owner_->SetCurrentCharacter(party.front());
        SelectHero(party.front());
        return;
    }
    if (selectBox_) selectBox_->setVisible(true);
}

// May be called again before the fight to switch to another member. It answers false and changes
// nothing when there is no member or enemy, when a fight runs, or when the member is already on
// the card.
bool BattleLayer::SelectHero(Character* member) {
    if (!member || !enemy_ || fighting_) return false;
    if (fighterPanel_->isVisible() && fighter_ == member) return false;
    const float h = eng::Director::getInstance()->getVisibleSize().height;
    fighter_ = member;
    enemyPanel_->setPositionX(kWidth / 4);
    // Running is offered only to a member who has the skill and the SP for it. Then the buttons
    // stand at one and three quarters of the width; otherwise the fight button stands alone in the
    // centre.
    const int runCost = CostOf(member, "RUN_AWAY");
    if (runCost >= 0 && member->GetSp() >= runCost) {
        // The caption is fetched anew each time because the replacement uses up the {P} mark, and
        // the cost can differ from member to member.
        std::string caption = SystemText("BATTLE_RUN");
        ReplaceString(caption, "{P}", runCost);
        if (auto* label = dynamic_cast<eng::Label*>(runButton_->getChildByTag(TEXT_LABEL_TAG))) {
            label->setString(caption);
            FitLabel(label, 150 - 10);
        }
        runButton_->setPositionX(kWidth / 4);
        runButton_->setVisible(true);
        fightButton_->setPositionX(kWidth * 3 / 4);
    } else {
        runButton_->setVisible(false);
        fightButton_->setPositionX(kCentre);
    }
    fightButton_->setVisible(true);
    if (selectBox_) selectBox_->setVisible(false);
    fighterPanel_->Reset(member, CharacterPanel::TYPE_SKILL_LIST);
    fighterPanel_->setPosition(kWidth * 3 / 4, h - 150);
    fighterPanel_->setScale(1.0f);
    fighterPanel_->setVisible(true);
    return true;
}

void BattleLayer::RunAway(eng::Ref*) {
    if (fighting_ || !fighter_) return;
    // The cost is charged here, at the press, and not when the button is shown, so switching
    // members costs nothing.
    PayFor(fighter_, "RUN_AWAY");
    GameState::getInstance()->PlayEffect("RUN");
    Send("run");
}

void BattleLayer::Fight(eng::Ref*) {
    if (fighting_ || !fighter_ || !enemy_) return;
    // Set before anything else so that a second press, a run or a change of member is refused from
    // here on. Send clears it again.
    fighting_ = true;
    exchanges_ = 0;
    fightButton_->setVisible(false);
    runButton_->setVisible(false);
    // FEAR acts once per fight, before the first blow.
    if (fighter_->HasSkill("FEAR")) enemy_->ForgetRandomSkill();
    FightOne();
}

// Without a game the mode flag passed on is false, the same as for any GAME_MODE other than 1.
int BattleLayer::ExperienceFor(const Character* winner, const Character* loser) const {
    const GameData* game = GameState::getGame();
    return battle::VictoryExperience(winner->GetLevel(), loser->GetLevel(),
                                     game && game->GetAsset("GAME_MODE") == 1);
}

// Each call looks at the HP the previous exchange left behind, so a deciding blow is noticed one
// exchange delay after it lands.
void BattleLayer::FightOne() {
    if (!fighting_ || !fighter_ || !enemy_) return;
    // The fighter is checked first, so when both sides have dropped to 0 HP the battle counts as
    // lost.
    if (fighter_->GetHp() <= 0) {
        DiePanel(fighterPanel_);
        After(kResultDelay, [this] { Lose(); });
    } else if (enemy_->GetHp() > 0) {
        // The two attacks are stored separately so that both run; joining them with || would skip
        // the enemy's answer whenever the fighter struck. The enemy's HP is not looked at in
        // between.
        const bool struck = Attack(fighterPanel_, enemyPanel_);
        const bool answered = Attack(enemyPanel_, fighterPanel_);
        GameState::getInstance()->PlayEffect("PUNCH");
        if (!struck && !answered) {
            // Neither side has a blow left (a locked or missing attack skill): the fight would never
            // end, so both step back as after an escape.
            eng::log("[BattleLayer] Neither side can strike, the battle ends as a retreat");
            After(kResultDelay, [this] { Send("run"); });
        } else {
            After(kExchangeDelay, [this] { FightOne(); });
        }
    } else {
        DiePanel(enemyPanel_);
        // Only the report waits. The experience and a learned skill are given right below, so the
        // fighter already has them when the result is sent.
        After(kResultDelay, [this] { Win(); });
        // Read before AddExp, because the level-up notice depends on comparing the level before
        // and after.
        const int levelBefore = fighter_->GetLevel();
        const int exp = ExperienceFor(fighter_, enemy_);
        fighter_->AddExp(exp);
        std::string text = "EXP + " + Number2String(exp);
        if (fighter_->GetLevel() > levelBefore) {
            text += "\nLevel up";
            GameState::getInstance()->PlayEffect("LEVEL_UP");
        }
        if (auto* label = eng::Label::createWithBMFont("font/exp.fnt", text, eng::TextHAlignment::CENTER)) {
            label->setName("exp");
            // The label is a child of the layer, as the card is, so the card's position can be
            // used directly.
            label->setPosition(fighterPanel_->getPosition());
            addChild(label, kEffectZ);
            label->runAction(eng::Spawn::create(
                eng::MoveBy::create(1.0f, eng::Vec2(0, 100)),
                eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeOut::create(0.5f),
                                      eng::RemoveSelf::create(), nullptr)));
        }
        // A fighter with room for another skill and EAGLE_EYE learns one of the enemy's skills at
        // random, drawn only from those with data that the fighter lacks. If there are none,
        // nothing is learned and no random number is drawn.
        if (!fighter_->IsSkillFull() && fighter_->HasSkill("EAGLE_EYE")) {
            std::vector<SkillData*> unknown;
            for (const auto& skill : enemy_->GetSkillList())
                if (skill && skill->GetData() && !fighter_->HasSkill(skill->GetData()->GetID()))
                    unknown.push_back(skill->GetData());
            if (!unknown.empty()) {
                SkillData* learned = unknown[static_cast<size_t>(std::rand()) % unknown.size()];
                fighter_->GetSkillList().push_back(std::make_unique<Skill>(learned, 1));
            }
        }
        fighterPanel_->Refresh();
    }
    // Strike receives this count. Raising it after both attacks gives the two blows of one
    // exchange the same number, starting at 0.
    ++exchanges_;
}

// The roles come from the order of the cards. False means no blow was struck, and FightOne ends
// the battle when both calls answer that.
bool BattleLayer::Attack(CharacterPanel* attackerPanel, CharacterPanel* defenderPanel) {
    Character* a = attackerPanel ? attackerPanel->GetCharacter() : nullptr;
    Character* d = defenderPanel ? defenderPanel->GetCharacter() : nullptr;
    if (!a || !d) return false;
    // Nothing further down changes HP, so the numbers and refreshed cards show what Strike left
    // behind.
    const battle::Blow blow = battle::Strike(*a, *d, exchanges_);
    if (!blow.skill) return false;

    eng::Sprite* face = defenderPanel->GetFaceSprite();
    if (face) {
        const eng::Size size = face->getContentSize();
        SkillData* data = blow.skill->GetData();
        if (data && !data->GetEffectPath().empty()) {
            if (auto* effect =
                    EffectAnimation::create(data->GetEffectPath(), data->GetEffectFrame(), 0.05f)) {
                effect->setPosition(size.width / 2, size.height / 2);
                face->addChild(effect, kEffectZ);
            }
        }
        // A short flash to red and back to white. Its times are fixed and do not follow speed_.
        face->runAction(eng::Sequence::create(eng::TintTo::create(0.1f, 255, 60, 60),
                                              eng::TintTo::create(0.1f, 255, 255, 255), nullptr));
    }
    // The skill's name over the attacker's card, so a player sees what struck.
    if (SkillData* data = blow.skill->GetData()) {
        // Placed on the layer, so it uses the card's position plus half its height and a margin of
        // 14. The times follow speed_: 0.45 seconds in all at normal speed, 0.225 at double.
        if (eng::Label* name = CreateLabel(this, data->GetName(), attackerPanel->getPositionX(),
                                           attackerPanel->getPositionY() + CharacterPanel::kHeight / 2 + 14,
                                           22, eng::Color3B::WHITE, kEffectZ, -1)) {
            name->setName("skill_name");
            name->runAction(eng::Sequence::create(eng::DelayTime::create(0.3f * speed_),
                                                  eng::FadeOut::create(0.15f * speed_),
                                                  eng::RemoveSelf::create(), nullptr));
        }
    }
    // Over the face and rising a little: the cards sit near the top edge on the tall design.
    ShowRisingNumber(face, Number2String(blow.strength), "font/hp_text.fnt", 2.0f, 0, 10, 50, 0.5f, true);
    // Drained strength appears in blue over the attacker, 50 to the right of the centre, and only
    // when there was some.
    if (blow.drained > 0)
        ShowRisingNumber(attackerPanel->GetFaceSprite(), Number2String(blow.drained), "font/hp_text.fnt",
                         2.0f, 50, 10, 50, 0.5f, false);
    defenderPanel->Refresh();
    attackerPanel->Refresh();
    return true;
}

void BattleLayer::ShowRisingNumber(eng::Node* over, const std::string& text, const char* font, float scale,
                                   float dx, float dy, float rise, float duration, bool red) {
    if (!over) return;
    auto* label = eng::Label::createWithBMFont(font, text, eng::TextHAlignment::CENTER);
    if (!label) return;
    const eng::Size size = over->getContentSize();
    label->setName(red ? "damage" : "heal");
    label->setScale(scale);
    label->setColor(red ? kDamageRed : kHealBlue);
    label->setPosition(size.width / 2 + dx, size.height / 2 + dy);
    over->addChild(label, kEffectZ);
    label->runAction(eng::Spawn::create(
        eng::MoveBy::create(duration, eng::Vec2(0, rise)),
        eng::Sequence::create(eng::DelayTime::create(duration / 2), eng::FadeOut::create(duration / 2),
                              eng::RemoveSelf::create(), nullptr)));
}

// Swells to 1.5 in 0.1 seconds, shrinks to almost nothing in 0.2 and then hides.
void BattleLayer::DiePanel(CharacterPanel* panel) {
    if (!panel) return;
    panel->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.5f),
                                           eng::ScaleTo::create(0.2f, 0.01f), eng::Hide::create(), nullptr));
}

// The drop, if any, follows "win" after a space, so the receiver has to split the result instead
// of comparing it whole. The drop is rolled here, when the result delay is over.
void BattleLayer::Win() {
    std::string result = "win";
    if (enemy_ && enemy_->GetData()) {
        const std::string drop = enemy_->GetData()->GetRandomDropItem();
        if (!drop.empty()) result += " " + drop;
    }
    Send(result);
}

void BattleLayer::Lose() {
    Send("lose");
}

void BattleLayer::Send(const std::string& result) {
    // One result per battle: a late timer of a finished fight must not report twice.
    if (resultSent_) return;
    resultSent_ = true;
    // The state is cleared before the callback runs, so the callback can set up the next battle
    // without having it overwritten afterwards. Double speed does not carry over.
    fighting_ = false;
    SetFastForward(false);
    if (callback_) {
        // A local copy keeps the function alive while it runs, even if the callback replaces
        // callback_ or removes this layer.
        const Callback callback = callback_;
        callback(result);
    }
}
