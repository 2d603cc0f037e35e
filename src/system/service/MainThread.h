#pragma once

#include <functional>

// Calls that arrive from outside services (the host, the ad service) are queued here and run on
// the main thread, once a frame, before they touch any game state.
class MainThread {
public:
    static void Post(std::function<void()> call);
    // Runs the calls queued so far; calls posted while draining run at the next drain.
    static void Drain();
    static bool HasPending();
};
