/*
 * Plays one town activity at a time inside a box and, for rest, training and work, changes the
 * members as it plays. A Play method first calls Begin, which clears the previous activity, then
 * fills the content node and either starts a 0.1-second tick or goes straight to a delayed end.
 * The ticks count steps_ down, and the last one stops the ticking and schedules AnimationEnd,
 * which empties the content node and runs the callback. Ticks find gauges and labels again by tag,
 * so those tags have to stay unique among the content node's children.
 */
#include "town/AnimationNode.h"

#include <memory>
#include <vector>

#include "catalog/CharacterData.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/core/GameState.h"
#include "frame/text/StringUtil.h"
#include "state/Character.h"
#include "state/GameData.h"
#include "town/TownRule.h"
#include "ui/GaugeBar.h"
#include "ui/WidgetBuilder.h"

namespace {
constexpr const char* kTickKey = "tick";
constexpr const char* kEndKey = "end";
constexpr const char* kHpFont = "font/hp_text.fnt";
constexpr const char* kExpFont = "font/exp.fnt";

GameState* State() {
    return GameState::getInstance();
}

std::string LevelText(const Character* member) {
    return "Level " + Number2String(member ? member->GetLevel() : 0);
}

// A number on a gauge, centred on it.
void AddGaugeNumber(GaugeBar* gauge, int tag, int value) {
    if (!gauge) return;
    auto* label = eng::Label::createWithBMFont(kHpFont, Number2String(value));
    if (!label) return;
    const eng::Size size = gauge->getContentSize();
    label->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    gauge->addChild(label, 20, tag);
}

// Sets the text only when the number has changed, so a tick that leaves the value alone does not
// touch the label.
void SetGaugeNumber(eng::Node* gauge, int tag, int value) {
    if (!gauge) return;
    if (auto* label = dynamic_cast<eng::Label*>(gauge->getChildByTag(tag))) {
        const std::string text = Number2String(value);
        if (label->getString() != text) label->setString(text);
    }
}

GaugeBar* AddGauge(eng::Node* parent, const char* fill, float x, float y, int tag, int percent) {
    GaugeBar* gauge = GaugeBar::create(fill, false);
    if (!gauge) return nullptr;
    gauge->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    gauge->setPosition(eng::Vec2(x, y));
    gauge->SetPercent(percent);
    parent->addChild(gauge, 10, tag);
    return gauge;
}

std::vector<std::unique_ptr<Character>>* Family() {
    GameData* game = GameState::getGame();
    return game ? &game->GetFamily() : nullptr;
}
}  // namespace

