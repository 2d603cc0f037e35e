#pragma once

#include <functional>
#include <memory>
#include <string>

#include "system/service/AdService.h"

// The game's side of the ad service: one instance, owned by the global state. The service's events
// are moved to the main thread before they change anything.
class AdServiceHelper : public AdService::Listener {
public:
    enum CallbackType {
        CALLBACK_INTERSTITIAL_SHOWN = 1,
        CALLBACK_INTERSTITIAL_DISMISSED = 2,
        CALLBACK_INTERSTITIAL_FINISHED = 3,
        CALLBACK_REWARDED_LOADED = 4,
        CALLBACK_REWARDED_FAILED = 5,
        CALLBACK_REWARDED_SHOWN = 6,
        CALLBACK_REWARDED_DISMISSED = 7,
        CALLBACK_REWARD_EARNED = 8,
    };
    using Callback = std::function<void(CallbackType)>;

    AdServiceHelper();
    ~AdServiceHelper() override;

    // The service to use; only before Init (the default is the build without ads).
    void SetService(std::unique_ptr<AdService> service);
    AdService* GetService() const { return service_.get(); }
    // What pauses and resumes the music and the engine around an ad.
    void SetPauseHandlers(std::function<void()> pause, std::function<void()> resume);

    // Once per process; later calls do nothing.
    void Init(const std::string& interstitialPlacement, const std::string& rewardedPlacement);
    bool IsInitialised() const { return initialised_; }

    void ShowInterstitialAd();
    bool ShowRewardedVideo();
    bool IsRewardedVideoReady() const;
    void SetCallback(Callback callback) { callback_ = std::move(callback); }
    // Advances the service's clock; called every frame.
    void Update(float seconds);

    // AdService::Listener: each posts its handling to the main thread.
    void OnInterstitialLoaded() override;
    void OnInterstitialShown() override;
    void OnInterstitialDismissed() override;
    void OnInterstitialFinished() override;
    void OnRewardedLoaded() override;
    void OnRewardedFailed() override;
    void OnRewardedShown() override;
    void OnRewardedDismissed() override;
    void OnRewardedFinished() override;
    void OnReward(const std::string& placement) override;

private:
    void Defer(std::function<void()> call);
    void Report(CallbackType type);
    void Pause();
    void Resume();

    std::unique_ptr<AdService> service_;
    std::function<void()> pause_;
    std::function<void()> resume_;
    Callback callback_;
    std::string rewardedPlacement_;
    bool initialised_ = false;
    bool interstitialLoaded_ = false;
    bool rewardedLoaded_ = false;
    // Deferred calls hold this token; when the helper dies they do nothing.
    std::shared_ptr<bool> alive_;
};
