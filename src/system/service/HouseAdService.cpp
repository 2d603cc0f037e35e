/*
 * Simulates ads with timers instead of a network: a load timer makes a card ready, showing the
 * card starts a lock timer, and closing it starts the next load. Update moves the timers and
 * reports to the listener, so it has to be called regularly after Init. The presenter is optional;
 * the timers and the listener calls run without it.
 */
#include "system/service/HouseAdService.h"

void HouseAdService::Init(const std::string&, const std::string& rewardedPlacement, Listener* listener) {
    if (initialised_) return;
    initialised_ = true;
    listener_ = listener;
    rewardedPlacement_ = rewardedPlacement;
    LoadInterstitial();
    LoadRewarded();
}

void HouseAdService::LoadInterstitial() {
    // A load timer of 0 or more means a load is running, so a repeated request neither restarts it
    // nor loads over a ready card.
    if (!initialised_ || interstitialReady_ || interstitialLoadLeft_ >= 0.0f) return;
    interstitialLoadLeft_ = kLoadSeconds;
}

void HouseAdService::LoadRewarded() {
    if (!initialised_ || rewardedReady_ || rewardedLoadLeft_ >= 0.0f) return;
    rewardedLoadLeft_ = kLoadSeconds;
}

void HouseAdService::ShowInterstitial() {
    if (!IsInterstitialAvailable()) return;
    interstitialReady_ = false;
    Present(CardKind::Interstitial, kInterstitialLock);
    if (listener_) listener_->OnInterstitialShown();
}

void HouseAdService::ShowRewarded() {
    if (!IsRewardedAvailable()) return;
    rewardedReady_ = false;
    Present(CardKind::Rewarded, kRewardSeconds);
    if (listener_) listener_->OnRewardedShown();
}

void HouseAdService::Present(CardKind kind, float lock) {
    showing_ = true;
    kind_ = kind;
    lockLeft_ = lock;
    rewardGiven_ = false;
    if (presenter_) {
        presenter_->Show(kind, [this] { Close(); });
        presenter_->Tick(lockLeft_);
    }
}

void HouseAdService::Update(float seconds) {
    if (seconds < 0.0f) seconds = 0.0f;
    auto advanceLoad = [&](float& left, bool& ready, auto report) {
        if (left < 0.0f) return;
        left -= seconds;
        if (left < 0.0f) {
            // Back to -1, the idle mark. With updates of 0.25 s the timer goes 0.5, 0.25, 0,
            // -0.25, so the card is ready on the third.
            left = -1.0f;
            ready = true;
            if (listener_) (listener_->*report)();
        }
    };
    advanceLoad(interstitialLoadLeft_, interstitialReady_, &Listener::OnInterstitialLoaded);
    advanceLoad(rewardedLoadLeft_, rewardedReady_, &Listener::OnRewardedLoaded);

    if (!showing_ || lockLeft_ <= 0.0f) return;
    lockLeft_ -= seconds;
    // Clamped to exactly 0, so the comparison below is reliable: 0.1 s left minus 0.25 s gives 0,
    // and the reward is paid here, before the card is closed.
    if (lockLeft_ < 0.0f) lockLeft_ = 0.0f;
    if (presenter_) presenter_->Tick(lockLeft_);
    if (lockLeft_ == 0.0f && kind_ == CardKind::Rewarded && !rewardGiven_) {
        rewardGiven_ = true;
        if (listener_) {
            listener_->OnReward(rewardedPlacement_);
            listener_->OnRewardedFinished();
        }
    }
}

void HouseAdService::Close() {
    if (!showing_ || lockLeft_ > 0.0f) return;
    showing_ = false;
    if (presenter_) presenter_->Hide();
    if (kind_ == CardKind::Interstitial) {
        if (listener_) {
            listener_->OnInterstitialFinished();
            listener_->OnInterstitialDismissed();
        }
        LoadInterstitial();
    } else {
        if (listener_) listener_->OnRewardedDismissed();
        LoadRewarded();
    }
}
