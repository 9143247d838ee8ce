// game9 end to end on its real screen: the nudges and the delayed evaluation,
// reel 3's hold on its 10, and a long seeded run of forced half-stops.
#include "tests/unit/nudge_fixture.hpp"

#include "machines/nudge/game9.hpp"

#include "engine/reel_math.hpp"

#include "platform/random.hpp"

namespace {

class Game9Test : public nudgetest::NudgeTest<nudge::game9> {
protected:
    // The spins on the way also leave reel 3 free (off its 10, which holds it).
    bool quietOnTheWay(const std::array<double, 3>& line) const override
    {
        return line[2] != 10 && NudgeTest::quietOnTheWay(line);
    }
};

TEST_F(Game9Test, NudgesInReelOrderThenEvaluatesOnce)
{
    spinTo({0.5, 4.5, 10.5});
    int64_t afterBet = profileScore();
    std::array<double, 3> rest{};
    std::array<int, 3> moved{-1, -1, -1};
    int evaluated = -1;
    // The tap's frame is frame 1; reel 3 has settled 1.75 s (105 frames) after the tap.
    for (int f = 2; f <= 260 && evaluated < 0; ++f) {
        frames(1);
        if (f == 105) {
            for (int k = 1; k <= 3; ++k) rest[k - 1] = stripY(k);
        }
        if (f > 105) {
            for (int k = 1; k <= 3; ++k) {
                if (moved[k - 1] < 0 && stripY(k) != rest[k - 1]) moved[k - 1] = f;
            }
        }
        if (machine->phase() != engine::reelMachine::Phase::Spinning) evaluated = f;
        else EXPECT_FALSE(spinTappable()) << "frame " << f;
    }
    // Nudges start 0.08, 0.48 and 0.88 s after the settle (frames 110, 134, 158
    // move first); the evaluation comes 1.6 s after it.
    EXPECT_NEAR(moved[0], 105 + 5, 1);
    EXPECT_NEAR(moved[1], 105 + 29, 1);
    EXPECT_NEAR(moved[2], 105 + 53, 1);
    EXPECT_NEAR(evaluated, 105 + 96, 1);
    EXPECT_DOUBLE_EQ(stripY(1) - rest[0], -98);
    EXPECT_DOUBLE_EQ(stripY(2) - rest[1], 98);
    EXPECT_DOUBLE_EQ(stripY(3) - rest[2], -98);
    // Positions 1, 4 and 11 show 1, 1 and 3: a mixed line of 1, 2 and 3 is not
    // a line of 1s and 3s: 1-1-3 pays half the bet.
    EXPECT_EQ(clip("animation1")->currentLabel(), "animation1");
    EXPECT_EQ(clip("animation2")->currentLabel(), "animation4");
    EXPECT_EQ(clip("animation3")->currentLabel(), "animation11");
    EXPECT_EQ(machine->winMoney, 25);
    finishSpin();
    EXPECT_EQ(profileScore(), afterBet + 25);
}

TEST_F(Game9Test, BlinksTwelveTimesPerReelAndEndsAfterEightPointFourSeconds)
{
    // 1-1-3 pays half the bet: all three reels blink, bgOverlay fades to 0.7 and the glazes play.
    spinTo({0.5, 4.5, 10.5});
    untilEvaluated();
    ASSERT_EQ(machine->winMoney, 25);
    frames(35); // 0.58 s: the first fade has ended
    EXPECT_NEAR(child("bgOverlay")->alpha(), 0.7, 0.01);
    EXPECT_TRUE(child("glaze1")->visible());
    frames(10); // 0.75 s: the second blink has made it opaque again
    EXPECT_EQ(child("bgOverlay")->alpha(), 1.0);
    EXPECT_TRUE(child("colorOver")->visible());
    int ended = -1;
    for (int f = 46; f < 700 && ended < 0; ++f) {
        frames(1);
        if (machine->totalBeeps > 36) ended = f;
    }
    // Twelve blinks of 0.7 s on each reel: the budget of 36 is spent 8.4 s in.
    EXPECT_NEAR(ended, 504, 2);
    EXPECT_EQ(machine->totalBeeps, 39);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(machine->winClip(k)->alpha(), 0.0);
    EXPECT_EQ(child("bgOverlay")->alpha(), 0.0);
    EXPECT_FALSE(child("lightBulb")->visible());
}

TEST_F(Game9Test, WinClipsAreLabelledByStopPosition)
{
    // Position 10 on reels 1 and 2 shows a 3 under label 5; 3-3-1 pays half the bet.
    spinTo({10, 10, 1});
    untilEvaluated();
    EXPECT_EQ(machine->winMoney, 25);
    EXPECT_EQ(clip("animation1")->currentLabel(), "animation5");
    EXPECT_EQ(clip("animation2")->currentLabel(), "animation5");
    EXPECT_EQ(clip("animation3")->currentLabel(), "animation1");
    finishSpin();
    // A gap shows no clip and pays as no symbol: 12.5 beside two 1s pays nothing.
    spinTo({1, 4, 12.5});
    untilEvaluated();
    EXPECT_EQ(machine->winMoney, 0);
    EXPECT_EQ(clip("animation3")->currentLabel(), "empty");
}

TEST_F(Game9Test, ReelThreeOnTenHoldsTheNextSpinOnly)
{
    // 2 and 3 with 10: 25 times the bet; reel 3 is held for the next spin.
    spinTo({8, 11, 10});
    untilEvaluated();
    EXPECT_EQ(machine->winMoney, 1250);
    EXPECT_TRUE(machine->reel3ReSpin);
    EXPECT_TRUE(child("freeze")->visible());
    EXPECT_EQ(clip("animation3")->currentLabel(), "animation10");
    finishSpin();

    // The held spin: 0 and 0 start no suspense spin; reel 3 neither moves nor
    // bounces, plays bigWinStop, and 0-0-10 pays 300 times the bet.
    double y3 = stripY(3);
    int bigWinStops = plays("bigWinStop");
    enginetest::SpinPlan held;
    held.to = {0, 0, 10};
    held.reelThreeHeld = true;
    queuePlan(held);
    tap("spin_btn");
    int n = 0;
    while (machine->phase() == engine::reelMachine::Phase::Spinning && n++ < 400) {
        EXPECT_DOUBLE_EQ(stripY(3), y3);
        EXPECT_EQ(child("blurStrip3")->alpha(), 0.0);
        frames(1);
    }
    EXPECT_FALSE(machine->thirdSpin);
    // Reels 1 and 2 on 0 and reel 3's stop on 10 play bigWinStop.
    EXPECT_EQ(plays("bigWinStop") - bigWinStops, 3);
    EXPECT_EQ(machine->winMoney, 15000);
    EXPECT_FALSE(machine->reel3ReSpin);
    // No settle: the evaluation comes 0.1 s after reel 3's stop (1.6 s after the tap).
    EXPECT_NEAR(n, 96 + 6, 1);
    finishSpin();

    // The spin after turns reel 3 again.
    queueSpin({1, 2, 9});
    tap("spin_btn");
    frames(30);
    EXPECT_NE(stripY(3), y3);
    finishSpin();
    EXPECT_FALSE(child("freeze")->visible());
}

TEST_F(Game9Test, ZeroZeroTenPaysAndHoldsNothing)
{
    // 0 and 0 start the suspense spin; reel 3 lands on 6 and runs 22 cells on to
    // 10 (outcome: as landed). Draws: tint 0.1 0.1, sound 0.5, outcome 0.3.
    spinTo({0, 0, 6}, {0.1, 0.1, 0.5, 0.3});
    untilEvaluated();
    EXPECT_TRUE(machine->thirdSpin);
    EXPECT_EQ(machine->winMoney, 15000);
    EXPECT_FALSE(machine->reel3ReSpin);
    finishSpin();
    double y3 = stripY(3);
    queueSpin({1, 2, 9});
    tap("spin_btn");
    frames(30);
    EXPECT_NE(stripY(3), y3);
}

TEST_F(Game9Test, SeededRunForcesEachReelHalfTheTimeAndKeepsEveryReadingOnTheStrip)
{
    const auto& g = def().geometry;
    int spins = 10000, counted = 0, both = 0, forced[2] = {0, 0};
    for (int s = 0; s < spins; ++s) {
        host->balance = 1000000;
        host->spins = 0; // no multiplier mini game in the way
        host->profile.set("diamond", platform::StoreValue::number(0)); // nor a level-up
        tap("spin_btn");
        // A forced reel's strip is placed at its stop while its blur copy lands
        // where the travel took it: in the stop's frame the two part.
        std::array<bool, 2> stopped{false, false}, placed{false, false};
        std::array<double, 2> lastBlur{}, lastGap{};
        for (int k = 0; k < 2; ++k) {
            lastBlur[k] = child("blurStrip" + std::to_string(k + 1))->y();
            lastGap[k] = stripY(k + 1) - lastBlur[k];
        }
        while (machine->phase() == engine::reelMachine::Phase::Spinning) {
            frames(1);
            for (int k = 0; k < 2; ++k) {
                double blur = child("blurStrip" + std::to_string(k + 1))->y();
                double gap = stripY(k + 1) - blur;
                if (!stopped[k] && !rt().tweens().isTweening(child("blurStrip" + std::to_string(k + 1))) &&
                    blur != lastBlur[k]) {
                    stopped[k] = true;
                    placed[k] = gap != lastGap[k];
                }
                lastBlur[k] = blur;
                lastGap[k] = gap;
            }
        }
        ASSERT_TRUE(stopped[0] && stopped[1]) << "spin " << s;
        forced[0] += placed[0];
        forced[1] += placed[1];
        both += placed[0] && placed[1];
        ++counted;
        // Every reel showing a symbol is read as one; a gap stays a half-stop on the strip.
        for (int k = 1; k <= 3; ++k) {
            double v = machine->reelValue(k), p = restingPosition(k);
            if (engine::isWhole(p)) {
                ASSERT_EQ(v, machine->definition().stripMaps[k - 1].apply(p)) << "spin " << s << " reel " << k;
            } else {
                ASSERT_EQ(v, p) << "spin " << s << " reel " << k;
                ASSERT_TRUE(v >= 0 && v < g.maxSegments && engine::onHalfGrid(v));
            }
        }
        finishSpin();
    }
    EXPECT_NEAR(forced[0] / double(counted), 0.5, 0.02);
    EXPECT_NEAR(forced[1] / double(counted), 0.5, 0.02);
    // Independently: both forced about a quarter of the time.
    EXPECT_NEAR(both / double(counted), 0.25, 0.02);
}

} // namespace
