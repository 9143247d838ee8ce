// The five-line machines on their own screens: reel stops and forced stops,
// the stop sounds, the winning-line display's life (a spin ends it, a machine
// that leaves stops it and is freed, its win credited once), the lock-free
// coin flight, and game15's readout.
#include "engine_fixture.hpp"

#include "machines/fiveline/machines.hpp"
#include "machines/fiveline/winning_line_display.hpp"

#include "platform/log.hpp"

#include <gtest/gtest.h>

namespace {

using Phase = engine::reelMachine::Phase;
using enginetest::SpinPlan;

template <class M>
class FiveLineTest : public enginetest::MachineTest<M> {
protected:
    std::filesystem::path assetDir() const override { return QUENMARA_ASSET_DIR; }
    fiveline::WinningLineDisplay& display()
    {
        return dynamic_cast<fiveline::WinningLineDisplay&>(this->machine->presentation());
    }
};

using Game4Test = FiveLineTest<fiveline::game4>;
using Game15Test = FiveLineTest<fiveline::game15>;
using Game21Test = FiveLineTest<fiveline::game21>;

TEST_F(Game4Test, FirstSpinLandsEveryReelOnAHalfStop)
{
    EXPECT_TRUE(std::isnan(machine->numOne));
    SpinPlan plan;
    plan.to = {firstLanding(1), firstLanding(2, 2), firstLanding(3, 5)};
    queuePlan(plan);
    tap("spin_btn");
    finishSpin();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(engine::isWhole(machine->stopPosition(k))) << k;
        EXPECT_DOUBLE_EQ(machine->stopPosition(k), plan.to[k - 1]) << k;
    }
    EXPECT_TRUE(machine->winSomething);
}

TEST_F(Game4Test, AForcedSpinPlacesAllThreeReels)
{
    SpinPlan plan;
    plan.to = {5, 2.5, 4};
    plan.forced = true;
    spinWith(plan);
    frames(kFramesToEvaluation);
    EXPECT_FALSE(machine->winSomething);
    EXPECT_EQ(machine->stopPosition(1), 5);
    EXPECT_EQ(machine->stopPosition(2), 2.5);
    EXPECT_EQ(machine->stopPosition(3), 4);
    // Each strip rests on its placed stop: anchor - n * 86 (a half-stop 43 lower).
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(restingPosition(k), plan.to[k - 1]) << k;
    // Reel 3's stop sound starts twice, in the same frame; no suspense spin.
    EXPECT_FALSE(machine->thirdSpin);
    EXPECT_EQ(clip("thirdReelAnimation")->alpha(), 0.0);
}

TEST_F(Game4Test, ReelThreePlaysItsStopSoundTwice)
{
    prepareFor({1, 2, 3});
    const int before = plays("reelStopSound");
    queueSpin({1, 2, 3});
    tap("spin_btn");
    frames(kFramesToEvaluation - 10);
    EXPECT_EQ(plays("reelStopSound") - before, 4);
}

TEST_F(Game4Test, ATapOnThePanelsTabDoesNothing)
{
    auto* mover = child("fakeTournyPage.mover");
    ASSERT_NE(mover, nullptr);
    auto* panel = child("fakeTournyPage");
    const double x = panel->x();
    if (mover->takesTaps()) tap("fakeTournyPage.mover");
    frames(60);
    EXPECT_EQ(panel->x(), x);
}

TEST_F(Game4Test, LeftDuringTheDisplayTheWinIsCreditedOnceAndTheMachineFreed)
{
    spinTo({0, 0, 0});
    frames(kFramesToEvaluation);
    const int64_t balance = host->balance;
    ASSERT_TRUE(display().showing());
    EXPECT_EQ(machine->winMoney, 10100);
    std::weak_ptr<fiveline::game4> alive = machine;
    rt().stage().removeChild(machine.get());
    machine.reset();
    // The count-up runs on off screen and credits the win once.
    for (int i = 0; i < 600 && !alive.expired(); ++i) frames(1);
    EXPECT_TRUE(alive.expired());
    frames(60 * 45); // past every step the display had left
    EXPECT_EQ(host->balance, balance + 10100);
    EXPECT_EQ(profileScore(), balance + 10100);
}

TEST_F(Game4Test, LeftAfterTheCountUpThePendingStepDoesNotAct)
{
    spinTo({0, 0, 0});
    finishSpin();
    frames(60 * 3);
    const int64_t balance = host->balance;
    ASSERT_TRUE(display().showing());
    std::weak_ptr<fiveline::game4> alive = machine;
    const int beeps = machine->totalBeeps;
    auto* first = clip("animation1");
    rt().stage().removeChild(machine.get());
    EXPECT_FALSE(display().showing());
    frames(60 * 3);
    EXPECT_EQ(machine->totalBeeps, beeps);
    EXPECT_FALSE(rt().tweens().isTweening(first));
    machine.reset();
    frames(1);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(host->balance, balance);
}

