/*
 * Builds the tree of nodes and carries positions, colours, life-cycle calls and drawing through
 * it. Entering a node resumes its scheduled callbacks, actions and input listeners, leaving pauses
 * them, and cleanup removes them; these three services are reached through the director and keyed
 * by node. Setters of position, scale, rotation, anchor and size mark the transform dirty, and it
 * is rebuilt when next read. Child order works alike: changes mark it dirty, and visit sorts
 * before it draws.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {
// Shared by the whole program and raised on each add or reorder, so siblings with the same z order
// still have a definite sequence.
unsigned int g_orderOfArrival = 0;
constexpr float kPi = 3.14159265358979f;

Scheduler* TheScheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* TheActions() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* TheDispatcher() {
    return Director::getInstance()->getEventDispatcher();
}
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of ours: detach them without calling back into a dying parent.
    for (Node* child : children_) child->parent_ = nullptr;
    // These calls go through the director, so it and its services must still exist when the last
    // node is destroyed.
    TheActions()->dropAllActionsFromTarget(this);
    TheScheduler()->unscheduleAllForTarget(this);
    TheDispatcher()->removeEventListenersForTarget(this);
    if (userObject_) userObject_->release();
}

Node* Node::create() {
    return CreateAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// --- tree ---

void Node::addChild(Node* child) {
    // The null tests only guard the reads on this line; a null child is then turned away by
    // CanAdopt.
    addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : INVALID_TAG);
}

namespace {
// Adding a node twice is a slip of the caller: refused with a line so it shows.
bool CanAdopt(const Node* parent, const Node* child) {
    if (!child) return false;
    // A root has no parent, so adding a node to itself needs its own test; otherwise the tree
    // would contain a loop.
    if (child->getParent() || child == parent) {
        log("[Node] addChild refused: '%s' already has a parent", child->getName().c_str());
        return false;
    }
    return true;
}
}  // namespace

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!CanAdopt(this, child)) return;
    // Set only after the check, so a refused child keeps its old tag. The overload with a name
    // works the same way and leaves the tag alone.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!CanAdopt(this, child)) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    children_.pushBack(child);
    child->parent_ = this;
    child->localZOrder_ = z;
    // The parent, z order and arrival number are in place before onEnter runs, so its callbacks
    // already see the child as part of the tree.
    child->orderOfArrival_ = ++g_orderOfArrival;
    reorderDirty_ = true;
    // Under a running node there is no transition to wait for, so both enter calls come at once.
    // Otherwise they come when this node itself enters.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG stands for no tag, so it finds nothing even if a child carries it.
    if (tag == INVALID_TAG) return nullptr;
    // With duplicate tags the first in list order wins, and sorting can change that order.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    // Searches level by level, so a direct child wins over a grandchild of the same name. The
    // starting node itself is not tested.
    std::deque<const Node*> queue{this};
    while (!queue.empty()) {
        const Node* node = queue.front();
        queue.pop_front();
        for (Node* child : node->children_) {
            if (child->name_ == name) return child;
            queue.push_back(child);
        }
    }
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that is not a child here, null included, gets a negative index and the call does
    // nothing.
    long index = children_.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

// The order matters: the exit calls and cleanup run while the child still has its parent, and the
// erase comes last because it may drop the last reference to the child.
void Node::detachChild(Node* child, long index, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(static_cast<size_t>(index));
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Keep the children alive until every one has left, so callbacks see a consistent tree.
    Vector<Node*> old;
    // After the swap this node's list is empty while the callbacks run. A callback that looks up a
    // sibling here finds none, and a node it adds goes into the new list and stays.
    old.swap(children_);
    for (Node* child : old) {
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // If the parent held the last reference, this node is destroyed inside the call, so a caller
    // must not touch it afterwards without a reference of its own.
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child in front of siblings with the same z order, even when
    // its z order did not change.
    child->orderOfArrival_ = ++g_orderOfArrival;
    reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // The parent must hear of the change so that it sorts again; a node without one just
        // stores the value for a later addChild.
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    // The topmost ancestor counts only if it is a Scene; a detached subtree gives null, and a
    // scene gives itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::sortAllChildren() {
    if (!reorderDirty_) return;
    // Sorting only swaps pointers within the list, so no child is added or dropped and the
    // references held stay balanced.
    auto& list = const_cast<std::vector<Node*>&>(children_.data());
    std::sort(list.begin(), list.end(), [](const Node* a, const Node* b) {
        // Children as (z, arrival) pairs (0, 5), (0, 7), (-1, 9) end up as 9, 5, 7. std::sort does
        // not keep equal items in order, so the arrival number has to decide.
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// --- properties ---

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    const Size& size = getContentSize();
    return {anchorPoint_.x * size.width, anchorPoint_.y * size.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor is a fraction of the size, so a new size moves the anchor point and with it the
    // transform.
    transformDirty_ = true;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    transformDirty_ = true;
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, scaleY_);
}
void Node::setScaleY(float scaleY) {
    setScale(scaleX_, scaleY);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

Color3B Node::getDisplayedColor() const {
    int r = color_.r, g = color_.g, b = color_.b;
    for (const Node* node = parent_; node; node = node->parent_) {
        // An ancestor that does not cascade is skipped, yet those above it still count, just as in
        // visit. Division drops the fraction: a channel of 200 under a parent of 128 gives 25600 /
        // 255 = 100.
        if (!node->cascadeColor_) continue;
        r = r * node->color_.r / 255;
        g = g * node->color_.g / 255;
        b = b * node->color_.b / 255;
    }
    return Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

uint8_t Node::getDisplayedOpacity() const {
    int opacity = opacity_;
    for (const Node* node = parent_; node; node = node->parent_)
        if (node->cascadeOpacity_) opacity = opacity * node->opacity_ / 255;
    return static_cast<uint8_t>(opacity);
}

// --- geometry ---

const AffineTransform& Node::getNodeToParentTransform() const {
    // The setters only raise the flag, so several changes in a row cost one rebuild. Code that
    // changes an input of the transform without raising it leaves this result stale.
    if (!transformDirty_) return transform_;
    // Rotation is clockwise in degrees (y up), so the angle enters negated.
    float radians = -rotation_ * kPi / 180.0f;
    float cosine = std::cos(radians);
    float sine = std::sin(radians);
    Vec2 anchor = getAnchorPointInPoints();
    AffineTransform& t = transform_;
    t.a = cosine * scaleX_;
    t.b = sine * scaleX_;
    t.c = -sine * scaleY_;
    t.d = cosine * scaleY_;
    // Chosen so that the anchor lands on the position. With size 100 x 50, anchor (0.5, 0.5),
    // scale 2, no rotation and position (200, 100), tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25
    // = 50, which sends the anchor point (50, 25) to (200, 100).
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes in front of the product so far, so a point passes through this node's
    // transform first and the root's last.
    for (const Node* node = parent_; node; node = node->parent_)
        t = node->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    // The whole chain is multiplied and inverted on each call; to convert many points, fetch the
    // transform once and apply it to them.
    return getNodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    const Size& size = getContentSize();
    // Only this node's own transform is applied, so the box is in the parent's coordinates, not
    // the world's.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument is true while the node is not running; onEnter later calls resume, which
    // covers this action too.
    TheActions()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    TheActions()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    TheActions()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    TheActions()->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    TheActions()->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return TheActions()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return TheActions()->getNumberOfRunningActionsInTarget(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return TheActions()->getNumberOfRunningActionsInTargetByTag(this, tag);
}

// --- time ---

void Node::scheduleUpdate() {
    TheScheduler()->scheduleUpdate(this, 0, !running_);
}
void Node::unscheduleUpdate() {
    TheScheduler()->unscheduleUpdate(this);
}
void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    TheScheduler()->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat count of 0 asks for no further calls after the first, which comes after the delay.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    TheScheduler()->unschedule(key, this);
}
void Node::unscheduleAllCallbacks() {
    TheScheduler()->unscheduleAllForTarget(this);
}
bool Node::isScheduled(const std::string& key) const {
    return TheScheduler()->isScheduled(key, this);
}

void Node::pause() {
    TheScheduler()->pauseTarget(this);
    TheActions()->pauseTarget(this);
    TheDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    TheScheduler()->resumeTarget(this);
    TheActions()->resumeTarget(this);
    TheDispatcher()->resumeEventListenersForTarget(this);
}

// --- life cycle ---

void Node::onEnter() {
    // Set before the children enter: a node that a callback adds here is then entered by
    // insertChild, and the running_ test below keeps a child from entering twice.
    running_ = true;
    // Iterate a snapshot: onEnter of a child may add or remove nodes.
    Vector<Node*> snapshot(children_);
    for (Node* child : snapshot)
        if (child->parent_ == this && !child->running_) child->onEnter();
    // The node's own callbacks, actions and listeners resume only after the children in the
    // snapshot have entered.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    Vector<Node*> snapshot(children_);
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    Vector<Node*> snapshot(children_);
    for (Node* child : snapshot)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    // Cleared before the children leave, so a node that one of their callbacks adds here is not
    // entered.
    running_ = false;
    Vector<Node*> snapshot(children_);
    for (Node* child : snapshot)
        if (child->parent_ == this && child->running_) child->onExit();
}

// Goes through the whole subtree, running or not. A node removed without cleanup keeps its paused
// actions and callbacks and resumes them when added again; after cleanup they must be set up anew.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    TheDispatcher()->removeEventListenersForTarget(this);
    Vector<Node*> snapshot(children_);
    for (Node* child : snapshot) child->cleanup();
}

// --- drawing ---

void Node::visit(Renderer& renderer, const VisitState& parent) {
    // Returning here hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    VisitState state;
    // The parent's state already holds the product of the levels above, so one step per node is
    // enough here, without the walk to the root that getNodeToWorldTransform makes.
    state.toPixels = parent.toPixels.concat(getNodeToParentTransform());
    state.opacity = static_cast<uint8_t>(parent.opacity * opacity_ / 255);
    state.color = Color3B(static_cast<uint8_t>(parent.color.r * color_.r / 255),
                          static_cast<uint8_t>(parent.color.g * color_.g / 255),
                          static_cast<uint8_t>(parent.color.b * color_.b / 255));
    // What the children inherit: this node's own colour and opacity only when they cascade.
    VisitState inherited = state;
    if (!cascadeOpacity_) inherited.opacity = parent.opacity;
    if (!cascadeColor_) inherited.color = parent.color;
    // Must come before the loops: the first one stops at the first child that is not negative,
    // which is right only in ascending order.
    sortAllChildren();
    const auto& list = children_.data();
    size_t i = 0;
    // Children with z orders -1, 0 and 2 are drawn as -1, then this node, then 0 and 2, so a
    // negative z order puts a child behind its parent.
    for (; i < list.size() && list[i]->localZOrder_ < 0; ++i) list[i]->visit(renderer, inherited);
    draw(renderer, state);
    for (; i < list.size(); ++i) list[i]->visit(renderer, inherited);
}

// A plain node draws nothing itself; it groups its children and passes its state on to them.
void Node::draw(Renderer&, const VisitState&) {}

}  // namespace eng
