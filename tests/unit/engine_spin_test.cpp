// game1's spin cycle with outcomes forced through the random source: the
// evaluation and its timing, the count-up, the suspense spin and its outcome
// draws, the out-of-credits gate, and the credits of a win.
#include "tests/unit/engine_fixture.hpp"

#include "shell/number_text.hpp"

namespace {

using enginetest::EngineTest;
using Phase = engine::reelMachine::Phase;

// Draws of a suspense spin: tint, suspense sound, outcome.
std::vector<double> suspenseDraws(double outcome) { return {0.9, 0.9, outcome}; }

TEST_F(EngineTest, ThreeZerosPayInSixtyThreeFramesOfTwoHundred)
{
    // 0-0 starts a suspense spin; the outcome above 80 puts reel 3 on 0 too.
    spinTo({0, 0, 6}, suspenseDraws(0.95));
    frames(kFramesToSuspenseEvaluation - 2);
    const int64_t balance = host->balance;
    frames(1); // the evaluation, and the count-up's first step
    ASSERT_EQ(machine->winMoney, 12500);
    EXPECT_DOUBLE_EQ(machine->numThree, 0.0);
    EXPECT_EQ(machine->lightBulbNumber, 3);
    for (int f = 1; f <= 62; ++f) {
        ASSERT_EQ(text("winnerPaid"), std::to_string(200 * f)) << "frame " << f;
        ASSERT_EQ(text("totalCredits"), shell::formatNumber(balance + 200 * f)) << "frame " << f;
        frames(1);
    }
    // The 63rd step passes the win by one step.
    EXPECT_EQ(text("winnerPaid"), "12600");
    EXPECT_EQ(text("totalCredits"), shell::formatNumber(balance + 12600));
    EXPECT_EQ(host->balance, balance);
    frames(1); // the end shows and pays the exact win
    EXPECT_EQ(text("winnerPaid"), "12500");
    EXPECT_EQ(host->balance, balance + 12500);
    EXPECT_EQ(text("totalCredits"), shell::formatNumber(balance + 12500));
    EXPECT_EQ(profileScore(), balance + 12500);
    EXPECT_EQ(machine->phase(), Phase::Idle);
}

struct LineCase {
    std::array<double, 3> landing;  // reel 3: its first landing when a suspense spin runs
    std::vector<double> extra;      // suspense draws
    int64_t win;
    int bulb;
    std::array<bool, 3> highlighted;
};

TEST_F(EngineTest, LinesPayByTheTable)
{
    // As landed, reel 3 shows the cell 22 positions on: 4 after its first landing.
    const LineCase cases[] = {
        {{0, 4, 11}, suspenseDraws(0.1), 900 * 50, 7, {true, true, true}},   // 0-4-2
        {{2, 0, 8}, suspenseDraws(0.1), 40 * 50, 7, {true, true, true}},     // 2-0-12
        {{2, 0, 10}, suspenseDraws(0.1), 0, 1, {false, false, false}},       // 2-0-1
        {{6, 3, 0}, {}, 10 * 50, 1, {true, false, true}},                    // 6-3-0
        {{6, 2.5, 1}, {}, 25, 1, {true, false, false}},                      // 6-2.5-1
        {{1, 3, 5}, {}, 50, 1, {true, true, true}},                          // 1-3-5
    };
    for (const auto& c : cases) {
        spinTo(c.landing, c.extra);
        finishSpin();
        // The spin is over: the shell's balance went up by the win.
        EXPECT_EQ(machine->lightBulbNumber, c.bulb) << c.landing[0] << "-" << c.landing[1];
        EXPECT_EQ((std::array<bool, 3>{machine->oneShouldAnimate, machine->twoShouldAnimate, machine->threeShouldAnimate}),
                  c.highlighted)
            << c.landing[0] << "-" << c.landing[1];
        EXPECT_EQ(text("winnerPaid"), std::to_string(c.win)) << c.landing[0] << "-" << c.landing[1];
    }
}

TEST_F(EngineTest, AnEvaluationComesOnceAfterReelThreeSettles)
{
    spinTo({6, 3, 0});
    frames(kFramesToEvaluation - 2);
    EXPECT_EQ(machine->phase(), Phase::Spinning);
    frames(1);
    EXPECT_EQ(machine->phase(), Phase::CountingUp);
    EXPECT_EQ(machine->winMoney, 500);
    EXPECT_EQ(plays("reelStopSound"), 3 + 0); // one per reel of this spin (the way here had none)
}

struct SuspenseCase {
    std::array<double, 2> reels12;
    bool runs;
};

TEST_F(EngineTest, SuspenseSpinStartsOnItsTrigger)
{
    for (const SuspenseCase& c : {SuspenseCase{{2, 2}, true}, SuspenseCase{{4, 3}, true}, SuspenseCase{{0, 6}, false}}) {
        int suspenseBefore = plays("thirdReelSound1") + plays("thirdReelSound2");
        spinTo({c.reels12[0], c.reels12[1], 9}, c.runs ? suspenseDraws(0.1) : std::vector<double>{});
        int stopsAtStart = plays("reelStopSound");
        const int toEvaluation = c.runs ? kFramesToSuspenseEvaluation : kFramesToEvaluation;
        frames(toEvaluation - 2);
        EXPECT_EQ(machine->phase(), Phase::Spinning) << c.reels12[0] << "-" << c.reels12[1];
        EXPECT_EQ(machine->thirdSpin, c.runs);
        frames(1);
        EXPECT_NE(machine->phase(), Phase::Spinning) << c.reels12[0] << "-" << c.reels12[1];
        // Reel 3 stops with its sound once, after the suspense run when there is one.
        EXPECT_EQ(plays("reelStopSound") - stopsAtStart, 3);
        EXPECT_EQ(plays("thirdReelSound1") + plays("thirdReelSound2") - suspenseBefore, c.runs ? 1 : 0);
        finishSpin();
    }
}

TEST_F(EngineTest, SuspenseEffectRunsTintedWithBlurShowing)
{
    spinTo({2, 2, 9}, {0.9, 0.9, 0.1});
    // Reel 3 first lands 1.6 s after the tap; the suspense run has begun.
    frames(96);
    ASSERT_TRUE(machine->thirdSpin);
    auto* effect = clip("thirdReelAnimation");
    EXPECT_DOUBLE_EQ(effect->alpha(), 1.0);
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_EQ(effect->tint(), (platform::Tint{0x929218, 1.0}));
    EXPECT_DOUBLE_EQ(child("blurStrip3")->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(child("strip3")->alpha(), 1.0);
    finishSpin();
    EXPECT_DOUBLE_EQ(effect->alpha(), 0.0);
    EXPECT_DOUBLE_EQ(child("blurStrip3")->alpha(), 0.0);
}

TEST_F(EngineTest, SuspenseTintDraws)
{
    struct Case {
        std::vector<double> tint;
        std::optional<unsigned> colour;
    };
    const Case cases[] = {
        {{0.81}, 0x929218},           {{0.8, 0.61}, 0xFA1000},
        {{0.1, 0.6, 0.41}, 0x33CCFF}, {{0.1, 0.1, 0.4}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<double> draws = c.tint;
        draws.push_back(0.9); // the suspense sound
        draws.push_back(0.1); // the outcome
        spinTo({2, 2, 9}, draws);
        frames(96);
        auto tint = clip("thirdReelAnimation")->tint();
        if (c.colour) {
            EXPECT_EQ(tint, (platform::Tint{*c.colour, 1.0}));
        } else {
            EXPECT_TRUE(tint.none());
        }
        finishSpin();
    }
}

TEST_F(EngineTest, SuspenseOutcomeDraws)
{
    // Reels 1 and 2 on 2; reel 3 first lands on 12, and 22 cells on is position 3.
    struct Case {
        double draw;
        double reelThree;
        double restingPosition;
    };
    const Case cases[] = {
        {0.81, 2.0, 2.0}, // above 80: placed onto reel 2's symbol
        {0.8, 1.5, 1.5},  // 80 is not above 80: half a cell below it
        {0.41, 1.5, 1.5}, // above 40
        {0.4, 3.0, 3.0},  // 40 is not above 40: as landed
    };
    for (const auto& c : cases) {
        spinTo({2, 2, 12}, suspenseDraws(c.draw));
        frames(kFramesToSuspenseEvaluation - 1);
        EXPECT_DOUBLE_EQ(machine->numThree, c.reelThree) << c.draw;
        EXPECT_DOUBLE_EQ(restingPosition(3), c.restingPosition) << c.draw;
        finishSpin();
    }
}

TEST_F(EngineTest, APlacedReelRestsOnItsAnchorPlace)
{
    spinTo({2, 2, 12}, suspenseDraws(0.95));
    frames(kFramesToSuspenseEvaluation - 1);
    // y = anchor + 25 - 2 * 196, then the settle takes the 25 units back.
    EXPECT_DOUBLE_EQ(child("strip3")->y(), 385.0 - 2 * 196.0);
    EXPECT_EQ(machine->winMoney, 30 * 50); // three 2s
}

TEST_F(EngineTest, HalfBelowAZeroIsTheHalfStopBeforeIt)
{
    spinTo({0, 0, 6}, suspenseDraws(0.5));
    frames(kFramesToSuspenseEvaluation - 1);
    // Taken into the strip: the half-stop before 0 is 12.5.
    EXPECT_DOUBLE_EQ(machine->numThree, 12.5);
    EXPECT_DOUBLE_EQ(restingPosition(3), 12.5);
    EXPECT_EQ(machine->winMoney, 0); // two 0s beside a half-stop pay nothing
    finishSpin();
    // The next landing takes reel 3 on by half a cell without a draw for it:
    // one draw fewer, and the line lands where the draws say.
    queueSpin({1, 2, 0});
    tap("spin_btn");
    finishSpin();
    EXPECT_EQ(hp->random().pending(), 0u);
    EXPECT_DOUBLE_EQ(machine->numThree, 0.0);
}

TEST_F(EngineTest, SpinStartTakesTheBetAndCountsTheSpin)
{
    queueSpin({6, 3, 0});
    tap("spin_btn");
    EXPECT_EQ(host->spins, 1);
    EXPECT_EQ(host->balance, 15000 - 50);
    EXPECT_EQ(profileScore(), 15000 - 50);
    EXPECT_EQ(text("totalCredits"), "14,950");
    EXPECT_EQ(plays("spinSound4"), 1);
    EXPECT_DOUBLE_EQ(std::llround(host->profile.get("diamond").asNumber()), 1);
}

class PoorEngineTest : public EngineTest {
protected:
    int64_t startCredits() const override { return 49; }
};

TEST_F(PoorEngineTest, FortyNineCreditsOpenTheGateAndTakeNothing)
{
    double y = child("strip1")->y();
    uint64_t drawsBefore = hp->random().drawCount();
    tap("spin_btn");
    frames(120);
    EXPECT_EQ(host->spins, 0);
    EXPECT_EQ(host->balance, 49);
    EXPECT_EQ(profileScore(), 49);
    EXPECT_DOUBLE_EQ(child("strip1")->y(), y);
    EXPECT_EQ(hp->random().drawCount(), drawsBefore);
    EXPECT_EQ(machine->phase(), Phase::Idle);
}

TEST_F(EngineTest, AWinIsInTheProfileOnceDecided)
{
    spinTo({6, 3, 0});
    frames(kFramesToEvaluation - 1);
    const int64_t balance = host->balance;
    // Decided: the profile holds it; the live balance gets it when counted.
    EXPECT_EQ(profileScore(), balance + 500);
    EXPECT_EQ(host->inFlight, 500);
    frames(10);
    EXPECT_EQ(profileScore(), balance + 500);
    finishSpin();
    EXPECT_EQ(host->balance, balance + 500);
    EXPECT_EQ(profileScore(), balance + 500);
    EXPECT_EQ(host->inFlight, 0);
}

TEST_F(EngineTest, SpinDuringTheCountUpFinishesItWithoutSpinning)
{
    spinTo({6, 3, 0});
    frames(kFramesToEvaluation - 1);
    const int64_t balance = host->balance;
    frames(2);
    EXPECT_EQ(text("winnerPaid"), "30"); // 500 counts in steps of 10
    EXPECT_EQ(machine->phase(), Phase::CountingUp);
    EXPECT_TRUE(child("spin_btn")->takesTaps());
    EXPECT_FALSE(child("lobbyBtn")->takesTaps());
    EXPECT_FALSE(child("betPlus")->takesTaps());
    // The tap's frame runs the count-up's next step: the end, with the full win.
    tap("spin_btn");
    EXPECT_EQ(host->balance, balance + 500);
    EXPECT_EQ(text("winnerPaid"), "500");
    EXPECT_EQ(host->spins, 1);
    EXPECT_EQ(machine->phase(), Phase::Idle);
    EXPECT_TRUE(child("lobbyBtn")->takesTaps());
}

TEST_F(EngineTest, DoubledAndMultipliedWins)
{
    // 1-3-5 pays once the bet: 50, doubled 100, times 8: 16 times the bet.
    prepareFor({1, 3, 5});
    host->doubleTimer = true;
    machine->singleMultiplier = true;
    machine->singleMultiplierVal = 8;
    queueSpin({1, 3, 5});
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 800);
    EXPECT_FALSE(machine->singleMultiplier);
    EXPECT_EQ(machine->soundValue, 3);
    EXPECT_EQ(plays("winSound3"), 1);
}

TEST_F(EngineTest, ASpinThatPaysNothingDropsAPendingMultiplier)
{
    prepareFor({2, 3, 1});
    machine->singleMultiplier = true;
    machine->singleMultiplierVal = 4;
    queueSpin({2, 3, 1});
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 0);
    EXPECT_FALSE(machine->singleMultiplier);
}

TEST_F(EngineTest, WinSoundByRatio)
{
    struct Case {
        std::array<double, 3> landing; // pairs start a suspense spin: reel 3's first landing
        double outcome;
        const char* sound;
    };
    const Case cases[] = {
        {{12, 12, 3}, 0.95, "winSound3"}, // 12-12-12: 10 times
        {{4, 4, 10}, 0.1, "winSound1"},   // 4-4-1: 9 times
        {{5, 10, 1}, 0.1, "winSound1"},   // 5-5-5: 5 times
        {{1, 7, 7}, 0.1, "winSound2"},    // 1-1-1: 3 times
        {{6, 3, 1}, -1, "winSound2"},     // half the bet
    };
    for (const auto& c : cases) {
        prepareFor(c.landing);
        int before = plays(c.sound);
        queueSpin(c.landing, c.outcome < 0 ? std::vector<double>{} : suspenseDraws(c.outcome));
        tap("spin_btn");
        finishSpin();
        EXPECT_EQ(plays(c.sound) - before, 1) << c.sound << " for " << c.landing[0] << "-" << c.landing[1];
    }
}

} // namespace
