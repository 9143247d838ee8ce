#pragma once
// Stand-ins for the two ad networks, shared by the desktop and the test
// backend. They keep what a network keeps (loaded ads, the banner, what is on
// the screen), record the calls (how many of each, and the last few in
// order: a game left running holds no more), and raise the network's events on a later
// frame, when polled. What happens on the screen is a presenter's: on a desktop
// an overlay the player closes (ad_overlay.hpp); in tests there is none and the
// script ends interstitials and videos itself.
//
// Fill: a filled network has an ad ready now and after every load request (the
// load completes at the next poll); an empty one has none and loads nothing.
#include "platform/ads.hpp"
#include "platform/recent.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class EventQueue;
class RandomSource;

// Shows the stand-ins' ads. Each `show...` call brings one ad up; the
// presenter reports back through the callbacks it was given (at most once each)
// and takes the ad down itself when it reports the close.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void setBanner(bool exists, bool visible) = 0;
    virtual void showInterstitial(std::function<void()> onClose) = 0;
    // `onWatchedToEnd` when the whole video has played, `onClose(watchedToEnd)`
    // when the player closes it.
    virtual void showVideo(const std::string& network, std::function<void()> onWatchedToEnd,
                           std::function<void(bool watchedToEnd)> onClose) = 0;
};

// Events waiting for a later frame, and the handlers they go to.
class AdEventOutbox {
public:
    // Events raised now reach their handlers at the `polls`-th poll from now
    // (1, the default: the next frame). More than 1 makes them late.
    void setDelay(int polls) { delay_ = polls < 1 ? 1 : polls; }
    int delay() const { return delay_; }
    // Starts a new group of events (one action: a show, a close...).
    void beginGroup() { lastGroup_.clear(); }
    void raise(std::function<void()> deliver);
    // Raises the last group of events again (a network that reports twice).
    bool repeatLastGroup();
    // Posts the events that are due to `queue`.
    void poll(EventQueue& queue);
    size_t pending() const { return pending_.size(); }

private:
    struct Pending {
        int64_t duePoll = 0;
        std::function<void()> deliver;
    };
    int delay_ = 1;
    int64_t polls_ = 0;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> lastGroup_;
};

// A stand-in's calls: the recent ones in order, and how many of each ever.
struct AdCallRecord {
    static constexpr size_t kKept = 256;
    RecentHistory<std::string> recent{kKept};
    std::map<std::string, int> counts;
    void add(const std::string& call)
    {
        recent.add(call);
        ++counts[call];
    }
    int count(const std::string& call) const
    {
        auto it = counts.find(call);
        return it == counts.end() ? 0 : it->second;
    }
};

// Handlers registered by key with a weak owner (one registration per key).
template <class Fn> class AdHandlers {
public:
    void add(const std::string& key, std::weak_ptr<void> owner, Fn fn)
    {
        auto& slot = (*entries_)[key];
        if (slot.fn && !slot.owner.expired()) return;
        slot = {std::move(owner), std::move(fn)};
    }
    // Calls every live handler (on a snapshot: handlers added meanwhile wait).
    template <class... Args> void call(Args&&... args) const
    {
        auto snapshot = *entries_;
        for (auto& [key, e] : snapshot) {
            auto alive = e.owner.lock();
            if (alive && e.fn) e.fn(args...);
        }
    }
    size_t size() const { return entries_->size(); }

private:
    struct Entry {
        std::weak_ptr<void> owner;
        Fn fn;
    };
    std::shared_ptr<std::map<std::string, Entry>> entries_ = std::make_shared<std::map<std::string, Entry>>();
};

class StandInAdMob final : public AdMobNetwork {
public:
    explicit StandInAdMob(std::string deviceId, bool supported = true)
        : deviceId_(std::move(deviceId)), supported_(supported) {}

    // --- the network
    bool supported() const override { return supported_; }
    bool init(const std::string& bannerUnitId) override;
    bool showBanner(std::string& error) override;
    bool destroyBanner() override;
    bool setBannerVisible(bool visible) override;
    bool loadInterstitial(const std::string& unitId) override;
    bool showInterstitial() override;
    bool loadRewardedVideo(const std::string& unitId) override;
    bool rewardedVideoReady() const override { return videoLoaded_; }
    bool showRewardedVideo() override;
    std::string testDeviceId() const override { return deviceId_; }
    void listen(AdMobEvent event, const std::string& key, std::weak_ptr<void> owner,
                std::function<void()> handler) override;

