#pragma once

#include <string>

// What the game needs of an outside ad service. A phone build wraps the real service; the desktop
// build has the house service (our own full-screen tip cards) or none at all.
class AdService {
public:
    // The service's events, as it reports them (possibly from another thread).
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnInterstitialLoaded() = 0;
        virtual void OnInterstitialShown() = 0;
        virtual void OnInterstitialDismissed() = 0;
        virtual void OnInterstitialFinished() = 0;
        virtual void OnRewardedLoaded() = 0;
        virtual void OnRewardedFailed() = 0;
        virtual void OnRewardedShown() = 0;
        virtual void OnRewardedDismissed() = 0;
        virtual void OnRewardedFinished() = 0;
        virtual void OnReward(const std::string& placement) = 0;
    };

    virtual ~AdService() = default;
    virtual void Init(const std::string& interstitialPlacement, const std::string& rewardedPlacement,
                      Listener* listener) = 0;
    virtual bool IsInterstitialAvailable() const = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedAvailable() const = 0;
    virtual void LoadRewarded() = 0;
    virtual void ShowRewarded() = 0;
    // Advances the service's own clock (real seconds); the game calls it every frame, also while
    // the engine is paused for an ad.
    virtual void Update(float /*seconds*/) {}
};

// The build without ads: never ready, never reports anything.
class NoAdService : public AdService {
public:
    void Init(const std::string&, const std::string&, Listener*) override {}
    bool IsInterstitialAvailable() const override { return false; }
    void LoadInterstitial() override {}
    void ShowInterstitial() override {}
    bool IsRewardedAvailable() const override { return false; }
    void LoadRewarded() override {}
    void ShowRewarded() override {}
};
