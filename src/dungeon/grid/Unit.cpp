/*
 * Builds a unit's sprite from its record and drives its walk cycles. create goes through
 * initWithUnitData, which refuses a null record or an unloaded frame, so a unit it returns has
 * data_ set. MakeWalk prepares one cycle per direction, and Start swaps the running cycle by its
 * tag.
 */
#include "dungeon/grid/Unit.h"

#include "catalog/UnitData.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrameCache.h"
#include "frame/text/StringUtil.h"

Unit* Unit::create(UnitData* data) {
    auto* unit = new Unit();
    if (unit->initWithUnitData(data)) {
        unit->autorelease();
        return unit;
    }
    delete unit;
    return nullptr;
}

Unit::~Unit() {
    // Balances the retain in MakeWalk; a direction without frames is null here.
    for (eng::Animation* a : {down_, up_, right_, left_})
        if (a) a->release();
}

int Unit::GetTileID() const {
    return data_ ? data_->GetTileID() : 0;
}

bool Unit::initWithUnitData(UnitData* data) {
    if (!data) return false;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->findSpriteFrame(data->GetFilename());
    if (!frame) {
        eng::log("[Unit::create] No sprite frame '%s' for unit %s", data->GetFilename().c_str(),
                 data->GetUnitID().c_str());
        return false;
    }
    if (!initWithSpriteFrame(frame)) return false;
    data_ = data;
    down_ = MakeWalk(data->GetDownFilename());
    up_ = MakeWalk(data->GetUpFilename());
    right_ = MakeWalk(data->GetRightFilename());
    left_ = MakeWalk(data->GetLeftFilename());
    return true;
}

eng::Animation* Unit::MakeWalk(const std::string& pattern) {
    if (pattern.empty()) return nullptr;
    auto* cache = eng::SpriteFrameCache::getInstance();
    eng::Animation* animation = eng::Animation::create();
    for (int n : {0, 1, 2, 1}) {
        std::string name = pattern;
        // With "{N}" in the pattern, hero_{N}.png gives hero_0.png, hero_1.png, hero_2.png and
        // hero_1.png again; frames not found are left out of the cycle.
        ReplaceString(name, "{N}", std::to_string(n));
        if (eng::SpriteFrame* frame = cache->findSpriteFrame(name)) animation->addSpriteFrame(frame);
    }
    if (animation->getFrames().empty()) return nullptr;
    animation->setDelayPerUnit(0.2f);
    animation->retain();
    return animation;
}

void Unit::Start(eng::Animation* animation, Facing facing) {
    // Asking for the current facing again keeps the walk running instead of restarting it. Without
    // an animation, facing_ also stays as it was.
    if (!animation || facing_ == facing) return;
    stopActionByTag(kAnimationTag);
    eng::Action* walk = eng::RepeatForever::create(eng::Animate::create(animation));
    walk->setTag(kAnimationTag);
    runAction(walk);
    facing_ = facing;
}
