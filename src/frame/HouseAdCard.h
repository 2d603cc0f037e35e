#pragma once

#include <functional>

#include "system/service/HouseAdService.h"

namespace eng {
class Label;
class MenuItem;
class Node;
}  // namespace eng

// Draws the house ad service's card over the running scene: a tip from the catalog, the seconds
// left and a close button that works once the card may be closed.
class HouseAdCard : public HouseAdService::Presenter {
public:
    HouseAdCard() = default;
    ~HouseAdCard() override;

    void Show(HouseAdService::CardKind kind, std::function<void()> close) override;
    void Tick(float secondsLeft) override;
    void Hide() override;

    // The card's root while it shows (tests tap its "close" item).
    eng::Node* GetCard() const { return card_; }

private:
    HouseAdService::CardKind kind_ = HouseAdService::CardKind::Interstitial;
    std::function<void()> close_;
    eng::Node* card_ = nullptr;  // retained while shown
    eng::Label* status_ = nullptr;
    eng::MenuItem* closeItem_ = nullptr;
    int shownSeconds_ = -1;
};
