// The ad manager over scripted networks: the fallback from Vungle to AdMob to
// the toast, exactly one hand-back per video shown, the interstitial flag and
// the banner around the splash cover.
#include "reward_fixture.hpp"

#include "platform/ads.hpp"

namespace {

using rewardtest::RewardFixture;

class AdManagerTest : public RewardFixture {
protected:
    // Opens the machine with 1,000 credits and asks it for a coin video.
    scenario::standinMachine& askForCoins(int64_t before = 300, int64_t after = 10000)
    {
        seed("score", platform::StoreValue::number(1000));
        startGame();
        frames(kSplashFrames);
        auto& m = openMachine();
        game->displayIncentivizedAd(before, after, &m);
        return m;
    }
    // Lets every hand-back arrive and every count-up finish.
    void settle() { frames(200); }
    ads::adManager& ads() { return *game->adSelector; }
};

// Which network plays, and what each way of ending it pays.
TEST_F(AdManagerTest, FallbackTable)
{
    struct Case {
        const char* name;
        bool vungle, admob;
        bool watchToEnd;
        int64_t paid;
        bool toast;
    };
    const Case cases[] = {
        {"vungle watched", true, true, true, 10000, false},
        {"vungle closed early", true, true, false, 300, false},
        {"admob rewarded", false, true, true, 10000, false},
        {"admob closed without reward", false, true, false, 300, false},
        {"neither has a video", false, false, true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        options.vungleFilled = c.vungle;
        options.admobVideoFilled = c.admob;
        askForCoins();
        auto& vungle = hp->vungle();
        auto& admob = hp->admob();
        EXPECT_EQ(vungle.videoPlaying(), c.vungle);
        EXPECT_EQ(admob.videoPlaying(), !c.vungle && c.admob);
        if (vungle.videoPlaying()) {
            if (c.watchToEnd) vungle.videoWatchedToEnd();
            vungle.closeVideo();
            EXPECT_EQ(vungle.lastPlayConfig().incentivizedUserId, "duqwawu34");
            EXPECT_EQ(vungle.lastPlayConfig().orientation, platform::AdOrientation::MatchVideo);
        } else if (admob.videoPlaying()) {
            frames(1); // the started event
            if (c.watchToEnd) admob.videoWatchedToEnd();
            admob.closeVideo();
        }
        frames(1);
        EXPECT_FALSE(ads().videoPending());
        EXPECT_EQ(ads().valueAfterView, 0);
        EXPECT_EQ(toasts(), c.toast ? 1 : 0);
        settle();
        EXPECT_EQ(game->balanceMoney, 1000 + c.paid);
        EXPECT_EQ(profileNumber("score"), 1000 + c.paid);
        EXPECT_EQ(logged("vungle video is unavailable"), !c.vungle);
    }
}

TEST_F(AdManagerTest, NoVideoAnywhereShowsTheToastForTwoAndAHalfSecondsAndAsksBothNetworksToLoad)
{
    options.vungleFilled = false;
    options.admobVideoFilled = false;
    seed("score", platform::StoreValue::number(1000));
    startGame();
    frames(kSplashFrames);
    auto& m = openMachine();
    const int vungleLoads = hp->vungle().loadCount("REWARDED01");
    const int admobLoads = hp->admob().callCount("loadRewardedVideo");
    game->displayIncentivizedAd(0, 10000, &m);
    EXPECT_EQ(hp->vungle().loadCount("REWARDED01"), vungleLoads + 2);
    EXPECT_EQ(hp->admob().callCount("loadRewardedVideo"), admobLoads + 1);
    ASSERT_EQ(toasts(), 1);
    auto* toast = game->findChild("noVideoToast");
    EXPECT_DOUBLE_EQ(toast->x(), 240);
    EXPECT_DOUBLE_EQ(toast->y(), 330);
    frames(149);
    EXPECT_EQ(toasts(), 1);
    frames(1);
    EXPECT_EQ(toasts(), 0);
    EXPECT_EQ(game->balanceMoney, 1000);
}

// A network that reports twice, or late, or with no video of ours, pays nothing more.
TEST_F(AdManagerTest, DuplicatedAndLateEventsPayNothing)
{
    struct Case {
        const char* name;
        bool vungle;
    };
    for (const auto& c : {Case{"vungle", true}, Case{"admob", false}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        options.vungleFilled = c.vungle;
        askForCoins();
        if (c.vungle) {
            hp->vungle().videoWatchedToEnd();
            hp->vungle().closeVideo();
        } else {
            hp->admob().videoWatchedToEnd();
            hp->admob().closeVideo();
        }
        frames(1);
        auto& outbox = c.vungle ? hp->vungle().outbox() : hp->admob().outbox();
        ASSERT_TRUE(outbox.repeatLastGroup()); // the closing report, twice
        frames(1);
        // Stray reports with no video playing.
        hp->vungle().raiseFinished(true);
        hp->admob().raise(platform::AdMobEvent::Rewarded);
        hp->admob().raise(platform::AdMobEvent::RewardedClosed);
        frames(1);
        settle();
        EXPECT_EQ(game->balanceMoney, 11000);
    }
}

// Events that arrive several frames late still pay exactly once.
TEST_F(AdManagerTest, ALateHandBackPaysOnce)
{
    askForCoins();
    hp->vungle().outbox().setDelay(30);
    hp->vungle().videoWatchedToEnd();
    hp->vungle().closeVideo();
    frames(29);
    EXPECT_TRUE(ads().videoPending());
    frames(1);
    EXPECT_FALSE(ads().videoPending());
    settle();
    EXPECT_EQ(game->balanceMoney, 11000);
}

// A reward from an earlier video must not pay the next one when that one is
// skipped: the flag goes with each hand-back, whatever the network reports.
TEST_F(AdManagerTest, AStaleRewardedFlagNeverPaysASkippedVideo)
{
    options.vungleFilled = false;
    auto& m = askForCoins(0, 10000);
    auto& admob = hp->admob();
    admob.videoWatchedToEnd();
    admob.closeVideo();
    frames(1);
    admob.raise(platform::AdMobEvent::Rewarded); // late, with nothing playing
    frames(2);                                   // the next video has loaded meanwhile
    settle();
    ASSERT_EQ(game->balanceMoney, 11000);
    EXPECT_FALSE(ads().admobRewarded);
    // This time the network reports no start; the view is closed early.
    admob.setStartedEvents(false);
    game->displayIncentivizedAd(0, 10000, &m);
    ASSERT_TRUE(admob.videoPlaying());
    admob.closeVideo();
    frames(1);
    settle();
    EXPECT_EQ(game->balanceMoney, 11000);
}

// A new request overwrites the amounts of one still on its way and plays at
// once: a network that never reports back blocks nothing (a network plays one
// video at a time, so the new one plays on the other), and the newest request
// is paid exactly once, whatever the earlier play reports later.
TEST_F(AdManagerTest, TheNewestRequestHoldsTheAmounts)
{
    struct Case {
        const char* name;
        bool firstOnVungle;
        bool lateReportFirst; // the first play reports before the second ends
    };
    const Case cases[] = {
        {"vungle hangs, admob plays", true, false},
        {"vungle reports late, admob plays", true, true},
        {"admob hangs, vungle plays", false, false},
        {"admob reports late, vungle plays", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        options.vungleFilled = c.firstOnVungle;
        auto& m = askForCoins(0, 10000);
        auto& vungle = hp->vungle();
        auto& admob = hp->admob();
        ASSERT_EQ(vungle.videoPlaying(), c.firstOnVungle);
        ASSERT_EQ(admob.videoPlaying(), !c.firstOnVungle);
        frames(60 * 60); // a minute without a word
        if (!c.firstOnVungle) vungle.setFill(true);
        game->displayIncentivizedAd(0, 500, &m);
        EXPECT_EQ(ads().valueAfterView, 500);
        EXPECT_TRUE(ads().videoPending());
        auto lateReport = [&] {
            if (c.firstOnVungle) {
                vungle.raiseFinished(true);
            } else {
                admob.raise(platform::AdMobEvent::Rewarded);
                admob.raise(platform::AdMobEvent::RewardedClosed);
            }
            frames(1);
        };
        if (c.lateReportFirst) lateReport();
        if (c.firstOnVungle) {
            ASSERT_TRUE(admob.videoPlaying());
            admob.videoWatchedToEnd();
            admob.closeVideo();
        } else {
            ASSERT_EQ(vungle.callCount("playAd"), 1);
            vungle.videoWatchedToEnd();
            vungle.closeVideo();
        }
        frames(1);
        lateReport(); // and once more, much later
        settle();
        EXPECT_FALSE(ads().videoPending());
        EXPECT_EQ(game->balanceMoney, 1500);
        EXPECT_EQ(profileNumber("score"), 1500);
    }
}

// A second request with no video anywhere ends the first one too: the toast,
// and the first play's late report pays nothing.
TEST_F(AdManagerTest, ANewRequestWithNoVideoLeavesNothingPending)
{
    auto& m = askForCoins(0, 10000);
    hp->vungle().setFill(false);
    hp->admob().setVideoFill(false);
    game->displayIncentivizedAd(0, 500, &m);
    EXPECT_FALSE(ads().videoPending());
    EXPECT_EQ(toasts(), 1);
    hp->vungle().raiseFinished(true);
    frames(1);
    settle();
    EXPECT_EQ(game->balanceMoney, 1000);
}

TEST_F(AdManagerTest, StartsBothNetworksAndPreloads)
{
    startGame();
    frames(1);
    auto& admob = hp->admob();
    auto& vungle = hp->vungle();
    EXPECT_TRUE(admob.initialised());
    EXPECT_TRUE(vungle.created());
    EXPECT_EQ(vungle.placements(), (std::vector<std::string>{"REWARDED01", "DEFAULT02", "INTERSTITIAL03"}));
    EXPECT_EQ(vungle.globalOrientation(), platform::AdOrientation::AutoRotate);
    EXPECT_GE(vungle.loadCount("REWARDED01"), 1);
    EXPECT_EQ(admob.callCount("loadRewardedVideo"), 1);
    EXPECT_GE(admob.callCount("loadInterstitial"), 1);
    EXPECT_TRUE(logged("loading vugle video"));
    EXPECT_FALSE(logged("AdMob won't work on this platform!"));
}

TEST_F(AdManagerTest, WithoutAdMobTheGameGoesOn)
{
    options.admobSupported = false;
    startGame();
    frames(1);
    EXPECT_TRUE(logged("AdMob won't work on this platform!"));
    EXPECT_FALSE(hp->admob().initialised());
}

TEST_F(AdManagerTest, FailingAdCallsAreIgnored)
{
    startGame();
    frames(kSplashFrames);
    hp->admob().setFailing("showBanner", true);
    hp->admob().setFailing("loadInterstitial", true);
    auto& m = openMachine();
    EXPECT_TRUE(logged("banner: "));
    EXPECT_FALSE(hp->admob().bannerExists());
    EXPECT_TRUE(m.onStage());
}

// The flag is set by every show and cleared only by a dismissal; the banner
// comes back at the dismissal unless the splash cover is up.
TEST_F(AdManagerTest, InterstitialFlagAndTheBanner)
{
    options.interstitialFilled = false;
    startGame();
    frames(kSplashFrames);
    game->openMachine("game13"); // shows the banner, covers it, asks for an interstitial
    EXPECT_TRUE(ads().interIsShown);
    EXPECT_FALSE(hp->admob().interstitialShown());
    frames(kSplashFrames);
    // None was loaded: the flag stays and the banner stays hidden after the cover.
    EXPECT_TRUE(ads().interIsShown);
    EXPECT_TRUE(hp->admob().bannerExists());
    EXPECT_FALSE(hp->admob().bannerVisible());

    hp->admob().setInterstitialFill(true);
    game->showInterAds();
    ASSERT_TRUE(hp->admob().interstitialShown());
    ASSERT_TRUE(hp->admob().dismissInterstitial());
    frames(1);
    EXPECT_FALSE(ads().interIsShown);
    EXPECT_TRUE(hp->admob().bannerVisible());

    // Dismissed under a splash cover: the cover's end shows the banner.
    backToLobby();
    EXPECT_FALSE(hp->admob().bannerExists());
    game->openMachine("game13");
    ASSERT_TRUE(hp->admob().interstitialShown());
    hp->admob().dismissInterstitial();
    frames(1);
    EXPECT_FALSE(ads().interIsShown);
    EXPECT_FALSE(hp->admob().bannerVisible());
    frames(kSplashFrames);
    EXPECT_TRUE(hp->admob().bannerVisible());
}

} // namespace
