#pragma once
// The two ad networks the game talks to, as the game uses them: AdMob (smart
// banner, interstitial, rewarded video, the test-device identifier) and Vungle
// (rewarded video only). Neither exists on a desktop or in tests: the backends
// give stand-ins (platform/standin/ad_networks.hpp). Calls report failure by
// their result instead of throwing, since the game ignores failures. Events
// never arrive inside the call that caused them: they are delivered on a later
// frame through the runtime's queue. A handler is registered under a key with
// an owner: the same key again replaces nothing (one registration), and a
// handler whose owner has gone is skipped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The events of the AdMob network.
enum class AdMobEvent {
    InterstitialDismissed, // the interstitial's screen was closed
    RewardedStarted,       // a rewarded video began to play
    Rewarded,              // the viewer earned the reward of the playing video
    RewardedClosed,        // the rewarded video's screen was closed
};

class AdMobNetwork {
public:
    virtual ~AdMobNetwork() = default;
    virtual bool supported() const = 0;
    virtual bool init(const std::string& bannerUnitId) = 0;
    // A smart banner, aligned left and at the bottom of the screen. On failure
    // `error` says why.
    virtual bool showBanner(std::string& error) = 0;
    virtual bool destroyBanner() = 0;
    virtual bool setBannerVisible(bool visible) = 0;
    // Loads an interstitial that is not shown on arrival.
    virtual bool loadInterstitial(const std::string& unitId) = 0;
    // Shows the loaded interstitial; with none loaded nothing is shown.
    virtual bool showInterstitial() = 0;
    // Loads a rewarded video that is not shown on arrival.
    virtual bool loadRewardedVideo(const std::string& unitId) = 0;
    virtual bool rewardedVideoReady() const = 0;
    virtual bool showRewardedVideo() = 0;
    // The text form of this device's test-device identifier.
    virtual std::string testDeviceId() const = 0;
    virtual void listen(AdMobEvent event, const std::string& key, std::weak_ptr<void> owner,
                        std::function<void()> handler) = 0;
};

// Vungle's screen orientation settings.
enum class AdOrientation { AutoRotate, MatchVideo };

// How one Vungle video is played.
struct VungleAdConfig {
    AdOrientation orientation = AdOrientation::MatchVideo;
    std::string incentivizedUserId;
};

// Vungle's ad-finished event: whether the viewer watched the video to the end.
struct VungleAdFinished {
    std::string placement;
    bool completedView = false;
};

class VungleNetwork {
public:
    virtual ~VungleNetwork() = default;
    virtual bool create(const std::string& appId, const std::vector<std::string>& placements) = 0;
    virtual bool loadAd(const std::string& placement) = 0;
    virtual bool setGlobalOrientation(AdOrientation orientation) = 0;
    virtual bool adAvailable(const std::string& placement) const = 0;
    virtual bool playAd(const std::string& placement, const VungleAdConfig& config) = 0;
    virtual void onAdFinished(const std::string& key, std::weak_ptr<void> owner,
                              std::function<void(const VungleAdFinished&)> handler) = 0;
};

} // namespace platform