TEST_F(Game4Test, ARewardCoinFlyingAsASpinStartsIsCreditedApart)
{
    spinTo({0, 0, 0});
    finishSpin();
    prepareFor({0, 0, 0});
    const int64_t start = host->balance;
    machine->winMoney = 10000; // a video's coins
    machine->addOnEnterFrame();
    // The coin flight leaves the controls alone: a spin can start under it.
    EXPECT_TRUE(child("spin_btn")->takesTaps());
    EXPECT_TRUE(child("lobbyBtn")->takesTaps());
    queueSpin({0, 0, 0});
    tap("spin_btn");
    EXPECT_EQ(machine->phase(), Phase::Spinning);
    // The reward counts up while the reels turn; its end gives no control back.
    for (int i = 0; i < kFramesToEvaluation - 3; ++i) {
        frames(1);
        ASSERT_FALSE(child("spin_btn")->takesTaps()) << i;
        ASSERT_FALSE(child("lobbyBtn")->takesTaps()) << i;
        ASSERT_FALSE(child("betPlus")->takesTaps()) << i;
    }
    finishSpin();
    EXPECT_EQ(host->balance, start - 50 + 10000 + 10100);
    EXPECT_EQ(profileScore(), host->balance);
}

TEST_F(Game4Test, DoublingAndTheMultiplierApplyOnceToTheSum)
{
    spinTo({0, 0, 0});
    finishSpin();
    prepareFor({0, 0, 0});
    host->doubleTimer = true;
    machine->singleMultiplier = true;
    machine->singleMultiplierVal = 3;
    queueSpin({0, 0, 0});
    tap("spin_btn");
    frames(kFramesToEvaluation);
    // The five lines sum to 202 x 50; the sum is doubled, then tripled.
    EXPECT_EQ(machine->winMoney, 202 * 50 * 2 * 3);
    EXPECT_FALSE(machine->singleMultiplier);
    EXPECT_EQ(display().winLine().size(), 4u);
}

TEST_F(Game15Test, ForcedStopsAndTheReadout)
{
    SpinPlan plan;
    plan.to = {2, 5.5, 9};
    plan.forced = true;
    spinWith(plan);
    frames(kFramesToEvaluation);
    EXPECT_EQ(text("dummy"), "false n1=2n2=5.5n3=9");
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(restingPosition(k), plan.to[k - 1]) << k;
}

TEST_F(Game15Test, AllReelsOnTwoPayThirtyThreeAndLogTheLineOnDisplay)
{
    SpinPlan plan;
    plan.to = {2, 2, 2};
    plan.forced = true;
    spinWith(plan);
    frames(kFramesToEvaluation);
    EXPECT_EQ(machine->winMoney, 33 * 50);
    ASSERT_EQ(display().winLine().size(), 2u);
    EXPECT_EQ(display().winLine()[0].line, 2);
    EXPECT_EQ(display().winLine()[1].line, 3);
    frames(120);
    EXPECT_EQ(display().animationVar(), 1);
    EXPECT_EQ(clip("animation1")->y(), 521.15);
    EXPECT_EQ(clip("animation1")->currentLabel(), "animation3");
}

TEST_F(Game21Test, ALineFiveThatPaysNothingButKeepsItsFlagsGivesTwentyOneSteps)
{
    // 8, 2, 11 on the top row pays 2,000; line 5 reads 3, a blank and 11: one
    // wild and no case, so it pays nothing and leaves all three flags set.
    spinTo({8, 2, 11});
    frames(kFramesToEvaluation);
    EXPECT_EQ(machine->winMoney, 2000 * 50);
    ASSERT_EQ(display().winLine().size(), 1u);
    EXPECT_EQ(display().budget(), 21);
    EXPECT_EQ(machine->lightBulbNumber, 7);
    frames(60 * 41);
    EXPECT_TRUE(display().showing());
    EXPECT_EQ(machine->totalBeeps, 21);
    EXPECT_TRUE(clip("lightBulb")->visible());
    frames(60 * 2);
    EXPECT_FALSE(display().showing());
    EXPECT_FALSE(clip("lightBulb")->visible());
    EXPECT_EQ(machine->totalBeeps, 22);
    frames(60 * 4);
    EXPECT_EQ(machine->totalBeeps, 22);
}

TEST(Game15Snap, ExactCellsStayOthersLoseATenth)
{
    struct Case {
        double reading, stop;
    };
    const Case cases[] = {{3, 3}, {0, 0}, {0.5, 0.5}, {3.1, 3}, {3.6, 3.5}, {0.1, 0}, {0.6, 0.5}, {3.3, 3.2}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(fiveline::game15::snapReading(c.reading), c.stop) << c.reading;
    // A reading carrying noise just off a cell is not on it.
    EXPECT_DOUBLE_EQ(fiveline::game15::snapReading(2.9999999), 2.9);
}

} // namespace
