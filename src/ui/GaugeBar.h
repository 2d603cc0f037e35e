#pragma once

#include <string>

#include "engine/render/Sprite.h"

// A percentage gauge: the frame picture ("GAUGE_FRAME") over a fill that is squeezed horizontally
// to the percent, a black backing where the fill is shrunk, and optionally the number.
class GaugeBar : public eng::Sprite {
public:
    static constexpr int FILL_TAG = 100;
    static constexpr int NUMBER_TAG = 101;

    // nullptr when the frame, the fill or the number cannot be made.
    static GaugeBar* create(const std::string& fillKey, bool showNumber);

    // All of these keep the percent within 0..100.
    void SetPercent(int percent);
    // The fill scales over the seconds; the number changes at once.
    void SetPercentWithAction(int percent, float seconds);
    void AddPercent(int delta);
    void AddPercentWithAction(int delta, float seconds);
    int GetPercent() const { return percent_; }
    void RefreshNumber();

    const char* getDescription() const override { return "GaugeBar"; }

protected:
    bool initWithFill(const std::string& fillKey, bool showNumber);

private:
    // Clamps and stores; answers the fill, or nullptr when it is missing.
    eng::Node* StorePercent(int percent);

    int percent_ = 100;
    bool showNumber_ = false;
};