    // --- control (the script, the presenter, the backend)
    void setSupported(bool on) { supported_ = on; }
    void setPresenter(AdPresenter* p) { presenter_ = p; }
    void setInterstitialFill(bool on);
    void setVideoFill(bool on);
    // Whether a video that starts reports it (a network may not).
    void setStartedEvents(bool on) { startedEvents_ = on; }
    // Makes the named call report failure (as the game's guards expect).
    void setFailing(const std::string& call, bool failing);
    // Ends the shown interstitial (the player closed it). False when none is shown.
    bool dismissInterstitial();
    // The playing video was watched to the end (the reward is earned).
    bool videoWatchedToEnd();
    // The player closed the playing video.
    bool closeVideo();
    // Raises one event as if the network had sent it (a late or stray report).
    void raise(AdMobEvent event);
    AdEventOutbox& outbox() { return outbox_; }
    void poll(EventQueue& queue);

    // --- what the game asked for
    bool initialised() const { return initialised_; }
    bool bannerExists() const { return bannerExists_; }
    bool bannerVisible() const { return bannerExists_ && bannerVisible_; }
    bool interstitialLoaded() const { return interLoaded_; }
    bool interstitialShown() const { return interShown_; }
    bool videoPlaying() const { return videoPlaying_; }
    // The recent calls by name ("init", "showBanner", "loadInterstitial", ...),
    // in order, and how many times each was made since the start.
    const RecentHistory<std::string>& calls() const { return calls_.recent; }
    int callCount(const std::string& call) const { return calls_.count(call); }
    const std::string& lastUnitId() const { return lastUnit_; }

private:
    bool record(const std::string& call);
    void raiseNow(AdMobEvent event);

    std::string deviceId_;
    bool supported_;
    AdPresenter* presenter_ = nullptr;
    bool initialised_ = false;
    bool bannerExists_ = false, bannerVisible_ = false;
    bool interFill_ = true, interLoaded_ = false, interLoading_ = false, interShown_ = false;
    bool videoFill_ = true, videoLoaded_ = false, videoLoading_ = false, videoPlaying_ = false;
    bool rewardEarned_ = false;
    bool startedEvents_ = true;
    std::string lastUnit_;
    std::set<std::string> failing_;
    AdCallRecord calls_;
    AdEventOutbox outbox_;
    std::map<AdMobEvent, AdHandlers<std::function<void()>>> handlers_;
};

class StandInVungle final : public VungleNetwork {
public:
    bool create(const std::string& appId, const std::vector<std::string>& placements) override;
    bool loadAd(const std::string& placement) override;
    bool setGlobalOrientation(AdOrientation orientation) override;
    bool adAvailable(const std::string& placement) const override;
    bool playAd(const std::string& placement, const VungleAdConfig& config) override;
    void onAdFinished(const std::string& key, std::weak_ptr<void> owner,
                      std::function<void(const VungleAdFinished&)> handler) override;

    void setPresenter(AdPresenter* p) { presenter_ = p; }
    void setFill(bool on);
    void setFailing(const std::string& call, bool failing);
    bool videoWatchedToEnd();
    bool closeVideo();
    // Raises a finished event as if the network had sent it.
    void raiseFinished(bool completedView);
    AdEventOutbox& outbox() { return outbox_; }
    void poll(EventQueue& queue);

    bool created() const { return created_; }
    bool videoPlaying() const { return playing_; }
    const std::vector<std::string>& placements() const { return placements_; }
    const RecentHistory<std::string>& calls() const { return calls_.recent; }
    int callCount(const std::string& call) const { return calls_.count(call); }
    int loadCount(const std::string& placement) const;
    const VungleAdConfig& lastPlayConfig() const { return lastConfig_; }
    AdOrientation globalOrientation() const { return globalOrientation_; }

private:
    bool record(const std::string& call);

    AdPresenter* presenter_ = nullptr;
    bool created_ = false;
    bool fill_ = true;
    std::vector<std::string> placements_;
    std::set<std::string> loaded_, loading_;
    std::map<std::string, int> loads_;
    bool playing_ = false, watched_ = false;
    std::string playingPlacement_;
    VungleAdConfig lastConfig_;
    AdOrientation globalOrientation_ = AdOrientation::MatchVideo;
    std::set<std::string> failing_;
    AdCallRecord calls_;
    AdEventOutbox outbox_;
    AdHandlers<std::function<void(const VungleAdFinished&)>> finished_;
};

// The desktop's test-device identity: 32 upper-case hex digits made once per
// install from `random` and kept in `file`. A file that cannot be read or
// written gives an identity for this run only.
std::string installDeviceId(const std::filesystem::path& file, RandomSource& random);

} // namespace platform
