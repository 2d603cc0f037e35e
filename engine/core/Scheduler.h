#pragma once

#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class Node;

// A timer that repeats until unscheduled.
constexpr unsigned int REPEAT_FOREVER = UINT_MAX - 1;

// Per-frame updates and timed calls, keyed by target and name. The Director steps it every frame
// with the elapsed seconds. Targets are not retained: a node unschedules itself when it is cleaned
// up or destroyed.
class Scheduler {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Scheduling a key that the target already has replaces its interval, repeat and delay.
    void schedule(const Callback& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const Callback& callback, void* target, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // Calls target->update(dt) every frame; lower priorities first.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Queues a function to run on the main thread at the start of the next frame (thread-safe).
    void performFunctionInMainThread(std::function<void()> function);

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    void update(float dt);

private:
    struct Timer {
        Callback callback;
        void* target = nullptr;
        std::string key;
        float interval = 0.0f;
        float delay = 0.0f;
        float elapsed = 0.0f;
        unsigned int repeat = REPEAT_FOREVER;
        unsigned int timesExecuted = 0;
        bool delayDone = false;
        bool paused = false;
        bool dead = false;
    };
    struct UpdateEntry {
        Node* target = nullptr;
        int priority = 0;
        bool paused = false;
        bool dead = false;
    };

    Timer* findTimer(const std::string& key, const void* target);
    void runTimer(Timer& timer, float dt);
    void compact();

    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    std::vector<UpdateEntry> updates_;
    bool updating_ = false;
    bool updatesDirty_ = false;
    float timeScale_ = 1.0f;

    std::mutex functionsMutex_;
    std::vector<std::function<void()>> functions_;
    std::vector<std::function<void()>> runningFunctions_;
};

}  // namespace eng
