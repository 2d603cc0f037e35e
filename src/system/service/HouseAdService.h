#pragma once

#include <functional>
#include <memory>
#include <string>

#include "system/service/AdService.h"

// The desktop's offline ad service: an "ad" is a full-screen card of the game's own tips.
// An interstitial card can be closed after kInterstitialLock seconds; a rewarded card counts down
// kRewardSeconds, then reports the reward and can be closed. Cards are "loaded" kLoadSeconds after
// initialisation and after each showing.
class HouseAdService : public AdService {
public:
    static constexpr float kLoadSeconds = 0.5f;
    static constexpr float kInterstitialLock = 3.0f;
    static constexpr float kRewardSeconds = 5.0f;

    enum class CardKind { Interstitial, Rewarded };

    // Draws the card. The service drives it: Show, then Tick with the seconds left before the card
    // may be closed (0 when it may), then Hide. The presenter calls `close` when the player closes it.
    class Presenter {
    public:
        virtual ~Presenter() = default;
        virtual void Show(CardKind kind, std::function<void()> close) = 0;
        virtual void Tick(float secondsLeft) = 0;
        virtual void Hide() = 0;
    };

    void SetPresenter(std::unique_ptr<Presenter> presenter) { presenter_ = std::move(presenter); }

    void Init(const std::string& interstitialPlacement, const std::string& rewardedPlacement,
              Listener* listener) override;
    bool IsInterstitialAvailable() const override { return interstitialReady_ && !showing_; }
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsRewardedAvailable() const override { return rewardedReady_ && !showing_; }
    void LoadRewarded() override;
    void ShowRewarded() override;
    void Update(float seconds) override;

    // Closes the card when its lock has run out (what the card's close button calls).
    void Close();
    bool IsShowing() const { return showing_; }
    float SecondsLeft() const { return lockLeft_; }

private:
    void Present(CardKind kind, float lock);

    Listener* listener_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    std::string rewardedPlacement_;
    bool initialised_ = false;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    float interstitialLoadLeft_ = -1.0f;  // < 0: not loading
    float rewardedLoadLeft_ = -1.0f;
    bool showing_ = false;
    CardKind kind_ = CardKind::Interstitial;
    float lockLeft_ = 0.0f;
    bool rewardGiven_ = false;
};
