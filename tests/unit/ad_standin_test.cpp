// The ad networks' stand-ins: events only on a later frame, fill and loads,
// the visible overlay that a desktop player closes, and the device identity.
#include "platform/assets.hpp"
#include "platform/event_queue.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/standin/ad_networks.hpp"
#include "platform/standin/ad_overlay.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using platform::AdMobEvent;
using platform::EventQueue;
using platform::StandInAdMob;
using platform::StandInVungle;

// Records the AdMob events that reach the game.
struct AdMobLog {
    // Handed to the network as the listeners' owner. Registrations lapse once their owner is gone,
    // so the log must stay alive for as long as a test expects to record events.
    std::shared_ptr<int> owner = std::make_shared<int>(0);
    std::vector<AdMobEvent> seen;
    // The callbacks capture `this`, so a log must stay where it is once attached. The same key
    // serves all four events without one registration displacing another, because the key counts
    // per event.
    void attach(StandInAdMob& admob)
    {
        for (auto e : {AdMobEvent::InterstitialDismissed, AdMobEvent::RewardedStarted, AdMobEvent::Rewarded,
                       AdMobEvent::RewardedClosed}) {
            admob.listen(e, "log", owner, [this, e] { seen.push_back(e); });
        }
    }
};

TEST(AdStandIn, EventsArriveOnALaterFrameOnly)
{
    StandInAdMob admob("ID");
    AdMobLog log;
    log.attach(admob);
    EventQueue queue;
    // The load is still waiting for a poll at this point; it is the fill set next that makes a
    // video ready at once, so the show below can succeed without a frame in between.
    admob.loadRewardedVideo("unit");
    admob.setVideoFill(true);
    ASSERT_TRUE(admob.showRewardedVideo());
    admob.videoWatchedToEnd();
    admob.closeVideo();
    // Draining before any poll proves that the three calls above put nothing in the queue. Events
    // sit in the network's outbox until `poll` moves them to the queue, and `drain` then runs the
    // listeners.
    queue.drain();
    EXPECT_TRUE(log.seen.empty()); // nothing inside the calls
    admob.poll(queue);
    EXPECT_TRUE(log.seen.empty()); // posted, not yet drained
    queue.drain();
    EXPECT_EQ(log.seen,
              (std::vector<AdMobEvent>{AdMobEvent::RewardedStarted, AdMobEvent::Rewarded, AdMobEvent::RewardedClosed}));
}

TEST(AdStandIn, LateEventsWaitTheirFrames)
{
    StandInVungle vungle;
    auto owner = std::make_shared<int>(0);
    std::vector<bool> finished;
    vungle.onAdFinished("log", owner, [&](const platform::VungleAdFinished& e) { finished.push_back(e.completedView); });
    vungle.create("app", {"P1", "P2", "P3"});
    EventQueue queue;
    // With a delay of 3, the first two polls hand over nothing and the third one posts the event.
    vungle.outbox().setDelay(3);
    ASSERT_TRUE(vungle.playAd("P1", {}));
    vungle.videoWatchedToEnd();
    vungle.closeVideo();
    for (int i = 0; i < 2; ++i) {
        vungle.poll(queue);
        queue.drain();
    }
    EXPECT_TRUE(finished.empty());
    vungle.poll(queue);
    queue.drain();
    EXPECT_EQ(finished, (std::vector<bool>{true}));
    // The network repeats itself.
    ASSERT_TRUE(vungle.outbox().repeatLastGroup());
    // The repeated report goes through the outbox again and has arrived by the third poll, so
    // `finished` grows from one entry to two.
    for (int i = 0; i < 3; ++i) {
        vungle.poll(queue);
        queue.drain();
    }
    EXPECT_EQ(finished, (std::vector<bool>{true, true}));
}

