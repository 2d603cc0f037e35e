/*
 * Puts one ad service behind the game's calls and turns its events into state changes and
 * callbacks. Showing an ad first runs the pause handler; the matching resume comes later, when the
 * service reports the ad dismissed or finished. Every event goes through Defer to the main-thread
 * queue, so the loaded flags and the callback are only touched there. Init has to come before
 * showing or updating has any effect, and a replacement service must be set before it.
 */
#include "system/service/AdServiceHelper.h"

#include "engine/core/Log.h"
#include "system/service/MainThread.h"

AdServiceHelper::AdServiceHelper()
    : service_(std::make_unique<NoAdService>()), alive_(std::make_shared<bool>(true)) {}

AdServiceHelper::~AdServiceHelper() {
    *alive_ = false;
}

void AdServiceHelper::SetService(std::unique_ptr<AdService> service) {
    if (initialised_) {
        eng::log("[AdServiceHelper] The ad service is already running; the new one is ignored");
        return;
    }
    // A null service leaves the current one in place, so service_ can be called without a check.
    if (service) service_ = std::move(service);
}

void AdServiceHelper::SetPauseHandlers(std::function<void()> pause, std::function<void()> resume) {
    pause_ = std::move(pause);
    resume_ = std::move(resume);
}

void AdServiceHelper::Init(const std::string& interstitialPlacement, const std::string& rewardedPlacement) {
    if (initialised_) return;
    initialised_ = true;
    rewardedPlacement_ = rewardedPlacement;
    service_->Init(interstitialPlacement, rewardedPlacement, this);
}

void AdServiceHelper::ShowInterstitialAd() {
    if (!initialised_) return;
    // Both the reported event and the service's present answer must agree. Otherwise this call
    // shows nothing and only requests a load, without pausing, since no event would follow to
    // resume the game.
    if (interstitialLoaded_ && service_->IsInterstitialAvailable()) {
        Pause();
        service_->ShowInterstitial();
    } else {
        service_->LoadInterstitial();
    }
}

bool AdServiceHelper::ShowRewardedVideo() {
    if (!IsRewardedVideoReady()) return false;
    Pause();
    service_->ShowRewarded();
    return true;
}

bool AdServiceHelper::IsRewardedVideoReady() const {
    return initialised_ && rewardedLoaded_ && service_->IsRewardedAvailable();
}

void AdServiceHelper::Update(float seconds) {
    if (initialised_) service_->Update(seconds);
}

void AdServiceHelper::Defer(std::function<void()> call) {
    // The queued call holds only a weak reference, so it cannot keep the token alive. Once the
    // helper is destroyed the lock fails and the call, with its captured this, is skipped.
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([alive, call = std::move(call)] {
        auto token = alive.lock();
        if (token && *token) call();
    });
}

void AdServiceHelper::Report(CallbackType type) {
    if (callback_) callback_(type);
}

void AdServiceHelper::Pause() {
    if (pause_) pause_();
}

void AdServiceHelper::Resume() {
    if (resume_) resume_();
}

void AdServiceHelper::OnInterstitialLoaded() {
    Defer([this] { interstitialLoaded_ = true; });
}

void AdServiceHelper::OnInterstitialShown() {
    Defer([this] {
        interstitialLoaded_ = false;
        Report(CALLBACK_INTERSTITIAL_SHOWN);
    });
}

void AdServiceHelper::OnInterstitialDismissed() {
    Defer([this] {
        Resume();
        Report(CALLBACK_INTERSTITIAL_DISMISSED);
    });
}

void AdServiceHelper::OnInterstitialFinished() {
    Defer([this] {
        Resume();
        Report(CALLBACK_INTERSTITIAL_FINISHED);
    });
}

void AdServiceHelper::OnRewardedLoaded() {
    Defer([this] {
        rewardedLoaded_ = true;
        Report(CALLBACK_REWARDED_LOADED);
    });
}

void AdServiceHelper::OnRewardedFailed() {
    Defer([this] {
        rewardedLoaded_ = false;
        Report(CALLBACK_REWARDED_FAILED);
    });
}

void AdServiceHelper::OnRewardedShown() {
    Defer([this] {
        rewardedLoaded_ = false;
        Report(CALLBACK_REWARDED_SHOWN);
    });
}

void AdServiceHelper::OnRewardedDismissed() {
    Defer([this] {
        Resume();
        Report(CALLBACK_REWARDED_DISMISSED);
    });
}

void AdServiceHelper::OnRewardedFinished() {
    // Only resumes: no callback type exists for this event, and the reward itself arrives through
    // OnReward.
    Defer([this] { Resume(); });
}

void AdServiceHelper::OnReward(const std::string& placement) {
    // The placement is copied because the service's string may be gone when the queue runs.
    // Rewards for another placement are dropped.
    Defer([this, placement] {
        if (placement == rewardedPlacement_) Report(CALLBACK_REWARD_EARNED);
    });
}
