// The shell's side of rewarded videos: what each amount handed back does, the
// double-win period and the level boost on the remembered machine, rewards for
// a machine that has gone, and high-roller mode with its tickets.
#include "reward_fixture.hpp"

#include <algorithm>

namespace {

using platform::StoreValue;
using rewardtest::RewardFixture;
using scenario::standinMachine;

class RewardsTest : public RewardFixture {
protected:
    // Two covers pass here, the one at the start and the machine's own. Values a test has seeded
    // before the call stay in the profile, as each seed is flushed to the same directory.
    standinMachine& enter(const std::string& name = "game13", double credits = 1000)
    {
        seed("score", StoreValue::number(credits));
        startGame();
        frames(kSplashFrames);
        return openMachine(name);
    }
    // Plays the video the last request started to its end (or closes it early).
    void watch(bool toTheEnd = true)
    {
        // The video counts as watched only if that is reported before it closes; closing alone is
        // the skipped case. The extra frame at the end lets the game act on the result.
        auto& v = hp->vungle();
        ASSERT_TRUE(v.videoPlaying());
        if (toTheEnd) v.videoWatchedToEnd();
        v.closeVideo();
        frames(1);
    }
    void second() { frames(60); }
    // Returns "?" when the machine has no such field, so that a missing field is not taken for an
    // empty countdown, which is a valid state.
    std::string countdown(platform::DisplayObject& m) const
    {
        auto* t = dynamic_cast<platform::Container&>(m).find<platform::TextField>("timerDisp.doubleTimeLeftText");
        return t ? t->text() : "?";
    }
};

TEST_F(RewardsTest, EachAmountHandedBack)
{
    struct Case {
        const char* name;
        const char* button;
        bool toTheEnd;
        bool doubleWin;
        int multiplier;
        double tickets;
        int64_t credits;
    };
    // The seeded level is 7, so the level-up reward is 7 × 100 even when the video is skipped and
    // 7 × 200 when it is watched. The coin video pays 10000 or nothing.
    const Case cases[] = {
        {"double win", "videoBtn", true, true, 1, 0, 1000},
        {"double win skipped", "videoBtn", false, false, 1, 0, 1000},
        {"level boost", "boostBtn", true, false, 2, 0, 1000},
        {"level boost skipped", "boostBtn", false, false, 1, 0, 1000},
        {"coins", "coinBtn", true, false, 1, 0, 11000},
        {"coins skipped", "coinBtn", false, false, 1, 0, 1000},
        {"level-up video", "levelBtn", true, false, 1, 0, 1000 + 7 * 200},
        {"level-up video skipped", "levelBtn", false, false, 1, 0, 1000 + 7 * 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The data directory is named after the process and the test, so the cases share it. It
        // has to be emptied by hand, or the credits of one case would carry into the next.
        TearDown();
        SetUp();
        seed("levelNumber", StoreValue::number(7));
        auto& m = enter();
        tap(m.findChild(c.button));
        watch(c.toTheEnd);
        // Credits are counted up over several frames; this gives the count time to finish before
        // the balance is compared.
        frames(200);
        EXPECT_EQ(game->doubleTimerActive, c.doubleWin);
        EXPECT_EQ(m.levelMultiplier, c.multiplier);
        EXPECT_EQ(profileNumber("totalTicket"), c.tickets);
        EXPECT_EQ(game->balanceMoney, c.credits);
        EXPECT_EQ(profileNumber("score"), static_cast<double>(c.credits));
    }
}

// "59 Sec" at the first tick, "0 Sec" at the last; then everything goes back,
// with or without the cover over the video button.
TEST_F(RewardsTest, TheDoubleWinPeriodOnTheMachine)
{
    // The second machine is created with the cover over its video button, the first without it.
    for (const char* name : {"game13", "game2"}) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        auto& m = enter(name);
        const bool cover = m.childByName("watchDisableBtn") != nullptr;
        tap(m.findChild("videoBtn"));
        watch();
        EXPECT_TRUE(game->doubleTimerActive);
        EXPECT_TRUE(m.findChild("timerDisp")->visible());
        EXPECT_FALSE(m.findChild("light4")->visible());
        // An x of 1000 is where the layout puts things out of the way; the button returns to 13.95
        // when the period ends.
        EXPECT_DOUBLE_EQ(m.findChild("videoBtn")->x(), 1000);
        if (cover) {
            EXPECT_TRUE(m.childByName("watchDisableBtn")->visible());
        } else {
            EXPECT_DOUBLE_EQ(m.childByName("doubleTimeLeftText")->x(), 14);
            EXPECT_DOUBLE_EQ(m.childByName("doubleTimeLeftText")->y(), 661);
        }
        second();
        EXPECT_EQ(countdown(m), "59 Sec");
        // Fifty-eight more ticks take the countdown from 59 to 1. The period is still active then,
        // and the sixtieth tick ends it.
        frames(58 * 60);
        EXPECT_EQ(countdown(m), "1 Sec");
        EXPECT_TRUE(game->doubleTimerActive);
        second();
        EXPECT_EQ(countdown(m), "0 Sec");
        EXPECT_FALSE(game->doubleTimerActive);
        EXPECT_FALSE(m.findChild("timerDisp")->visible());
        EXPECT_TRUE(m.findChild("light4")->visible());
        EXPECT_DOUBLE_EQ(m.findChild("videoBtn")->x(), 13.95);
        if (cover) {
            EXPECT_FALSE(m.childByName("watchDisableBtn")->visible());
        } else {
            EXPECT_DOUBLE_EQ(m.childByName("doubleTimeLeftText")->x(), 1000);
        }
        EXPECT_FALSE(game->doubleCountTimer->running());
    }
}

// Leaving does not end the period: a machine opened afterwards doubles its
// wins, shows no countdown until it asks for a video itself, and the period
// still ends on time.
TEST_F(RewardsTest, TheDoubleWinPeriodOutlivesItsMachine)
{
    // This reference is not used after the return to the lobby, because the test holds nothing
    // that keeps the first machine alive.
    auto& first = enter();
    tap(first.findChild("videoBtn"));
    watch();
    second();
    backToLobby();
    auto& next = openMachine("game2");
    tap(next.findChild("spinBtn"));
    frames(10);
    // The second machine pays double although the video was watched on the first, so the doubling
    // belongs to the game and not to a machine.
    EXPECT_EQ(game->balanceMoney, 1000 + 2 * standinMachine::kSpinWin);
    EXPECT_FALSE(next.findChild("timerDisp")->visible());
    EXPECT_EQ(countdown(next), "");
    // About 15 s are left; the new machine's own video restarts the 60 s on it.
    tap(next.findChild("videoBtn"));
    watch();
    second();
    EXPECT_EQ(countdown(next), "59 Sec");
    frames(59 * 60);
    EXPECT_FALSE(game->doubleTimerActive);
    tap(next.findChild("spinBtn"));
    frames(10);
    // Two single wins came from the doubled spin and one from this spin after the period: three in
    // all.
    EXPECT_EQ(game->balanceMoney, 1000 + 3 * standinMachine::kSpinWin);
}

TEST_F(RewardsTest, TheDoubleWinPeriodEndsWhenItsMachineHasGone)
{
    auto& m = enter();
    tap(m.findChild("videoBtn"));
    watch();
    backToLobby();
    // A full minute of frames passes with the machine gone, so the ticks have to cope without it
    // and still stop the timer.
    frames(60 * 60);
    EXPECT_FALSE(game->doubleTimerActive);
    EXPECT_FALSE(game->doubleCountTimer->running());
}

TEST_F(RewardsTest, TheLevelBoost)
{
    auto& m = enter();
    tap(m.findChild("boostBtn"));
    watch();
    auto* badge = m.findChild("twoXMc");
    EXPECT_DOUBLE_EQ(badge->x(), 124);
    EXPECT_DOUBLE_EQ(badge->y(), 14);
    EXPECT_EQ(m.levelMultiplier, 2);
    tap(m.findChild("spinBtn"));
    // The boost makes one spin count for 2. The spin after it adds 1, which gives the 3 checked at
    // the end.
    EXPECT_EQ(profileNumber("diamond"), 2);
    second();
    EXPECT_DOUBLE_EQ(badge->x(), 123.5);
    // Together with the second already passed this makes 180 seconds, the length of the boost. The
    // badge then leaves the screen and the machine is told once to offer the boost again.
    frames(179 * 60);
    EXPECT_DOUBLE_EQ(badge->x(), 1000);
    EXPECT_EQ(m.levelMultiplier, 1);
    EXPECT_EQ(m.levelBoostOffers, 1);
    EXPECT_FALSE(game->level2xTimer->running());
    tap(m.findChild("spinBtn"));
    EXPECT_EQ(profileNumber("diamond"), 3);
}

TEST_F(RewardsTest, LeavingTheMachineEndsTheLevelBoostSilently)
{
    auto& m = enter();
    // Keeps the machine alive after the lobby has replaced it, so that m can still be read at the
    // end.
    auto keep = game->currentMachine();
    tap(m.findChild("boostBtn"));
    watch();
    frames(10 * 60);
    backToLobby();
    EXPECT_FALSE(game->level2xTimer->running());
    EXPECT_EQ(game->twoXTimeLeft, 0);
    // Longer than the 180 seconds of a full boost, so a timer left running would have reached its
    // end and raised the offer count.
    frames(200 * 60);
    EXPECT_EQ(m.levelBoostOffers, 0);
    EXPECT_EQ(m.levelMultiplier, 2); // left as it was
}

// Credits for a machine that has left go to the live balance and the profile.
TEST_F(RewardsTest, CoinsForAMachineThatHasGone)
{
    auto& m = enter();
    // Keeps the machine alive, so the reward goes elsewhere because the machine has left, not
    // because it was destroyed.
    auto keep = game->currentMachine();
    tap(m.findChild("coinBtn"));
    backToLobby(); // the video's end arrives in the lobby
    watch();
    EXPECT_EQ(game->balanceMoney, 11000);
    EXPECT_EQ(profileNumber("score"), 11000);
    EXPECT_EQ(game->find<platform::TextField>("lobby.totalCredits")->text(), "11,000");
    // The machine did not start a credit count of its own; otherwise the reward could be paid
    // twice.
    EXPECT_EQ(m.counting, 0);
}

// Two rewards close together both reach the machine; neither replaces the other.
TEST_F(RewardsTest, BackToBackCoinRewardsAreBothPaid)
{
    auto& m = enter();
    tap(m.findChild("coinBtn"));
    watch();
    frames(3); // still counting
    // Makes sure that the second reward arrives while the first is still being counted, which is
    // the case under test.
    ASSERT_GT(m.counting, 0);
    tap(m.findChild("levelBtn"));
    watch();
    frames(300);
    EXPECT_EQ(game->balanceMoney, 1000 + 10000 + 200);
}

// --- high-roller mode --------------------------------------------------------------

TEST_F(RewardsTest, EnteringHighRollerMode)
{
    struct Case {
        double tickets;
        bool preloads;
        bool enters;
    };
    // One ticket is enough to preload the advert but not to enter; two is the exact price. The
    // case with five shows that the price is subtracted and the rest kept.
    for (const auto& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}, Case{5, true, true}}) {
        SCOPED_TRACE(c.tickets);
        TearDown();
        SetUp();
        seed("score", StoreValue::number(1000));
        seed("totalTicket", StoreValue::number(c.tickets));
        startGame();
        frames(kSplashFrames);
        // The start itself may already have loaded or shown adverts, so the checks below compare
        // against these counts and not against zero.
        const int loads = hp->admob().callCount("loadInterstitial");
        const int shows = hp->admob().callCount("showInterstitial");
        tap("lobby.highButton");
        ASSERT_TRUE(game->highPopUp);
        EXPECT_EQ(hp->admob().callCount("loadInterstitial"), loads + (c.preloads ? 1 : 0));
        game->enterHighMode(); // a second offer is not opened
        EXPECT_EQ(std::count_if(game->children().begin(), game->children().end(),
                                [](auto& ch) { return ch->libraryName() == "highPop"; }),
                  1);
        tap(game->highPopUp->findChild("enterBtn"));
        EXPECT_FALSE(game->highPopUp);
        EXPECT_EQ(game->highMode, c.enters);
        if (c.enters) {
            EXPECT_EQ(profileNumber("totalTicket"), c.tickets - 2);
            EXPECT_EQ(game->find<platform::TextField>("lobby.totalTicket")->text(),
                      std::to_string(static_cast<int>(c.tickets) - 2));
            EXPECT_FALSE(game->findChild("lobby.highButton")->visible());
            EXPECT_EQ(game->find<platform::Clip>("lobby.lobbyBg")->currentFrame(), 2);
            EXPECT_EQ(hp->admob().callCount("showInterstitial"), shows + 1);
            ASSERT_TRUE(game->highWelcomePopUp);
            tap(game->highWelcomePopUp->findChild("thanks"));
            EXPECT_FALSE(game->highWelcomePopUp);
            // The mode lasts the run: the next lobby keeps its look.
            openMachine();
            backToLobby();
            EXPECT_TRUE(game->highMode);
            EXPECT_EQ(game->find<platform::Clip>("lobby.lobbyBg")->currentFrame(), 2);
        } else {
            EXPECT_EQ(profileNumber("totalTicket"), c.tickets);
            EXPECT_TRUE(game->noTicketPopUp);
        }
    }
}

