/*
 * Sets up the ad networks the first time the object reaches the stage, then serves the banner,
 * interstitial and rewarded calls. A rewarded request goes from showVideo to Vungle and, if that
 * has no ad ready, to AdMob; the network's event later reaches a handler that picks one of the two
 * stored amounts and passes it to the listener through handBack. pending_ ties the two halves
 * together: it names the network whose video is out, and the rewarded handlers ignore events that
 * don't match it. The runtime may have no AdMob or no Vungle, so both pointers are tested before
 * use.
 */
#include "ads/adManager.hpp"

#include "platform/ads.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"

#include <sstream>

namespace ads {

namespace {
// Keeps the order of the list and drops empty items: "A,,B" gives A and B, and an empty list gives
// an empty vector. Spaces are not trimmed and stay part of a name.
std::vector<std::string> splitPlacements(const std::string& list)
{
    std::vector<std::string> out;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}
} // namespace

adManager::adManager(platform::Runtime& rt, AdSettings settings, AdListener* listener)
    : rt_(rt), settings_(std::move(settings)), listener_(listener)
{
    setName("adSelector");
    setLibraryName("adManager");
    setMouseEnabled(false);
    setMouseChildren(false);
    // Reads the member because the settings parameter has already been moved from.
    placements_ = splitPlacements(settings_.vunglePlacements);
    // The network setup waits for this event because weak_from_this() still yields an empty
    // pointer while the constructor runs.
    addListener(platform::EventType::AddedToStage, "meOnStage", [this](platform::Event& e) {
        if (e.target == this) meOnStage();
    });
}

const std::string& adManager::rewardedPlacement() const
{
    // Static, so the returned reference outlives the call when there are no placements.
    static const std::string none;
    return placements_.empty() ? none : placements_.front();
}

void adManager::meOnStage()
{
    // Being added to the stage again must not initialise the networks or register the callbacks a
    // second time.
    if (initialised_) return;
    initialised_ = true;
    // The callbacks capture a bare this; the weak pointer goes with them as a handle on the
    // object's lifetime, without becoming an owner.
    std::weak_ptr<void> self = weak_from_this();

    auto* admob = rt_.admob();
    if (admob && admob->supported()) {
        admob->init(settings_.bannerUnit);
    } else {
        rt_.log().debug("AdMob won't work on this platform!");
    }
    if (auto* vungle = rt_.vungle()) {
        // Hands over the placements before loadVungleVideo asks for the first of them.
        vungle->create(settings_.vungleAppId, placements_);
        loadVungleVideo();
        vungle->setGlobalOrientation(platform::AdOrientation::AutoRotate);
    }
    if (admob) {
        admob->loadRewardedVideo(settings_.rewardedUnit);
        using platform::AdMobEvent;
        admob->listen(AdMobEvent::RewardedStarted, "onRewardedVideoStarted", self, [this] { onRewardedVideoStarted(); });
        admob->listen(AdMobEvent::Rewarded, "onRewardedVideoRewarded", self, [this] { onRewardedVideoRewarded(); });
        admob->listen(AdMobEvent::RewardedClosed, "onRewardedVideoClosed", self, [this] { onRewardedVideoClosed(); });
    }
    loadInterAds();
}

// --- banner ----------------------------------------------------------------------

void adManager::showBannerAds()
{
    auto* admob = rt_.admob();
    if (!admob) return;
    std::string error;
    if (!admob->showBanner(error)) rt_.log().debug("banner: " + error);
}

void adManager::removeBannerAds()
{
    if (auto* admob = rt_.admob()) admob->destroyBanner();
}

void adManager::hideBanner()
{
    if (auto* admob = rt_.admob()) admob->setBannerVisible(false);
}

void adManager::unHideBanner()
{
    if (auto* admob = rt_.admob()) admob->setBannerVisible(true);
}

// --- interstitials -----------------------------------------------------------------

void adManager::loadInterAds()
{
    if (auto* admob = rt_.admob()) admob->loadInterstitial(settings_.interstitialUnit);
}

void adManager::showInterAds()
{
    auto* admob = rt_.admob();
    if (admob) admob->showInterstitial();
    // Set whether or not one was loaded: only a dismissal clears it.
    interIsShown = true;
    // The counterpart is in onInterDismissed, which shows the banner again unless the splash cover
    // is up.
    hideBanner();
    if (admob) {
        admob->listen(platform::AdMobEvent::InterstitialDismissed, "onInterDismissed", weak_from_this(),
                      [this] { onInterDismissed(); });
    }
}

void adManager::onInterDismissed()
{
    loadInterAds();
    interIsShown = false;
    // While the splash cover is up, the cover's end shows the banner.
    if (!listener_ || !listener_->splashCoverUp()) unHideBanner();
}

// --- rewarded videos ---------------------------------------------------------------

void adManager::showVideo(int64_t beforeView, int64_t afterView, shell::machineSurface* /*machine*/)
{
    // A new request overwrites the amounts of the previous one; a play that has
    // not reported back is given up and pays nothing of its own.
    if (pending_ != Pending::None) {
        rt_.log().debug("a new rewarded request replaces the one still on its way");
        // Has to run before the new amounts are stored below, since it zeroes both.
        clearRequest();
    }
    // Both flags start true for each request; a network found to have no video sets its own to
    // false.
    vungleVideoAvailable = true;
    admobVideoAvailable = true;
    valueAfterView = afterView;
    valueBeforeView = beforeView;
    showVungleVideo();
}

void adManager::loadVungleVideo()
{
    rt_.log().debug("loading vugle video");
    auto* vungle = rt_.vungle();
    if (!vungle) return;
    vungle->loadAd(rewardedPlacement());
    vungle->onAdFinished("onAdFinished", weak_from_this(),
                         [this](const platform::VungleAdFinished& e) { onAdFinished(e); });
}

void adManager::showVungleVideo()
{
    auto* vungle = rt_.vungle();
    // AdMob is tried only when Vungle is absent or has no ad ready; once playAd is called, the
    // request goes no further than Vungle.
    if (vungle && vungle->adAvailable(rewardedPlacement())) {
        platform::VungleAdConfig config;
        config.orientation = platform::AdOrientation::MatchVideo;
        config.incentivizedUserId = settings_.vungleUserId;
        if (vungle->playAd(rewardedPlacement(), config)) {
            pending_ = Pending::Vungle;
        } else {
            clearRequest(); // nothing shown, nothing paid
        }
        return;
    }
    vungleVideoAvailable = false;
    if (vungle) vungle->loadAd(rewardedPlacement());
    loadVungleVideo();
    rt_.log().debug("vungle video is unavailable");
    showAdmobVideo();
}

void adManager::showAdmobVideo()
{
    auto* admob = rt_.admob();
    if (admob && admob->rewardedVideoReady()) {
        // Each video is judged by its own rewarded event.
        admobRewarded = false;
        if (admob->showRewardedVideo()) {
            pending_ = Pending::AdMob;
        } else {
            clearRequest();
        }
        return;
    }
    admobVideoAvailable = false;
    if (admob) admob->loadRewardedVideo(settings_.rewardedUnit);
    // Drops the amounts stored by showVideo before the listener is called.
    clearRequest();
    if (listener_) listener_->showToast();
}

void adManager::onAdFinished(const platform::VungleAdFinished& e)
{
    if (pending_ != Pending::Vungle) return; // not a video of ours, or already paid
    loadVungleVideo();
    // After showVideo(100, 500), a completed view pays 500 and one broken off pays 100.
    handBack(e.completedView ? valueAfterView : valueBeforeView);
}

void adManager::onRewardedVideoStarted()
{
    if (pending_ == Pending::AdMob) admobRewarded = false;
}

void adManager::onRewardedVideoRewarded()
{
    // A reward reported with no video of ours playing never sticks.
    if (pending_ == Pending::AdMob) admobRewarded = true;
}

// The close settles the request: admobRewarded is read here and then reset, so a reward counts
// only if it was reported before the close.
void adManager::onRewardedVideoClosed()
{
    if (pending_ != Pending::AdMob) return;
    if (auto* admob = rt_.admob()) admob->loadRewardedVideo(settings_.rewardedUnit);
    handBack(admobRewarded ? valueAfterView : valueBeforeView);
}

void adManager::clearRequest()
{
    pending_ = Pending::None;
    valueBeforeView = 0;
    valueAfterView = 0;
    admobRewarded = false;
}

// Clears first so that the listener may call showVideo from inside onVideoAdFinished: clearing
// afterwards would wipe the new request's amounts. The amount is passed by value, so zeroing the
// fields doesn't change it.
void adManager::handBack(int64_t amount)
{
    clearRequest();
    if (listener_) listener_->onVideoAdFinished(amount);
}

} // namespace ads
