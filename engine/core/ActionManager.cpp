/*
 * Keeps a list of entries, each tying an action to a node, and steps the ones that are neither
 * paused nor dead on every update. Removal has two stages: kill marks an entry dead and ends its
 * action, then compact erases dead entries and releases their actions. While update runs, the
 * second stage waits for its end, so a callback may remove actions without shifting the entries
 * being walked. Until then dead entries stay in the list, and lookups skip them.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"

namespace eng {

// Gives back the references taken in addAction, without stopping the actions or detaching their
// nodes.
ActionManager::~ActionManager() {
    for (Entry& entry : entries_)
        if (entry.action) entry.action->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // One reference for each entry: an action added twice is retained twice and released twice.
    action->retain();
    Entry entry;
    entry.action = action;
    entry.target = target;
    entry.paused = paused;
    entries_.push_back(entry);
    // Comes after the push, so code run by the start already finds the action in the list. A
    // paused action is started too; it just gets no steps.
    action->startWithTarget(target);
}

void ActionManager::kill(Entry& entry, bool stop) {
    if (entry.dead) return;
    // Set before stop, so a removal of the same entry from within stop returns at the check above
    // instead of stopping it twice.
    entry.dead = true;
    dirty_ = true;
    // A stopped action drops its target, so an action in the middle of its step sees that.
    if (!entry.action->getTarget()) return;
    if (stop) {
        entry.action->stop();
    } else {
        entry.action->detachTarget();
    }
}

void ActionManager::dropAllActionsFromTarget(const Node* target) {
    for (Entry& entry : entries_)
        if (entry.target == target) kill(entry, false);
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    for (Entry& entry : entries_)
        if (entry.action == action) kill(entry, true);
    if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (Entry& entry : entries_)
        if (entry.target == target) kill(entry, true);
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (Entry& entry : entries_)
        if (!entry.dead && entry.target == target && entry.action->getTag() == tag) {
            kill(entry, true);
            break;
        }
    if (!updating_) compact();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    for (Entry& entry : entries_)
        if (entry.target == target && entry.action->getTag() == tag) kill(entry, true);
    if (!updating_) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    // The pointer is borrowed: the caller gets no reference of its own.
    for (const Entry& entry : entries_)
        if (!entry.dead && entry.target == target && entry.action->getTag() == tag) return entry.action;
    return nullptr;
}

// Paused actions count as running here; only dead ones are left out.
size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [target](const Entry& e) {
        return !e.dead && e.target == target;
    }));
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [target, tag](const Entry& e) {
        return !e.dead && e.target == target && e.action->getTag() == tag;
    }));
}

// Reaches only entries already in the list; an action added later follows the flag given to
// addAction.
void ActionManager::pauseTarget(const Node* target) {
    for (Entry& entry : entries_)
        if (entry.target == target) entry.paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    for (Entry& entry : entries_)
        if (entry.target == target) entry.paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Index loop: actions started by callbacks are appended and run from the next frame.
    size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || entries_[i].paused) continue;
        // Copied out because the step may append entries and move the vector's storage. The action
        // itself outlives the step, since releases wait for compact.
        Action* action = entries_[i].action;
        action->step(dt);
        // The step may have removed the action (a callback stopping it) or added entries.
        if (!entries_[i].dead && action->isDone()) {
            kill(entries_[i], true);
        }
    }
    updating_ = false;
    compact();
}

void ActionManager::compact() {
    // A release below can lead back here. The inner call returns at once, which leaves released_
    // unchanged while it is being walked; the dirty_ flag then gives the outer loop another round.
    if (compacting_) return;
    compacting_ = true;
    // Release after erasing: a released action may free nodes that remove more actions, which
    // the next round collects.
    while (dirty_) {
        dirty_ = false;
        released_.clear();
        // The predicate runs exactly once for each entry, so it can collect as well as test: A
        // dead, B live, C dead gives released_ A and C, and entries_ keeps B.
        auto end = std::remove_if(entries_.begin(), entries_.end(), [this](const Entry& e) {
            if (e.dead) released_.push_back(e.action);
            return e.dead;
        });
        entries_.erase(end, entries_.end());
        for (Action* action : released_) action->release();
    }
    released_.clear();
    compacting_ = false;
}

}  // namespace eng
