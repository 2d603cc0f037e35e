/*
 * Steps per-frame updates and named timers once per update call, after running the functions
 * queued for the main thread. While update walks its lists updating_ is set: removals just mark
 * entries dead, new timers go to pendingTimers_, and new updates are appended unsorted. compact,
 * run at the end of update or straight after a removal outside it, drops the dead, merges the
 * pending and restores priority order. Targets are raw pointers, so they must be unscheduled
 * before they die.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

Scheduler::Scheduler() {
    timers_.reserve(64);
    pendingTimers_.reserve(16);
    updates_.reserve(64);
}

// Looks in the pending list too, so a key scheduled twice in one frame is still found; skipping
// dead timers keeps a retired one from hiding its replacement. The pointer holds until its list
// changes.
Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& timer : *list)
            if (!timer.dead && timer.target == target && timer.key == key) return &timer;
    return nullptr;
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback || !target) return;
    Timer* existing = findTimer(key, target);
    // While the timers run, the old one may be the one calling: retire it and add a new one.
    if (existing && updating_) {
        existing->dead = true;
        existing = nullptr;
    }
    // Reuses the timer in place with its count and clock restarted; its pause state stays, as
    // `paused` is read just for a new timer.
    if (existing) {
        existing->callback = callback;
        existing->interval = interval;
        existing->repeat = repeat;
        existing->delay = delay;
        existing->delayDone = delay <= 0.0f;
        existing->elapsed = 0.0f;
        existing->timesExecuted = 0;
        return;
    }
    Timer timer;
    timer.callback = callback;
    timer.target = target;
    timer.key = key;
    timer.interval = interval;
    timer.repeat = repeat;
    timer.delay = delay;
    timer.delayDone = delay <= 0.0f;
    // A target that is already paused passes its state on, so scheduling does not wake a paused
    // node.
    timer.paused = paused || isTargetPaused(target);
    // Timers added while the list runs wait until the next frame.
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    if (Timer* timer = findTimer(key, target)) {
        timer->dead = true;
        if (!updating_) compact();
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    bool any = false;
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& timer : *list)
            if (timer.target == target && !timer.dead) timer.dead = any = true;
    for (UpdateEntry& entry : updates_)
        if (entry.target == target && !entry.dead) entry.dead = any = updatesDirty_ = true;
    if (any && !updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
    for (UpdateEntry& entry : updates_)
        if (entry.target == target && !entry.dead) return;
    UpdateEntry entry;
    entry.target = target;
    entry.priority = priority;
    entry.paused = paused || isTargetPaused(target);
    // upper_bound places the entry behind those of equal priority, so equals update in the order
    // they were added: a 5 put into 0, 5, 10 lands before the 10.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const UpdateEntry& e) { return p < e.priority; });
    if (updating_) {
        // Inserting would shift the entries being walked; append and sort after the frame.
        updates_.push_back(entry);
        updatesDirty_ = true;
    } else {
        updates_.insert(at, entry);
    }
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (UpdateEntry& entry : updates_)
        if (entry.target == target && !entry.dead) {
            entry.dead = updatesDirty_ = true;
            if (!updating_) compact();
            return;
        }
}

void Scheduler::pauseTarget(void* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& timer : *list)
            if (timer.target == target) timer.paused = true;
    for (UpdateEntry& entry : updates_)
        if (entry.target == target) entry.paused = true;
}

void Scheduler::resumeTarget(void* target) {
    for (auto* list : {&timers_, &pendingTimers_})
        for (Timer& timer : *list)
            if (timer.target == target) timer.paused = false;
    for (UpdateEntry& entry : updates_)
        if (entry.target == target) entry.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    for (const auto* list : {&timers_, &pendingTimers_})
        for (const Timer& timer : *list)
            if (timer.target == target && !timer.dead) return timer.paused;
    for (const UpdateEntry& entry : updates_)
        if (entry.target == target && !entry.dead) return entry.paused;
    return false;
}

void Scheduler::performFunctionInMainThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(functionsMutex_);
    functions_.push_back(std::move(function));
}

// Calls the timer at most once per frame and carries the surplus over: with interval 0.1 and dt
// 0.25 it fires once, keeps 0.15 and fires again next frame. `repeat` counts the calls after the
// first, hence the test timesExecuted > repeat: 2 allows three calls, 0 a single one.
void Scheduler::runTimer(Timer& timer, float dt) {
    timer.elapsed += dt;
    if (!timer.delayDone) {
        // The small margin counts float sums that land just short of the mark as reached. With
        // delay 1.0 and steps of 0.4, the third step makes 1.2: the callback gets 1.0 and 0.2 goes
        // towards the interval.
        if (timer.elapsed + 1e-6f < timer.delay) return;
        timer.elapsed -= timer.delay;
        timer.delayDone = true;
        ++timer.timesExecuted;
        timer.callback(timer.delay);
        if (!timer.dead && timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat)
            timer.dead = true;
        return;
    }
    if (timer.elapsed + 1e-6f < timer.interval) return;
    float elapsed = timer.interval > 0.0f ? timer.interval : timer.elapsed;
    timer.elapsed = timer.interval > 0.0f ? timer.elapsed - timer.interval : 0.0f;
    ++timer.timesExecuted;
    timer.callback(elapsed);
    if (!timer.dead && timer.repeat != REPEAT_FOREVER && timer.timesExecuted > timer.repeat)
        timer.dead = true;
}

void Scheduler::update(float dt) {
    {
        // Swapping under the lock and calling outside it lets a queued function queue another
        // without deadlock; that one runs next frame.
        std::lock_guard<std::mutex> lock(functionsMutex_);
        runningFunctions_.swap(functions_);
    }
    for (auto& function : runningFunctions_) function();
    runningFunctions_.clear();

    dt *= timeScale_;
    updating_ = true;
    for (size_t i = 0; i < updates_.size(); ++i) {
        // A copy, since update may append to updates_ and move its storage. The size is read
        // afresh on each pass, so an entry appended here is updated in this same frame.
        UpdateEntry entry = updates_[i];
        if (!entry.dead && !entry.paused) entry.target->update(dt);
    }
    for (size_t i = 0; i < timers_.size(); ++i) {
        // The reference stays valid through the callback because timers_ neither grows nor shrinks
        // while updating_ is set.
        Timer& timer = timers_[i];
        if (!timer.dead && !timer.paused) runTimer(timer, dt);
    }
    updating_ = false;
    compact();
}

void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
    for (Timer& timer : pendingTimers_)
        if (!timer.dead) timers_.push_back(std::move(timer));
    pendingTimers_.clear();
    if (updatesDirty_) {
        updates_.erase(
            std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& e) { return e.dead; }),
            updates_.end());
        std::stable_sort(updates_.begin(), updates_.end(),
                         [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
        updatesDirty_ = false;
    }
}

}  // namespace eng
