/*
 * Simulates two ad networks and keeps a device id in a file. Calls on either network are logged by
 * name and can be set to fail by that name; those that succeed change the load and playback flags
 * and tell the presenter, if there is one. What listeners should hear goes into an outbox as
 * closures, and poll hands these to the event queue, so no listener runs inside the call that
 * caused the event. Poll also completes pending loads, so without regular polling neither
 * requested ads nor events arrive.
 */
#include "platform/standin/ad_networks.hpp"

#include "platform/event_queue.hpp"
#include "platform/random.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

namespace platform {

// --- outbox ------------------------------------------------------------------

void AdEventOutbox::raise(std::function<void()> deliver)
{
    // Copied here before the next line moves it away; the kept copy is what repeatLastGroup queues
    // again.
    lastGroup_.push_back(deliver);
    pending_.push_back({polls_ + delay_, std::move(deliver)});
}

// Queues the last group's events a second time, with the delay counted from now. The repeats go
// only to pending_, so calling this twice adds the group twice rather than doubling it.
bool AdEventOutbox::repeatLastGroup()
{
    if (lastGroup_.empty()) return false;
    auto group = lastGroup_;
    for (auto& d : group) pending_.push_back({polls_ + delay_, d});
    return true;
}

void AdEventOutbox::poll(EventQueue& queue)
{
    // Counted before the comparison, so an event raised at poll 5 with delay 0 or 1 goes out at
    // poll 6, and with delay 2 at poll 7. Events due together keep the order in which they were
    // raised.
    ++polls_;
    std::vector<Pending> keep;
    for (auto& p : pending_) {
        if (p.duePoll <= polls_) {
            queue.post(std::move(p.deliver));
        } else {
            keep.push_back(std::move(p));
        }
    }
    pending_ = std::move(keep);
}

// --- AdMob ---------------------------------------------------------------------

bool StandInAdMob::record(const std::string& call)
{
    // Logged before the failure check, so refused calls show up in the log too.
    calls_.add(call);
    return failing_.count(call) == 0;
}

void StandInAdMob::setFailing(const std::string& call, bool failing)
{
    if (failing) failing_.insert(call);
    else failing_.erase(call);
}

bool StandInAdMob::init(const std::string& bannerUnitId)
{
    if (!record("init")) return false;
    lastUnit_ = bannerUnitId;
    initialised_ = true;
    return true;
}

bool StandInAdMob::showBanner(std::string& error)
{
    if (!record("showBanner")) {
        error = "the banner could not be loaded";
        return false;
    }
    bannerExists_ = true;
    bannerVisible_ = true;
    if (presenter_) presenter_->setBanner(true, true);
    return true;
}

bool StandInAdMob::destroyBanner()
{
    if (!record("destroyBanner")) return false;
    bannerExists_ = false;
    bannerVisible_ = false;
    if (presenter_) presenter_->setBanner(false, false);
    return true;
}

bool StandInAdMob::setBannerVisible(bool visible)
{
    // Showing and hiding have separate names, so either can be made to fail without the other and
    // without affecting showBanner.
    if (!record(visible ? "showBannerView" : "hideBannerView")) return false;
    bannerVisible_ = visible;
    // A banner that does not exist is reported as not visible, whatever was asked for.
    if (presenter_) presenter_->setBanner(bannerExists_, bannerExists_ && visible);
    return true;
}

bool StandInAdMob::loadInterstitial(const std::string& unitId)
{
    if (!record("loadInterstitial")) return false;
    lastUnit_ = unitId;
    // Only marks the request; the ad becomes showable at the next poll. Without fill the call
    // still succeeds, but nothing ever loads.
    if (interFill_ && !interLoaded_) interLoading_ = true;
    return true;
}

bool StandInAdMob::showInterstitial()
{
    if (!record("showInterstitial")) return false;
    if (!interLoaded_ || interShown_) return true; // nothing loaded: nothing shown
    interLoaded_ = false;
    interShown_ = true;
    if (presenter_) presenter_->showInterstitial([this] { dismissInterstitial(); });
    return true;
}

bool StandInAdMob::dismissInterstitial()
{
    if (!interShown_) return false;
    interShown_ = false;
    outbox_.beginGroup();
    raiseNow(AdMobEvent::InterstitialDismissed);
    return true;
}

bool StandInAdMob::loadRewardedVideo(const std::string& unitId)
{
    if (!record("loadRewardedVideo")) return false;
    lastUnit_ = unitId;
    if (videoFill_ && !videoLoaded_) videoLoading_ = true;
    return true;
}

bool StandInAdMob::showRewardedVideo()
{
    if (!record("showRewardedVideo")) return false;
    // Unlike the interstitial, a video that isn't loaded or is already playing makes the call
    // itself fail.
    if (!videoLoaded_ || videoPlaying_) return false;
    videoLoaded_ = false;
    // The flags are set before the presenter is called, because its callbacks do nothing unless a
    // video is playing. They capture this object, which must outlive them.
    videoPlaying_ = true;
    rewardEarned_ = false;
    outbox_.beginGroup();
    if (startedEvents_) raiseNow(AdMobEvent::RewardedStarted);
    if (presenter_) {
        presenter_->showVideo(
            "AdMob", [this] { videoWatchedToEnd(); }, [this](bool) { closeVideo(); });
    }
    return true;
}

bool StandInAdMob::videoWatchedToEnd()
{
    // The reward is raised at most once per showing, however often the presenter reports the end.
    if (!videoPlaying_ || rewardEarned_) return false;
    rewardEarned_ = true;
    outbox_.beginGroup();
    raiseNow(AdMobEvent::Rewarded);
    return true;
}

bool StandInAdMob::closeVideo()
{
    if (!videoPlaying_) return false;
    videoPlaying_ = false;
    outbox_.beginGroup();
    // Raised whether or not the reward was earned; listeners tell the two cases apart by the
    // separate reward event.
    raiseNow(AdMobEvent::RewardedClosed);
    return true;
}

void StandInAdMob::setInterstitialFill(bool on)
{
    interFill_ = on;
    interLoading_ = false;
    interLoaded_ = on;
}

void StandInAdMob::setVideoFill(bool on)
{
    videoFill_ = on;
    videoLoading_ = false;
    // Fill makes a video ready at once, without a load request, except while one is playing: then
    // a later load is needed.
    videoLoaded_ = on && !videoPlaying_;
}

void StandInAdMob::listen(AdMobEvent event, const std::string& key, std::weak_ptr<void> owner,
                          std::function<void()> handler)
{
    handlers_[event].add(key, std::move(owner), std::move(handler));
}

void StandInAdMob::raise(AdMobEvent event)
{
    outbox_.beginGroup();
    raiseNow(event);
}

void StandInAdMob::raiseNow(AdMobEvent event)
{
    auto handlers = handlers_[event]; // shares the registrations, not this object
    outbox_.raise([handlers] { handlers.call(); });
}

void StandInAdMob::poll(EventQueue& queue)
{
    // Loads asked for on an earlier frame arrive now.
    if (interLoading_) {
        interLoading_ = false;
        interLoaded_ = interFill_;
    }
    if (videoLoading_) {
        videoLoading_ = false;
        videoLoaded_ = videoFill_;
    }
    outbox_.poll(queue);
}

// --- Vungle --------------------------------------------------------------------

bool StandInVungle::record(const std::string& call)
{
    calls_.add(call);
    return failing_.count(call) == 0;
}

int StandInVungle::loadCount(const std::string& placement) const
{
    auto it = loads_.find(placement);
    return it == loads_.end() ? 0 : it->second;
}

void StandInVungle::setFailing(const std::string& call, bool failing)
{
    if (failing) failing_.insert(call);
    else failing_.erase(call);
}

bool StandInVungle::create(const std::string& /*appId*/, const std::vector<std::string>& placements)
{
    if (!record("create")) return false;
    created_ = true;
    placements_ = placements;
    // With fill on, every placement is ready right after creation, with no loadAd needed.
    if (fill_) loaded_.insert(placements.begin(), placements.end());
    return true;
}

bool StandInVungle::loadAd(const std::string& placement)
{
    // Counted ahead of the failure check, so loadCount includes failed attempts.
    ++loads_[placement];
    if (!record("loadAd")) return false;
    if (fill_ && !loaded_.count(placement)) loading_.insert(placement);
    return true;
}

bool StandInVungle::setGlobalOrientation(AdOrientation orientation)
{
    if (!record("setGlobalOrientation")) return false;
    globalOrientation_ = orientation;
    return true;
}

bool StandInVungle::adAvailable(const std::string& placement) const
{
    // One playing ad makes all placements unavailable until it is closed.
    return created_ && !playing_ && loaded_.count(placement) != 0;
}

bool StandInVungle::playAd(const std::string& placement, const VungleAdConfig& config)
{
    if (!record("playAd")) return false;
    if (!adAvailable(placement)) return false;
    loaded_.erase(placement);
    playing_ = true;
    watched_ = false;
    playingPlacement_ = placement;
    lastConfig_ = config;
    if (presenter_) {
        presenter_->showVideo(
            "Vungle", [this] { videoWatchedToEnd(); }, [this](bool) { closeVideo(); });
    }
    return true;
}

bool StandInVungle::videoWatchedToEnd()
{
    if (!playing_) return false;
    // Only remembered here; closeVideo reports it, so listeners get a single event per ad,
    // carrying both the placement and whether it was watched.
    watched_ = true;
    return true;
}

bool StandInVungle::closeVideo()
{
    if (!playing_) return false;
    playing_ = false;
    outbox_.beginGroup();
    VungleAdFinished e{playingPlacement_, watched_};
    auto handlers = finished_;
    outbox_.raise([handlers, e] { handlers.call(e); });
    return true;
}

// Reports a finish without any ad having played and leaves the playback state alone. The event
// names the first placement given to create, or an empty one if there are none.
void StandInVungle::raiseFinished(bool completedView)
{
    outbox_.beginGroup();
    VungleAdFinished e{placements_.empty() ? std::string() : placements_.front(), completedView};
    auto handlers = finished_;
    outbox_.raise([handlers, e] { handlers.call(e); });
}

void StandInVungle::onAdFinished(const std::string& key, std::weak_ptr<void> owner,
                                 std::function<void(const VungleAdFinished&)> handler)
{
    finished_.add(key, std::move(owner), std::move(handler));
}

void StandInVungle::setFill(bool on)
{
    fill_ = on;
    loading_.clear();
    loaded_.clear();
    // Before create there are no placements to fill; create does it then.
    if (on && created_) loaded_.insert(placements_.begin(), placements_.end());
}

void StandInVungle::poll(EventQueue& queue)
{
    if (fill_) loaded_.insert(loading_.begin(), loading_.end());
    loading_.clear();
    outbox_.poll(queue);
}

// --- the desktop's device identity ------------------------------------------

std::string installDeviceId(const std::filesystem::path& file, RandomSource& random)
{
    // Accepts exactly 32 digits or capital A to F; a file holding anything else, lower-case
    // letters included, is replaced by a new id.
    auto valid = [](const std::string& s) {
        return s.size() == 32 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
                   return std::isdigit(c) || (c >= 'A' && c <= 'F');
               });
    };
    {
        std::ifstream in(file);
        std::string id;
        if (in >> id && valid(id)) return id;
    }
    static const char* kHex = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 32; ++i) {
        int d = static_cast<int>(random.next() * 16.0);
        // A draw of 0.5 gives 8 and the character 8; a draw of exactly 1.0 would give 16, which
        // the clamp brings back to 15, an F.
        id += kHex[std::clamp(d, 0, 15)];
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // The id is written to a neighbouring file and then renamed over the real one, so a
    // half-written id never stands under the final name. The inner block closes the stream before
    // the rename.
    auto temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id << "\n";
        if (!out) return id;
    }
    std::filesystem::rename(temp, file, ec);
    return id;
}

} // namespace platform