// The no-ticket pop-up's video earns a ticket without naming a machine.
TEST_F(RewardsTest, ATicketVideoFromTheLobby)
{
    auto& m = enter();
    // Keeps the machine alive, so the weak pointer checked below can still be locked and compared
    // with it.
    auto keep = game->currentMachine();
    // This video names the machine, which gives the later ticket video a remembered machine that
    // it must leave alone.
    tap(m.findChild("coinBtn"));
    watch();
    backToLobby();
    tap("lobby.highButton");
    tap(game->highPopUp->findChild("enterBtn"));
    ASSERT_TRUE(game->noTicketPopUp);
    // A second handle to the pop-up: the game drops its own on the tap, and the test still has to
    // ask whether it left the stage.
    auto popUp = game->noTicketPopUp;
    tap(popUp->findChild("rollerWatch"));
    EXPECT_FALSE(game->noTicketPopUp);
    EXPECT_FALSE(popUp->onStage());
    watch();
    EXPECT_EQ(profileNumber("totalTicket"), 1);
    EXPECT_EQ(game->find<platform::TextField>("lobby.totalTicket")->text(), "1");
    EXPECT_EQ(game->lastMachinePlayed.lock().get(), &m);
    // A skipped ticket video earns nothing.
    tap("lobby.highButton");
    tap(game->highPopUp->findChild("enterBtn"));
    tap(game->noTicketPopUp->findChild("rollerWatch"));
    watch(false);
    EXPECT_EQ(profileNumber("totalTicket"), 1);
}

