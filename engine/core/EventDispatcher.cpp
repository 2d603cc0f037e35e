/*
 * Routes touches, keys and hover to registered listeners. For a dispatch, collectListeners ranks
 * the eligible ones, and the list is moved out of scratch_, retained and called in turn, skipping
 * listeners that an earlier callback removed. While dispatching_ is above zero, removal just marks
 * a listener; cleanupRemoved takes the marked ones out of listeners_ and releases them once the
 * outermost dispatch ends. touches_ keeps one Touch per id from its beginning to its end, and a
 * listener's claimed_ holds the ids it accepted, which decides who hears the later moves and ends.
 */
#include "engine/core/EventDispatcher.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/EventListenerKeyboard.h"
#include "engine/core/EventListenerTouchOneByOne.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"

namespace eng {

namespace {

// Listeners with a node hear events only while it is running and shown on screen.
bool IsNodeReachable(const Node* node) {
    if (!node->isRunning()) return false;
    // A hidden ancestor hides the node too, so the walk goes up to the root.
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Drawing order of every node under `node`: later means drawn on top.
void AssignDrawOrder(Node* node, std::vector<std::pair<const Node*, long>>& order, long& counter) {
    // The split at z-order 0 needs sorted children: those below zero are numbered before their
    // parent, the rest after it. A node with children at -1 and 2 gives 0 to the first, 1 to
    // itself and 2 to the other.
    node->sortAllChildren();
    const auto& children = node->getChildren().data();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        AssignDrawOrder(children[i], order, counter);
    order.emplace_back(node, counter++);
    for (; i < children.size(); ++i) AssignDrawOrder(children[i], order, counter);
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // A listener that is already registered is refused; a second entry would deliver each event to
    // it twice.
    if (!listener || !node || listener->registered_) return;
    listener->retain();
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->removed_ = false;
    // A node that is not running yet leaves its listener paused until
    // resumeEventListenersForTarget reaches it.
    listener->paused_ = !node->isRunning();
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 is refused because that value marks scene-graph listeners, which rank between the
    // negative and the positive priorities.
    if (!listener || listener->registered_ || priority == 0) return;
    listener->retain();
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->removed_ = false;
    listener->paused_ = false;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    listener->removed_ = true;
    // Cleanup may have to wait for a dispatch to end, and the node could be gone by then, so the
    // pointer is dropped at once.
    listener->node_ = nullptr;
    needsCleanup_ = true;
    if (!dispatching_) cleanupRemoved();
}

namespace {
bool IsUnder(const Node* node, const Node* root) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == root) return true;
    return false;
}
}  // namespace

// Matches are marked in the loop and erased after it, since erasing inside would invalidate its
// iterators. With recursive set, IsUnder climbs the parent links, so the subtree must still be
// attached to the node when this is called.
void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    bool any = false;
    for (EventListener* listener : listeners_) {
        if (!listener->registered_ || !listener->node_) continue;
        if (listener->node_ == node || (recursive && IsUnder(listener->node_, node))) {
            listener->registered_ = false;
            listener->removed_ = true;
            listener->node_ = nullptr;
            any = true;
        }
    }
    if (!any) return;
    needsCleanup_ = true;
    if (!dispatching_) cleanupRemoved();
}

void EventDispatcher::removeAllEventListeners() {
    for (EventListener* listener : listeners_) {
        listener->registered_ = false;
        listener->removed_ = true;
        listener->node_ = nullptr;
    }
    needsCleanup_ = true;
    if (!dispatching_) cleanupRemoved();
    for (auto& entry : touches_) entry.second->release();
    touches_.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* listener : listeners_)
        if (listener->node_ && (listener->node_ == node || (recursive && IsUnder(listener->node_, node))))
            listener->paused_ = true;
}

// paused_ is a flag and not a count, so one resume undoes several pauses.
void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* listener : listeners_)
        if (listener->node_ && (listener->node_ == node || (recursive && IsUnder(listener->node_, node))))
            listener->paused_ = false;
}

void EventDispatcher::cleanupRemoved() {
    if (!needsCleanup_) return;
    needsCleanup_ = false;
    std::vector<EventListener*> removed;
    // The tail that remove_if leaves behind has unspecified contents, so the predicate saves the
    // removed listeners as it meets them.
    auto end = std::remove_if(listeners_.begin(), listeners_.end(), [&removed](EventListener* l) {
        if (l->removed_) removed.push_back(l);
        return l->removed_;
    });
    listeners_.erase(end, listeners_.end());
    // The releases come after the erase, so a listener's destructor that calls back into the
    // dispatcher does not find half-moved entries.
    for (EventListener* listener : removed) listener->release();
}