AnimationNode* AnimationNode::create(const EndCallback& callback) {
    auto* node = new AnimationNode();
    if (!node->initWithCallback(callback)) {
        // Not yet autoreleased, so a node that failed to initialise has to be deleted by hand.
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool AnimationNode::initWithCallback(const EndCallback& callback) {
    if (!eng::Node::init()) return false;
    callback_ = callback;
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    eng::Scale9Sprite* box = CreateScale9Sprite(this, State()->GetResource("BOX2"), visible.width / 2,
                                                visible.height / 2 + 60, 630, 175, 0, -1);
    if (!box) return false;
    box->setName("box");
    back_ = CreateSprite(box, State()->GetResource("ANIMATION_BACK"), 5, 5, 0, -1);
    if (!back_) return false;
    back_->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    back_->setName("back");
    content_ = eng::Node::create();
    if (!content_) return false;
    content_->setName("content");
    back_->addChild(content_, 1);
    return true;
}

void AnimationNode::SetBack(const std::string& path) {
    if (!path.empty()) SetBackPicture(ResourceData(path));
}

void AnimationNode::SetBackPicture(const ResourceData& picture) {
    if (!back_ || picture.name.empty()) return;
    if (picture.isFrame) {
        // A frame name missing from the cache leaves the previous picture in place.
        if (eng::SpriteFrameCache::getInstance()->findSpriteFrame(picture.name))
            back_->setSpriteFrame(picture.name);
        return;
    }
    back_->setTexture(picture.name);
}

// Puts the node into a known state before an activity. Both timers are cancelled first: a leftover
// end timer from an interrupted activity would otherwise clear the new one halfway and run the
// callback for it. The interrupted activity itself gets no callback.
void AnimationNode::Begin(const char* backKey) {
    unschedule(kTickKey);
    unschedule(kEndKey);
    content_->removeAllChildren();
    SetBackPicture(State()->GetResource(backKey));
    steps_ = 0;
    expTotal_ = 0;
    expRemainder_ = 0.0f;
    receiver_ = nullptr;
    playing_ = true;
}

eng::Sprite* AnimationNode::CreateAnimation(const std::string& pattern, float x, float y) {
    std::string base = pattern;
    // The frame cache is searched without the pattern's leading '#'.
    if (!base.empty() && base[0] == '#') base.erase(0, 1);
    auto* cache = eng::SpriteFrameCache::getInstance();
    eng::Animation* animation = eng::Animation::create();
    if (!animation) return nullptr;
    for (int i = 0; i < 3; ++i) {
        std::string name = base;
        ReplaceString(name, "{N}", i);
        if (eng::SpriteFrame* frame = cache->findSpriteFrame(name)) animation->addSpriteFrame(frame);
    }
    // Guards at(0) below, which needs at least one frame.
    if (animation->getFrames().empty()) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(animation->getFrames().at(0));
    if (!sprite) return nullptr;
    sprite->setPosition(eng::Vec2(x, y));
    // With all three frames found, one loop lasts 3 x 0.3 = 0.9 seconds.
    animation->setDelayPerUnit(FRAME_SECONDS);
    if (auto* animate = eng::Animate::create(animation))
        sprite->runAction(eng::RepeatForever::create(animate));
    content_->addChild(sprite, 5);
    return sprite;
}

// Builds the picture, level label and experience gauge that RefreshLevelInfo later finds by tag.
// The shadow is a child of the level label, so it moves with the label and has to be looked up
// there, not on the content node.
void AnimationNode::CreateLevelInfo(Character* member) {
    if (!member || !member->GetData()) return;
    if (eng::Sprite* face = CreateSprite(content_, member->GetData()->GetImage(), 10, -110, 5, -1))
        face->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    eng::Label* level =
        CreateLabel(content_, LevelText(member), 120, -50, 24, eng::Color3B::WHITE, 20, LEVEL_LABEL_TAG);
    if (level) {
        level->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
        if (eng::Label* shadow =
                CreateLabel(level, LevelText(member), 2, -2, 24, eng::Color3B::BLACK, -1, SHADOW_TAG))
            shadow->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
    }
    if (GaugeBar* gauge = AddGauge(content_, "GAUGE_BAR_GREEN", 120, -90, EXP_GAUGE_TAG, member->GetExp()))
        gauge->setScaleX(4.0f);
}

void AnimationNode::RefreshLevelInfo() {
    auto* level = dynamic_cast<eng::Label*>(content_->getChildByTag(LEVEL_LABEL_TAG));
    if (!level || !receiver_) return;
    const std::string text = LevelText(receiver_);
    if (level->getString() != text) level->setString(text);
    if (auto* shadow = dynamic_cast<eng::Label*>(level->getChildByTag(SHADOW_TAG)))
        if (shadow->getString() != text) shadow->setString(text);
    if (auto* gauge = dynamic_cast<GaugeBar*>(content_->getChildByTag(EXP_GAUGE_TAG)))
        gauge->SetPercent(receiver_->GetExp());
}

// Gives the receiver one tick's share of expTotal_. The callers pass the full number of steps, not
// the steps left, so the split works with the same count on each tick. expRemainder_ goes into the
// split and starts at 0 for an activity.
void AnimationNode::ExpUpdate(int steps) {
    if (!receiver_) return;
    const int before = receiver_->GetLevel();
    const int gained = TownRule::ShareExp(expRemainder_, expTotal_, steps);
    if (gained > 0) receiver_->AddExp(gained);
    auto* level = content_->getChildByTag(LEVEL_LABEL_TAG);
    // The experience is already given at this point; without a level label only the display is
    // skipped.
    if (!level) return;
    // Compares the levels before and after, so a tick that crosses two levels still shows one
    // message and plays one sound.
    if (receiver_->GetLevel() > before) {
        if (auto* up = eng::Label::createWithBMFont(kExpFont, "Level up")) {
            up->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
            up->setPosition(level->getPosition());
            up->setName("level_up");
            content_->addChild(up, 20);
            // Rises 100 units in one second: half a second fully visible, half a second fading.
            // RemoveSelf comes last in the outer sequence, so the label goes only after both have
            // finished.
            up->runAction(eng::Sequence::create(
                eng::Spawn::create(
                    eng::MoveBy::create(1.0f, eng::Vec2(0, 100)),
                    eng::Sequence::create(eng::DelayTime::create(0.5f), eng::FadeOut::create(0.5f))),
                eng::RemoveSelf::create()));
        }
        State()->PlayEffect("LEVEL_UP");
    }
    RefreshLevelInfo();
}

// The tick methods share one key, so a single unschedule(kTickKey) stops whichever is running.
void AnimationNode::StartTicks(void (AnimationNode::*tick)()) {
    schedule([this, tick](float) { (this->*tick)(); }, TICK_SECONDS, kTickKey);
}

// Shows the resting family, then lets PlayRestAnimOne hand out the recovery. The rest amounts have
// to be on the members before this starts, as Town::Answer arranges; none are worked out here.
// With no family the ticks still run and the end still comes.
void AnimationNode::PlayRestAnim() {
    Begin("ANIMATION_BACK");
    auto* family = Family();
    if (family) {
        for (size_t n = 0; n < family->size(); ++n) {
            const int i = static_cast<int>(n);
            Character* member = (*family)[n].get();
            if (!member || !member->GetData()) continue;
            CreateSprite(content_, ResourceData(member->GetData()->GetRestImagePath()), 100.0f * i + 60, 60,
                         5, -1);
            // Three members to a row. For i = 4: column 1, row 1, so fx = 220 - 50 = 170 and fy =
            // -110 - 110 = -220; the gauges stand at x 270, y -170 and -200.
            const float fx = 220.0f * (i % 3) - 50, fy = -110.0f * (i / 3) - 110;
            if (eng::Sprite* face = CreateSprite(content_, member->GetData()->GetImage(), fx, fy, 5, -1))
                face->setAnchorPoint(eng::Vec2::ANCHOR_BOTTOM_LEFT);
            // The member index is added to the tag, so members 0 to 5 take 102 to 107 here and 108
            // to 113 for spell points. The scheme has room for six: index 6 would give 108, the
            // first spell-point tag.
            AddGaugeNumber(AddGauge(content_, "GAUGE_BAR_RED", fx + 100, fy + 50, HP_GAUGE_TAG + i,
                                    member->GetHpPercent()),
                           HP_TEXT_TAG, member->GetHp());
            AddGaugeNumber(AddGauge(content_, "GAUGE_BAR_BLUE", fx + 100, fy + 20, SP_GAUGE_TAG + i,
                                    member->GetSpPercent()),
                           SP_TEXT_TAG, member->GetSp());
        }
    }
    steps_ = TownRule::REST_STEPS;
    State()->PlayEffect("ZZZ");
    StartTicks(&AnimationNode::PlayRestAnimOne);
}

void AnimationNode::RefreshRestGauges() {
    auto* family = Family();
    if (!family) return;
    // Uses the same index as PlayRestAnim, so the family's order must not change while the ticks
    // run. A member skipped there has no gauge under its tag and is passed over.
    for (size_t n = 0; n < family->size(); ++n) {
        const int i = static_cast<int>(n);
        Character* member = (*family)[n].get();
        if (auto* hp = dynamic_cast<GaugeBar*>(content_->getChildByTag(HP_GAUGE_TAG + i))) {
            hp->SetPercent(member->GetHpPercent());
            SetGaugeNumber(hp, HP_TEXT_TAG, member->GetHp());
        }
        if (auto* sp = dynamic_cast<GaugeBar*>(content_->getChildByTag(SP_GAUGE_TAG + i))) {
            sp->SetPercent(member->GetSpPercent());
            SetGaugeNumber(sp, SP_TEXT_TAG, member->GetSp());
        }
    }
}

void AnimationNode::PlayRestAnimOne() {
    --steps_;
    if (auto* family = Family()) {
        for (auto& member : *family) {
            // One part in REST_STEPS of the rest amount per tick, so the full run of ticks hands
            // out the amount, less anything the division drops.
            member->AddHp(member->GetRestHp() / TownRule::REST_STEPS);
            member->AddSp(member->GetRestSp() / TownRule::REST_STEPS);
        }
    }
    RefreshRestGauges();
    if (steps_ <= 0) {
        unschedule(kTickKey);
        // Leaves the final gauges on screen for half a second before they are cleared.
        DefaultCallback(0.5f);
    }
}

void AnimationNode::PlayTrainingAnim(Character* teacher, Character* trainee) {
    Begin("ANIMATION_BACK");
    if (!trainee || !trainee->GetData()) {
        // There is nobody to train, but the end is still scheduled, so the owner gets its callback
        // and does not wait forever.
        DefaultCallback(0.5f);
        return;
    }
    if (teacher && teacher->GetData()) CreateAnimation(teacher->GetData()->GetTeachImagePath(), 270, 60);
    CreateAnimation(trainee->GetData()->GetTrainingImagePath(), 350, 60);
    const float condition = trainee->GetCondition();
    if (condition > 1.0f)
        CreateSprite(content_, State()->GetResource("GOOD_CONDITION"), 380, 105, 10, -1);
    else if (condition < 1.0f)
        CreateSprite(content_, State()->GetResource("BAD_CONDITION"), 380, 105, 10, -1);
    // A trainee without a teacher stands in as the teacher, so both levels passed to TrainingBase
    // are then the same.
    const Character* hero = teacher ? teacher : trainee;
    const int base = TownRule::TrainingBase(hero->GetLevel(), trainee->GetLevel());
    // The cost is paid once, at the start, while the experience comes in over the ticks. The
    // condition used for the total below is the one read before the cost.
    trainee->AddHp(-TownRule::TRAINING_HP);
    CreateLevelInfo(trainee);
    receiver_ = trainee;
    steps_ = TownRule::EXP_STEPS;
    expTotal_ = TownRule::TrainingTotal(condition, base, trainee->GetLove());
    expRemainder_ = 0.0f;
    StartTicks(&AnimationNode::PlayTrainingAnimOne);
}

void AnimationNode::PlayTrainingAnimOne() {
    --steps_;
    ExpUpdate(TownRule::EXP_STEPS);
    if (steps_ <= 0) {
        unschedule(kTickKey);
        DefaultCallback(0.5f);
    }
}

// Display only: no ticks, no gauges and no change to the members. The end comes after 2.5 seconds
// whether or not either picture could be made.
void AnimationNode::PlayStudyAnim(Character* teacher, Character* pupil) {
    Begin("ANIMATION_BACK");
    if (teacher && teacher->GetData()) CreateAnimation(teacher->GetData()->GetTeachImagePath(), 270, 60);
    if (pupil && pupil->GetData()) CreateAnimation(pupil->GetData()->GetTrainingImagePath(), 350, 60);
    DefaultCallback(2.5f);
}

void AnimationNode::PlayWorkAnim(Character* worker, Character* partner) {
    Begin("ANIMATION_BACK2");
    const struct {
        Character* member;
        float x;
    } workers[] = {{worker, 500}, {partner, 600}};
    for (const auto& w : workers) {
        if (!w.member || !w.member->GetData()) continue;
        eng::Sprite* sprite = CreateAnimation(w.member->GetData()->GetWorkImagePath(), w.x, 60);
        if (!sprite) continue;
        // The cart is a child of the worker's sprite, so the one MoveBy below carries both. The
        // move takes the worker from x 500 to 100 and the partner from 600 to 200 in 2.5 seconds,
        // unless AnimationEnd removes them first.
        if (eng::Sprite* cart = CreateSprite(sprite, State()->GetResource("CART"), 20, 10, -1, -1))
            cart->setAnchorPoint(eng::Vec2(1.0f, 0.0f));
        sprite->runAction(eng::MoveBy::create(2.5f, eng::Vec2(-400, 0)));
    }
    CreateLevelInfo(worker);
    // Only the worker receives experience; the partner is just drawn. With no worker ExpUpdate
    // returns at once, yet the ticks still count down to the end.
    receiver_ = worker;
    steps_ = TownRule::EXP_STEPS;
    expTotal_ = 20;
    expRemainder_ = 0.0f;
    StartTicks(&AnimationNode::PlayWorkAnimOne);
}

void AnimationNode::PlayWorkAnimOne() {
    --steps_;
    ExpUpdate(TownRule::EXP_STEPS);
    if (steps_ <= 0) {
        unschedule(kTickKey);
        DefaultCallback(0.5f);
    }
}

void AnimationNode::PlayBookWorkAnim(Character* worker, Character* partner) {
    Begin("ANIMATION_BACK3");
    if (worker && worker->GetData()) CreateAnimation(worker->GetData()->GetBookWorkImagePath(), 310, 60);
    if (partner && partner->GetData()) CreateAnimation(partner->GetData()->GetBookWorkImagePath(), 600, 60);
    DefaultCallback(2.5f);
}

// The end waits under its own key, apart from the ticks, so that Begin can cancel it when another
// activity starts first.
void AnimationNode::DefaultCallback(float delay) {
    scheduleOnce([this](float) { AnimationEnd(); }, delay, kEndKey);
}

void AnimationNode::AnimationEnd() {
    unschedule(kTickKey);
    content_->removeAllChildren();
    receiver_ = nullptr;
    // The flag lets one callback through per Begin; a second call only clears the pictures again.
    if (!playing_) return;
    playing_ = false;
    // The callback may hide or even remove this node; nothing of it is touched afterwards.
    if (callback_) {
        // Runs from a copy, because removing the node destroys callback_ too, and a function must
        // not be destroyed while it runs.
        EndCallback callback = callback_;
        callback();
    }
}
