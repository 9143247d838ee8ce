#pragma once
// The ad manager: the one place that talks to the ad networks, AdMob (banner,
// interstitial, rewarded video) and Vungle (rewarded video). An invisible child
// of the shell, created once and kept for the run. It draws nothing of its own
// and calls back into its listener (the shell) only to hand back a rewarded
// video's amount (`onVideoAdFinished`) and to show the no-video toast
// (`showToast`).
//
// A rewarded request plays a Vungle video, else an AdMob video, else ends with
// the toast. Every video shown hands back exactly one amount: the pending
// amounts are cleared at the hand-back, so an event that comes twice, late, or
// without a video of ours pays nothing. A new request replaces one still on its
// way: the newest request holds the amounts and plays a video of its own, so a
// network that never reports back blocks nothing; a late report of an earlier
// play on another network pays nothing. A network plays one video at a time,
// so its report is taken for its newest play.
#include "ads/ad_listener.hpp"
#include "ads/ad_settings.hpp"

#include "platform/scene.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Runtime;
struct VungleAdFinished;
} // namespace platform

namespace shell {
class machineSurface;
}

namespace ads {

class adManager : public platform::Container {
public:
    // `listener` (may be null) outlives the ad manager.
    adManager(platform::Runtime& rt, AdSettings settings, AdListener* listener);

    // Set by every showInterAds, cleared when an interstitial is dismissed.
    bool interIsShown = false;
    int64_t valueBeforeView = 0;
    int64_t valueAfterView = 0;
    bool admobRewarded = false;
    bool vungleVideoAvailable = true;
    bool admobVideoAvailable = true;

    void showBannerAds();
    void removeBannerAds();
    void hideBanner();
    void unHideBanner();
    void loadInterAds();
    void showInterAds();
    // Plays a rewarded video and hands one of the two amounts back to the shell.
    // The asking machine is not used here.
    void showVideo(int64_t beforeView, int64_t afterView, shell::machineSurface* machine);
    void loadVungleVideo();
    void showVungleVideo();

    // Whether a rewarded video is on its way (shown and not yet handed back).
    bool videoPending() const { return pending_ != Pending::None; }

    const char* kindName() const override { return "adManager"; }

private:
    enum class Pending { None, Vungle, AdMob };

    void meOnStage();
    void showAdmobVideo();
    void onAdFinished(const platform::VungleAdFinished& e);
    void onRewardedVideoStarted();
    void onRewardedVideoRewarded();
    void onRewardedVideoClosed();
    void onInterDismissed();
    // Ends the pending request with one amount for the shell.
    void handBack(int64_t amount);
    void clearRequest();
    const std::string& rewardedPlacement() const;

    platform::Runtime& rt_;
    AdSettings settings_;
    std::vector<std::string> placements_;
    AdListener* listener_ = nullptr;
    bool initialised_ = false;
    Pending pending_ = Pending::None;
};

} // namespace ads
