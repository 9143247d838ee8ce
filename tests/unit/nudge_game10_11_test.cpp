// game10 and game11 end to end on their real screens: the three-coin bets with
// the engine's "above 1" threshold and the flat top prize, leaving during the
// nudge delay, the lock-free coin flight, and a visit that leaves nothing behind.
#include "tests/unit/nudge_fixture.hpp"

#include "machines/nudge/game10.hpp"
#include "machines/nudge/game11.hpp"

namespace {

using Game10Test = nudgetest::NudgeTest<nudge::game10>;
using Game11Test = nudgetest::NudgeTest<nudge::game11>;

TEST_F(Game10Test, OneCreditWinIsCountedButNotPresented)
{
    EXPECT_EQ(machine->betMoney, 3);
    tap("betPlus");
    ASSERT_EQ(machine->betMoney, 1);
    // One 12 without a 0 pays once the bet: 1 credit.
    spinTo({12, 1, 2});
    int64_t afterBet = host->balance;
    int sounds = (plays("winSound1") + plays("winSound2") + plays("winSound3"));
    untilEvaluated();
    EXPECT_EQ(machine->winMoney, 1);
    EXPECT_EQ(machine->totalBeeps, 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(machine->winClip(k)->alpha(), 0.0) << k;
    EXPECT_EQ((plays("winSound1") + plays("winSound2") + plays("winSound3")), sounds);
    EXPECT_EQ(clip("winBoxAnim")->currentFrame(), 1);
    // The count-up holds every control until it ends.
    EXPECT_FALSE(spinTappable());
    finishSpin();
    EXPECT_EQ(host->balance, afterBet + 1);
    EXPECT_EQ(profileScore(), afterBet + 1);
    EXPECT_TRUE(spinTappable());
}

TEST_F(Game10Test, ThreeWildsPayTheFlatTopPrizeAtBetThree)
{
    // 0 and 0 start the suspense spin; its outcome (0.9) puts reel 3 on reel 2's 0.
    spinTo({0, 0, 4}, {0.1, 0.1, 0.5, 0.9});
    untilEvaluated();
    EXPECT_TRUE(machine->thirdSpin);
    EXPECT_EQ(machine->winMoney, 5000);
    EXPECT_EQ(clip("animation3")->currentLabel(), "animation0");
    // The light bulb shows for a win of 40 times the bet and more.
    EXPECT_TRUE(child("lightBulb")->visible());
    finishSpin();
}

TEST_F(Game11Test, LeavingDuringTheNudgeDelayCreditsTheSpinOnce)
{
    // Three reels on 0.5 are nudged onto 1: three 1s pay 4 times the bet.
    spinTo({0.5, 0.5, 0.5});
    int64_t afterBet = host->balance;
    // Reel 3 settles 1.75 s after the tap; the evaluation comes 1.6 s later.
    frames(104 + 30);
    ASSERT_EQ(machine->phase(), engine::reelMachine::Phase::Spinning);
    // The machine leaves the screen, as the back key makes it: it goes on off screen.
    rt().stage().removeChild(machine.get());
    EXPECT_TRUE(machine->hasLeft());
    finishSpin();
    EXPECT_EQ(host->balance, afterBet + 200);
    EXPECT_EQ(profileScore(), afterBet + 200);
    frames(300);
    EXPECT_EQ(host->balance, afterBet + 200);
    // Nothing of the left machine shows: no win clip was lit, nothing pulses.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(machine->winClip(k)->alpha(), 0.0);
        EXPECT_FALSE(rt().tweens().isTweening(machine->winClip(k).get()));
    }
}

TEST_F(Game11Test, AVisitWhoseLastSpinWonLeavesNoInstance)
{
    spinTo({0.5, 0.5, 0.5});
    finishSpin();
    // The pulse goes on after the count-up.
    frames(300);
    EXPECT_TRUE(rt().tweens().isTweening(machine->winClip(1).get()));
    std::weak_ptr<nudge::game11> left = machine;
    rt().stage().removeChild(machine.get());
    machine.reset();
    frames(5);
    EXPECT_TRUE(left.expired());
}

TEST_F(Game11Test, RewardDuringASpinIsCreditedOnceApartFromTheWin)
{
    prepareFor({0.5, 0.5, 0.5});
    int64_t start = host->balance;
    machine->winMoney = 10000;
    machine->addOnEnterFrame();
    // The coin flight leaves Spin free: a spin starts while the coin flies.
    ASSERT_TRUE(spinTappable());
    queueSpin({0.5, 0.5, 0.5});
    tap("spin_btn");
    int n = 0;
    while (machine->phase() == engine::reelMachine::Phase::Spinning && n++ < 400) {
        EXPECT_FALSE(spinTappable());
        EXPECT_FALSE(child("lobbyBtn")->mouseEnabled());
        frames(1);
    }
    finishSpin();
    finishSpin();
    EXPECT_EQ(host->balance, start - 50 + 200 + 10000);
    EXPECT_EQ(profileScore(), start - 50 + 200 + 10000);
}

TEST_F(Game11Test, DebugSteppersChangeTheirReadouts)
{
    auto* one = machine->find<platform::TextField>("numOneText");
    ASSERT_TRUE(one);
    std::string before = one->text();
    machine->changeNumber("onePlus");
    machine->changeNumber("onePlus");
    machine->changeNumber("oneMinus");
    EXPECT_DOUBLE_EQ(std::strtod(one->text().c_str(), nullptr), std::strtod(before.c_str(), nullptr) + 0.5);
}

} // namespace