TEST(AdStandIn, OneRegistrationPerKeyAndNoneForAGoneOwner)
{
    StandInAdMob admob("ID");
    EventQueue queue;
    int calls = 0;
    auto owner = std::make_shared<int>(0);
    admob.listen(AdMobEvent::InterstitialDismissed, "k", owner, [&] { ++calls; });
    // Same event, key and owner as the line before. Adding 100 instead of 1 would show in `calls`
    // which of the two handlers had run.
    admob.listen(AdMobEvent::InterstitialDismissed, "k", owner, [&] { calls += 100; });
    admob.raise(AdMobEvent::InterstitialDismissed);
    admob.poll(queue);
    // The event is already in the queue here, so a count of 0 means that the owner is checked at
    // delivery and not just when the event is posted.
    owner.reset(); // gone before the event is drained
    queue.drain();
    EXPECT_EQ(calls, 0);
    auto again = std::make_shared<int>(0);
    // The key can be used again after its owner has gone. A final count of 1 shows that the new
    // handler ran once and that neither of the old ones came back.
    admob.listen(AdMobEvent::InterstitialDismissed, "k", again, [&] { ++calls; });
    admob.raise(AdMobEvent::InterstitialDismissed);
    admob.poll(queue);
    queue.drain();
    EXPECT_EQ(calls, 1);
}

// A filled network has an ad now and after each load; loads arrive at the next poll.
TEST(AdStandIn, FillAndLoads)
{
    StandInAdMob admob("ID");
    EventQueue queue;
    admob.setVideoFill(true);
    ASSERT_TRUE(admob.rewardedVideoReady());
    ASSERT_TRUE(admob.showRewardedVideo());
    // Showing a video uses it up. Closing it does not bring another: that takes a load and then a
    // poll.
    EXPECT_FALSE(admob.rewardedVideoReady());
    EXPECT_FALSE(admob.showRewardedVideo()); // one at a time
    admob.closeVideo();
    admob.loadRewardedVideo("unit");
    EXPECT_FALSE(admob.rewardedVideoReady());
    admob.poll(queue);
    EXPECT_TRUE(admob.rewardedVideoReady());
    // Taking the fill away also withdraws a video that was already loaded, and the load that
    // follows finds nothing even after its poll.
    admob.setVideoFill(false);
    EXPECT_FALSE(admob.rewardedVideoReady());
    admob.loadRewardedVideo("unit");
    admob.poll(queue);
    EXPECT_FALSE(admob.rewardedVideoReady());

    // An interstitial shown without one loaded shows nothing and reports nothing.
    admob.setInterstitialFill(false);
    // The call returns true although nothing appears, so its result can't tell whether an
    // interstitial is up; `interstitialShown` can.
    EXPECT_TRUE(admob.showInterstitial());
    EXPECT_FALSE(admob.interstitialShown());
    EXPECT_FALSE(admob.dismissInterstitial());
}