TEST_F(RewardsTest, HighRollerModeDoesNotSurviveARestart)
{
    seed("totalTicket", StoreValue::number(2));
    seed("score", StoreValue::number(1000));
    startGame();
    frames(kSplashFrames);
    tap("lobby.highButton");
    tap(game->highPopUp->findChild("enterBtn"));
    ASSERT_TRUE(game->highMode);
    // The game goes before the platform whose runtime it uses. The data directory stays, so the
    // second start reads the same profile.
    game.reset();
    hp.reset();
    startGame();
    frames(1);
    EXPECT_FALSE(game->highMode);
    EXPECT_EQ(game->find<platform::Clip>("lobby.lobbyBg")->currentFrame(), 1);
    EXPECT_TRUE(game->findChild("lobby.highButton")->visible());
}

TEST_F(RewardsTest, EveryToastHasItsOwnTimer)
{
    startGame();
    frames(1);
    game->showToast();
    frames(60);
    game->showToast();
    EXPECT_EQ(toasts(), 2);
    // The first toast is now 150 frames old and gone, the second is 90 frames old and still up.
    // Sixty frames later the second has reached 150 as well. A single shared timer could not
    // remove them one by one at the same age.
    frames(90);
    EXPECT_EQ(toasts(), 1);
    frames(60);
    EXPECT_EQ(toasts(), 0);
}

} // namespace