// Fills scratch_ with the listeners of the type in delivery order: fixed priorities below 0, the
// scene graph front-most first, then fixed priorities above 0.
void EventDispatcher::collectListeners(EventListener::Type type) {
    scratch_.clear();
    std::vector<std::pair<const Node*, long>> order;
    // Numbering the whole scene costs a full walk, which is skipped when no listener of this type
    // has a node.
    bool needOrder = false;
    for (EventListener* listener : listeners_)
        if (listener->node_ && listener->type_ == type) needOrder = true;
    if (needOrder) {
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            long counter = 0;
            AssignDrawOrder(scene, order, counter);
            // Sorting by node address lets the lookup below use a binary search.
            std::sort(order.begin(), order.end());
        }
    }
    for (EventListener* listener : listeners_) {
        if (listener->type_ != type || !listener->registered_ || listener->paused_ || !listener->enabled_)
            continue;
        // Lower ranks are called first. Draw positions 0, 1 and 2 become ranks 0, -1 and -2, so
        // the node drawn last, on top, hears the event first.
        long rank;
        if (listener->node_) {
            if (!IsNodeReachable(listener->node_)) continue;
            auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(listener->node_, 0L),
                                       [](const auto& a, const auto& b) { return a.first < b.first; });
            // A node outside the running scene has no draw position, so its listener is left out.
            if (it == order.end() || it->first != listener->node_) continue;
            // Scene-graph listeners sit between the negative and the positive fixed priorities.
            rank = -it->second;
        } else {
            rank = listener->fixedPriority_ < 0 ? (static_cast<long>(listener->fixedPriority_) - (1L << 40))
                                                : (static_cast<long>(listener->fixedPriority_) + (1L << 40));
        }
        scratch_.push_back({listener, rank});
    }
    // A stable sort keeps listeners of equal rank, such as two on the same node, in the order they
    // were added.
    std::stable_sort(scratch_.begin(), scratch_.end(),
                     [](const Ordered& a, const Ordered& b) { return a.order < b.order; });
}

void EventDispatcher::deliverTouch(EventListenerTouchOneByOne* listener, EventTouch& event, Touch* touch,
                                   bool& swallowed) {
    event.setCurrentTarget(listener->node_);
    auto& claimed = listener->claimed_;
    auto it = std::find(claimed.begin(), claimed.end(), touch->getID());
    switch (event.getEventCode()) {
        case EventTouch::EventCode::BEGAN:
            // Returning true claims the touch, and without a claim the listener hears none of its
            // moves or its end. Swallowing also depends on that answer: a listener that returns
            // false lets the touch pass on.
            if (listener->onTouchBegan && listener->onTouchBegan(touch, &event)) {
                if (listener->registered_ && it == claimed.end()) claimed.push_back(touch->getID());
                if (listener->swallow_) swallowed = true;
            }
            break;
        case EventTouch::EventCode::MOVED:
            if (it == claimed.end()) break;
            if (listener->onTouchMoved) listener->onTouchMoved(touch, &event);
            if (listener->swallow_) swallowed = true;
            break;
        case EventTouch::EventCode::ENDED:
        case EventTouch::EventCode::CANCELLED: {
            if (it == claimed.end()) break;
            // The claim goes before the callback runs, so code called from there no longer finds
            // this touch claimed by the listener, and the iterator is used while it is still
            // valid.
            claimed.erase(it);
            auto& callback = event.getEventCode() == EventTouch::EventCode::ENDED
                                 ? listener->onTouchEnded
                                 : listener->onTouchCancelled;
            if (callback) callback(touch, &event);
            if (listener->swallow_) swallowed = true;
            break;
        }
    }
}