// A game left running shows ads for hours: both networks keep how many times
// each call was made and the latest calls in order, no more than a few hundred.
TEST(AdStandIn, ALongPlayKeepsTheCountsAndTheLatestCalls)
{
    StandInAdMob admob("ID");
    StandInVungle vungle;
    // Each round records two calls per network, so this many rounds makes twice what the record
    // holds and the older half is pushed out. `dismissInterstitial` stands for the player's action
    // and is not recorded as a call.
    const int rounds = int(platform::AdCallRecord::kKept);
    for (int i = 0; i < rounds; ++i) {
        admob.loadInterstitial("unit");
        admob.showInterstitial();
        admob.dismissInterstitial();
        vungle.loadAd("placement");
        vungle.setGlobalOrientation(platform::AdOrientation::MatchVideo);
    }
    // Hiding the banner is recorded under the name `hideBannerView`. It is one call on top of two
    // per round, which gives AdMob its total of 2 * rounds + 1.
    admob.setBannerVisible(false);
    EXPECT_EQ(admob.callCount("loadInterstitial"), rounds);
    EXPECT_EQ(admob.callCount("showInterstitial"), rounds);
    EXPECT_EQ(admob.callCount("hideBannerView"), 1);
    EXPECT_EQ(admob.callCount("init"), 0);
    EXPECT_EQ(vungle.callCount("loadAd"), rounds);
    EXPECT_EQ(vungle.loadCount("placement"), rounds);

    struct Case {
        const platform::RecentHistory<std::string>& calls;
        size_t total;
        std::vector<std::string> latest;
    };
    for (const auto& c : {Case{admob.calls(), size_t(2 * rounds + 1),
                               {"loadInterstitial", "showInterstitial", "hideBannerView"}},
                          Case{vungle.calls(), size_t(2 * rounds), {"setGlobalOrientation", "loadAd", "setGlobalOrientation"}}}) {
        EXPECT_EQ(c.calls.total(), c.total);
        // Positions count from the first call ever made, not from the first one kept. For AdMob, 2
        // * kKept + 1 calls with kKept of them held leave kKept + 1 as the oldest position.
        EXPECT_EQ(c.calls.oldest(), c.total - platform::AdCallRecord::kKept);
        std::vector<std::string> kept(c.calls.begin(), c.calls.end());
        ASSERT_EQ(kept.size(), platform::AdCallRecord::kKept);
        EXPECT_EQ(std::vector<std::string>(kept.end() - 3, kept.end()), c.latest) << c.total;
    }
}

TEST(AdStandIn, TheDeviceIdentityIsMadeOnceAndKept)
{
    auto dir = std::filesystem::temp_directory_path() / ("quenmara-device-id-" + std::to_string(::getpid()));
    // The directory is absent when the first identity is asked for, so `installDeviceId` has to
    // create it along with the file.
    std::filesystem::remove_all(dir);
    platform::SeededRandom random(7);
    const auto file = dir / "device-id";
    const std::string first = platform::installDeviceId(file, random);
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // A generator with another seed would make another identity, so getting the first one back
    // proves that it was read from the file.
    platform::SeededRandom other(99);
    EXPECT_EQ(platform::installDeviceId(file, other), first);
    {
        // The inner scope closes the stream, so the bad text is on disk before the identity is
        // read again.
        std::ofstream broken(file, std::ios::trunc);
        broken << "not an id";
    }
    const std::string fresh = platform::installDeviceId(file, other);
    EXPECT_NE(fresh, first);
    // Uses the other generator again, to show that the replacement was written to the file and not
    // just returned.
    EXPECT_EQ(platform::installDeviceId(file, random), fresh);
    std::filesystem::remove_all(dir);
}

// --- the overlay a desktop player sees ---------------------------------------------

class AdOverlayTest : public testing::Test {
protected:
    void SetUp() override
    {
        platform::HeadlessPlatform::Options o;
        o.assetDir = QUENMARA_ASSET_DIR;
        o.dataDir = std::filesystem::temp_directory_path() / ("quenmara-overlay-" + std::to_string(::getpid()));
        hp = std::make_unique<platform::HeadlessPlatform>(o);
        hp->log().setEcho(false);
        overlay = std::make_unique<platform::AdOverlay>(hp->runtime());
        // The networks draw through a raw pointer to the overlay, so it is set before any ad is
        // shown and cleared in `TearDown` before the overlay goes.
        hp->admob().setPresenter(overlay.get());
        hp->vungle().setPresenter(overlay.get());
        log.attach(hp->admob());
        hp->vungle().create("app", {"P1"});
        hp->vungle().onAdFinished("log", log.owner, [this](const platform::VungleAdFinished& e) {
            finished.push_back(e.completedView);
        });
    }
    void TearDown() override
    {
        hp->admob().setPresenter(nullptr);
        hp->vungle().setPresenter(nullptr);
        // The overlay was built on the platform's runtime, so it has to go before the platform
        // does.
        overlay.reset();
        hp.reset();
    }
    void tapClose()
    {
        auto* close = overlay->layer()->findChild(overlay->videoShown() ? "adVideo.adClose" : "adInterstitial.adClose");
        ASSERT_NE(close, nullptr);
        // Tapping blindly would hide a covered button. The hit test may return a child of the
        // button, so the loop climbs the parents until it meets the button itself.
        auto* hit = hp->runtime().stage().hitTest(close->stageBounds().centre());
        bool reaches = false;
        for (auto* t = hit; t; t = t->parent()) reaches |= t == close;
        ASSERT_TRUE(reaches);
        // The tap is posted and takes effect in the frame run below. The ad's closing event comes
        // a frame later still, which is why the tests run one more frame after this helper.
        hp->runtime().postTap(close->stageBounds().centre());
        hp->frames(1);
    }

    std::unique_ptr<platform::HeadlessPlatform> hp;
    std::unique_ptr<platform::AdOverlay> overlay;
    AdMobLog log;
    std::vector<bool> finished;
};

TEST_F(AdOverlayTest, AVideoWatchedToTheEndEarnsTheReward)
{
    ASSERT_TRUE(hp->vungle().playAd("P1", {}));
    ASSERT_TRUE(overlay->videoShown());
    EXPECT_TRUE(overlay->layer()->onStage());
    // At 60 frames a second this covers the whole video, and the extra frame carries it past the
    // end before the close button is tapped.
    hp->frames(static_cast<int>(platform::AdOverlay::kVideoSeconds * 60) + 1);
    tapClose();
    hp->frames(1);
    EXPECT_FALSE(overlay->videoShown());
    EXPECT_EQ(finished, (std::vector<bool>{true}));
}

TEST_F(AdOverlayTest, AVideoClosedEarlyEarnsNothing)
{
    ASSERT_TRUE(hp->admob().showRewardedVideo());
    // One second in, the video is still running, so closing it gives a start and a close with no
    // reward between them.
    hp->frames(60);
    tapClose();
    hp->frames(1);
    EXPECT_EQ(log.seen, (std::vector<AdMobEvent>{AdMobEvent::RewardedStarted, AdMobEvent::RewardedClosed}));
    EXPECT_FALSE(overlay->layer()->onStage());
}

TEST_F(AdOverlayTest, TheInterstitialAndTheBanner)
{
    std::string error;
    ASSERT_TRUE(hp->admob().showBanner(error));
    auto* banner = overlay->layer()->findChild("adBanner");
    ASSERT_NE(banner, nullptr);
    // Under the stage, in the window's own strip: it covers nothing of the game.
    EXPECT_NEAR(banner->stageBounds().y, 800, 0.5);
    EXPECT_NEAR(banner->stageBounds().h, platform::AdOverlay::kBannerHeight, 0.5);
    // The stage ends at y 800, so these two points lie 20 units above and 20 below its lower edge.
    // Neither hits anything: the overlay takes no taps meant for the game, and the banner takes
    // none either.
    EXPECT_EQ(hp->runtime().stage().hitTest({240, 780}), nullptr);
    EXPECT_EQ(hp->runtime().stage().hitTest({240, 820}), nullptr);
    hp->admob().setBannerVisible(false);
    EXPECT_FALSE(banner->visible());
    hp->admob().setBannerVisible(true);
    hp->admob().showInterstitial(); // loaded by the default fill
    ASSERT_TRUE(overlay->interstitialShown());
    tapClose();
    hp->frames(1);
    EXPECT_EQ(log.seen, (std::vector<AdMobEvent>{AdMobEvent::InterstitialDismissed}));
    EXPECT_TRUE(banner->visible());
    // The interstitial is already closed, so the banner is the last ad showing, and removing it
    // takes the whole layer off the stage. The `banner` pointer must not be used after this.
    hp->admob().destroyBanner();
    EXPECT_FALSE(overlay->layer()->onStage());
}

} // namespace