void EventDispatcher::dispatchTouch(EventTouch::EventCode code, int id, const Vec2& location) {
    Touch* touch = nullptr;
    auto found = touches_.find(id);
    if (code == EventTouch::EventCode::BEGAN) {
        // A touch that begins again never ended (the window lost the button-up): cancel it first
        // so no claimer stays stuck on it.
        if (found != touches_.end()) {
            dispatchTouch(EventTouch::EventCode::CANCELLED, id, found->second->getLocation());
            // The cancel erased the entry, so the old iterator cannot be used any more.
            found = touches_.find(id);
        }
        // Tested after the cancel, so a touch left over from before is ended even while input is
        // off.
        if (!enabled_) return;
        if (found != touches_.end()) {
            touch = found->second;
        } else {
            touch = new Touch();
            touch->init(id);
            touches_[id] = touch;
        }
        touch->setTouchInfo(location, true);
    } else {
        // Moves and ends of a touch that never began here (or began while input was off) are dropped.
        if (found == touches_.end()) return;
        touch = found->second;
        touch->setTouchInfo(location, false);
    }
    touch->retain();
    bool ending = code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // Ends and cancels go out even while input is off, so a listener that claimed the touch can
    // finish with it; moves are not delivered then.
    if (enabled_ || ending) {
        collectListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
        std::vector<Ordered> ordered;
        // Taking the list into a local leaves scratch_ free for a dispatch started inside a
        // callback, which fills it again. Swapping it back afterwards keeps the storage for reuse.
        ordered.swap(scratch_);
        ++dispatching_;
        for (const Ordered& entry : ordered) entry.listener->retain();
        EventTouch event(code);
        bool swallowed = false;
        for (const Ordered& entry : ordered) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.listener);
            if (!listener->registered_) continue;
            deliverTouch(listener, event, touch, swallowed);
            // Claimers further down get no callback after this break; when the touch is ending,
            // the loop below drops their claims as well.
            if (swallowed || event.isStopped()) break;
        }
        // Listeners that did not hear the end of a claimed touch (paused, hidden) forget it.
        if (ending)
            for (EventListener* l : listeners_)
                if (l->type_ == EventListener::Type::TOUCH_ONE_BY_ONE) {
                    auto& claimed = static_cast<EventListenerTouchOneByOne*>(l)->claimed_;
                    claimed.erase(std::remove(claimed.begin(), claimed.end(), id), claimed.end());
                }
        for (const Ordered& entry : ordered) entry.listener->release();
        --dispatching_;
        ordered.clear();
        scratch_.swap(ordered);
    }
    // Two references go at the end of a touch: the one touches_ held and the one this dispatch
    // took.
    if (ending) {
        touches_.erase(id);
        touch->release();
    }
    touch->release();
    // A nested dispatch leaves the cleanup to the outermost one.
    if (!dispatching_) cleanupRemoved();
}

// Keys have no claims: a press or release is offered to the listeners in order until one stops the
// event. While input is off, releases are dropped along with presses.
void EventDispatcher::dispatchKey(EventKeyboard::KeyCode code, bool pressed) {
    if (!enabled_) return;
    collectListeners(EventListener::Type::KEYBOARD);
    std::vector<Ordered> ordered;
    ordered.swap(scratch_);
    ++dispatching_;
    for (const Ordered& entry : ordered) entry.listener->retain();
    EventKeyboard event(code, pressed);
    for (const Ordered& entry : ordered) {
        auto* listener = static_cast<EventListenerKeyboard*>(entry.listener);
        if (!listener->registered_) continue;
        event.setCurrentTarget(listener->getAssociatedNode());
        auto& callback = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (callback) callback(code, &event);
        if (event.isStopped()) break;
    }
    for (const Ordered& entry : ordered) entry.listener->release();
    --dispatching_;
    ordered.clear();
    scratch_.swap(ordered);
    if (!dispatching_) cleanupRemoved();
}

// With input off, hover is still delivered, but as covered, so listeners are told instead of
// hearing nothing.
void EventDispatcher::dispatchHover(const Vec2& location) {
    deliverHover(location, !enabled_);
}

// covered starts out true, so no listener is told that it is uncovered; the location merely fills
// the parameter.
void EventDispatcher::clearHover() {
    deliverHover(Vec2::ZERO, true);
}

void EventDispatcher::deliverHover(const Vec2& location, bool covered) {
    collectListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
    std::vector<Ordered> ordered;
    ordered.swap(scratch_);
    ++dispatching_;
    for (const Ordered& entry : ordered) entry.listener->retain();
    for (const Ordered& entry : ordered) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.listener);
        if (!listener->registered_ || !listener->onHover) continue;
        // Unlike a touch, hover does not stop at the listener that takes it, because those behind
        // must be told they are covered. If three listeners answer false, true and false, they are
        // passed false, false and true.
        if (listener->onHover(location, covered)) covered = true;
    }
    for (const Ordered& entry : ordered) entry.listener->release();
    --dispatching_;
    ordered.clear();
    scratch_.swap(ordered);
    if (!dispatching_) cleanupRemoved();
}

// Claims of paused or hidden listeners count too, until their touch ends.
bool EventDispatcher::hasClaimedTouches() const {
    for (EventListener* l : listeners_)
        if (l->type_ == EventListener::Type::TOUCH_ONE_BY_ONE &&
            !static_cast<EventListenerTouchOneByOne*>(l)->claimed_.empty())
            return true;
    return false;
}

}  // namespace eng
