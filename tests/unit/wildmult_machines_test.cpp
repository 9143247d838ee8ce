// The wild-multiplier machines game14, game16 and game8 on their own screens,
// spun with outcomes forced through the random source: suspense outcomes,
// forced stops, stop and spin sounds, the symbol-frame reset, the pulse forms,
// the lock-free coin flight, the tournament panel without its slide, and a
// machine left mid-spin.
#include "tests/unit/engine_fixture.hpp"

#include "machines/wildmult/game14.hpp"
#include "machines/wildmult/game16.hpp"
#include "machines/wildmult/game8.hpp"

#include <cmath>

namespace {

using Phase = engine::reelMachine::Phase;

// Draws of a suspense spin: tint, suspense sound, outcome.
std::vector<double> suspenseDraws(double outcome) { return {0.9, 0.9, outcome}; }
constexpr double kOnto = 0.95, kHalfBelow = 0.6, kAsLanded = 0.1;

struct SuspenseCase {
    std::array<double, 3> landing; // reel 3: its first landing
    double outcome;
    double reelThree; // reel 3's value after the strip map
    int64_t win;
};

// A machine on its own screen from the game's assets.
template <class M>
class WildTest : public enginetest::MachineTest<M> {
protected:
    std::filesystem::path assetDir() const override { return QUENMARA_ASSET_DIR; }

    // The tournament panel draws from the same random source every 5 s of a
    // round; tests that script many spins take it off the screen first.
    void SetUp() override
    {
        enginetest::MachineTest<M>::SetUp();
        if (!withTournament()) {
            if (auto* panel = this->child("fakeTournyPage")) panel->parent()->removeChild(panel);
        }
    }
    virtual bool withTournament() const { return false; }

    // The multiplier mini game opens every 25 spins; a long table of cases
    // keeps the count away from it.
    void keepMiniGameAway() { this->host->spins = 1; }

    // Each case spins to its landing, runs the suspense spin with its outcome
    // and is checked at the evaluation.
    void checkSuspense(const std::vector<SuspenseCase>& cases)
    {
        for (const auto& c : cases) {
            this->keepMiniGameAway();
            this->prepareFor(c.landing);
            this->queueSpin(c.landing, suspenseDraws(c.outcome));
            this->tap("spin_btn");
            this->frames(this->kFramesToSuspenseEvaluation - 1);
            std::string where = std::to_string(c.landing[0]) + "-" + std::to_string(c.landing[1]) + " outcome " +
                                std::to_string(c.outcome);
            EXPECT_TRUE(this->machine->thirdSpin) << where;
            EXPECT_DOUBLE_EQ(this->machine->numThree, c.reelThree) << where;
            EXPECT_EQ(this->machine->winMoney, c.win) << where;
            this->finishSpin();
        }
    }
};

// ---------------------------------------------------------------- game16

using Game16Test = WildTest<wildmult::game16>;

// The outcome goes onto reel 2's stop position, so reel 3 shows its own
// symbol there: a 1 beside reel 2's 4, a 3 beside its 9.
TEST_F(Game16Test, SuspenseOutcomeTakesReelTwosStopPosition)
{
    checkSuspense({
                             {{0, 4, 2}, kOnto, 1, 84 * 50},
                             {{0, 9, 2}, kOnto, 3, 60 * 50},
                             {{7, 7, 2}, kOnto, 7, 10 * 50},
                             {{7, 0, 2}, kOnto, 0, 160 * 50},
                             {{0, 7, 2}, kOnto, 7, 40 * 50},
                             {{7, 4, 2}, kOnto, 1, 0},
                             {{7, 9, 2}, kOnto, 3, 0},
                             {{0, 0, 2}, kOnto, 0, 0},      // three 0s pay nothing
                             {{0, 9, 0}, kAsLanded, 0, 200 * 50},
                             {{0, 0, 2}, kHalfBelow, 10.5, 0}, // half a cell before 0: the gap 10.5
                         });
}

TEST_F(Game16Test, ForcedReelsRestOnTheStopListAndNeverPlayBigWinStop)
{
    const std::array<std::array<double, 3>, 5> lines{{{1, 2, 5}, {7, 7, 1}, {0.5, 6.5, 3}, {3, 1.5, 8}, {2, 3, 6}}};
    for (const auto& to : lines) {
        enginetest::SpinPlan plan;
        plan.to = to;
        plan.forced = true;
        keepMiniGameAway();
        prepareFor(plan.to);
        int before = plays("bigWinStop");
        queuePlan(plan);
        tap("spin_btn");
        frames(kFramesToEvaluation - 1);
        EXPECT_FALSE(machine->winSomething) << to[0] << "-" << to[1];
        EXPECT_DOUBLE_EQ(machine->stopPosition(1), to[0]);
        EXPECT_DOUBLE_EQ(machine->stopPosition(2), to[1]);
        EXPECT_EQ(plays("bigWinStop"), before) << to[0] << "-" << to[1];
        finishSpin();
    }
}

TEST_F(Game16Test, BigWinStopOnTheWildAndReelTwosMultipliers)
{
    struct Case {
        std::array<double, 3> to;
        int bigWinStops;
    };
    const Case cases[] = {{{1, 4, 2}, 1}, {{1, 9, 2}, 1}, {{0, 1, 2}, 1}, {{1, 1, 0}, 1},
                          {{3, 0, 2}, 1}, {{1, 3, 2}, 0}, {{4, 1, 9}, 0}};
    for (const auto& c : cases) {
        keepMiniGameAway();
        prepareFor(c.to);
        int before = plays("bigWinStop");
        queueSpin(c.to);
        tap("spin_btn");
        finishSpin();
        EXPECT_EQ(plays("bigWinStop") - before, c.bigWinStops) << c.to[0] << "-" << c.to[1] << "-" << c.to[2];
    }
}

TEST_F(Game16Test, SpinSoundsCycleWithoutADraw)
{
    const char* expected[] = {"spinSoundV1", "spinSoundV2", "spinSoundV3", "spinSoundV1"};
    for (const char* name : expected) {
        int before = plays(name);
        queueSpin({firstLanding(1), firstLanding(2), firstLanding(3)});
        tap("spin_btn");
        EXPECT_EQ(plays(name) - before, 1) << name;
        finishSpin();
    }
    EXPECT_EQ(plays("spinSound4") + plays("spinSound5"), 0);
}

// A spin that pays nothing gives the controls back at its evaluation.
TEST_F(Game16Test, ALosingSpinStartsNoCountUp)
{
    spinTo({1, 3, 7});
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 0);
    EXPECT_EQ(machine->phase(), Phase::Idle);
    EXPECT_TRUE(child("spin_btn")->takesTaps());
    EXPECT_TRUE(child("lobbyBtn")->takesTaps());
}

// ---------------------------------------------------------------- game14

using Game14Test = WildTest<wildmult::game14>;

// The outcome copies reel 2's symbol onto reel 3; the suspense spin's 22
// cells on the 12-cell strip move a standing landing two cells on (8 to 10).
TEST_F(Game14Test, SuspenseOutcomes)
{
    checkSuspense({
                             {{0, 0, 3}, kOnto, 0, 500 * 50},
                             {{2, 7, 3}, kOnto, 2, 200 * 50},
                             {{0, 11, 3}, kOnto, 11, 210 * 50},
                             {{4, 0, 3}, kOnto, 0, 72 * 50},
                             {{0, 0, 3}, kHalfBelow, 11.5, 0},
                             {{2, 2, 3}, kHalfBelow, 1.5, 0},
                             {{2, 2, 8}, kAsLanded, 10, 10000 * 50},
                             {{2, 0, 8}, kAsLanded, 10, 30000 * 50},
                         });
}

TEST_F(Game14Test, PairsOfOnesAndFivesAndHalfStopsStopReelThreeAtOnce)
{
    const std::array<std::array<double, 3>, 5> lines{{{1, 6, 2}, {5, 5, 2}, {0, 1, 2}, {5, 0, 2}, {0.5, 0, 2}}};
    for (const auto& to : lines) {
        keepMiniGameAway();
        prepareFor(to);
        int before = plays("reelStopSound");
        queueSpin(to);
        tap("spin_btn");
        frames(kFramesToEvaluation - 1);
        EXPECT_FALSE(machine->thirdSpin) << to[0] << "-" << to[1];
        EXPECT_EQ(plays("reelStopSound") - before, 3) << to[0] << "-" << to[1];
        EXPECT_EQ(plays("bigWinStop"), 0);
        finishSpin();
    }
}

// Stop position 10 is a 1 on reels 1 and 2; a half-stop after a winning spin
// shows no symbol, not the last one.
TEST_F(Game14Test, HalfStopsShowNoSymbolAfterTheFrameReset)
{
    spinTo({10, 6, 1});
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 5 * 50);
    EXPECT_EQ(clip("animation3")->currentLabel(), "animation1");
    finishSpin();
    spinTo({1, 3, 4.5});
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 0);
    EXPECT_DOUBLE_EQ(machine->animation3FrameNumber, 13);
    EXPECT_EQ(clip("animation3")->currentLabel(), "empty");
}

// A lone 5 pays the bet in the small form; during the double-win period it
// pays twice the bet in the big form.
TEST_F(Game14Test, LoneFiveSmallFormAndDoubledBigForm)
{
    spinTo({5, 1, 2});
    frames(kFramesToEvaluation - 1 + 62);
    EXPECT_EQ(text("winnerPaid"), "50");
    EXPECT_TRUE(child("glaze1")->visible());
    EXPECT_NEAR(child("animation1")->scaleX(), 1.1, 1e-9);
    EXPECT_NEAR(child("animation1")->x(), 76.0, 1e-9);
    EXPECT_NEAR(child("animation2")->scaleX(), 1.0, 1e-9); // reel 2 is not highlighted
    finishSpin();
    host->doubleTimer = true;
    spinTo({5, 1, 2});
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 100);
    frames(62);
    EXPECT_FALSE(child("glaze1")->visible());
    EXPECT_NEAR(child("animation1")->scaleX(), 1.2, 1e-9);
    EXPECT_NEAR(child("animation1")->x(), 66.0, 1e-9);
}

// ---------------------------------------------------------------- game8

using Game8Test = WildTest<wildmult::game8>;

TEST_F(Game8Test, SuspenseOutcomes)
{
    checkSuspense({
                             {{2, 2, 3}, kOnto, 2, 40 * 50},
                             {{6, 6, 3}, kOnto, 6, 15 * 50},
                             {{7, 7, 3}, kOnto, 7, 25 * 50},
                             {{0, 2, 3}, kOnto, 2, 80 * 50},
                             {{2, 0, 3}, kOnto, 0, 160 * 50},
                             {{0, 6, 3}, kOnto, 6, 30 * 50},
                             {{6, 0, 3}, kOnto, 0, 60 * 50},
                             {{0, 7, 3}, kOnto, 7, 50 * 50},
                             {{7, 0, 3}, kOnto, 0, 100 * 50},
                             {{2, 2, 3}, kHalfBelow, 1.5, 0},
                             {{0, 7, 3}, kHalfBelow, 6.5, 0},
                             {{2, 2, 3}, kAsLanded, 3, 0}, // 22 cells: two turns of the 11-cell strip
                         });
}

TEST_F(Game8Test, NoSuspenseAfterTheseAndBigWinStopOnTheWild)
{
    struct Case {
        std::array<double, 3> to;
        int64_t win;
        int bigWinStops;
    };
    const Case cases[] = {
        {{0, 0, 0}, 200 * 50, 3}, {{0, 0, 4.5}, 0, 2}, {{1, 10, 3}, 25, 0}, {{3, 8, 5}, 25, 0},
        {{2, 6, 7}, 8 * 50, 0},   {{0, 1, 6}, 4 * 50, 1}, {{4.5, 2, 0}, 0, 1},
    };
    for (const auto& c : cases) {
        keepMiniGameAway();
        prepareFor(c.to);
        int before = plays("bigWinStop");
        queueSpin(c.to);
        tap("spin_btn");
        frames(kFramesToEvaluation - 1);
        std::string where = std::to_string(c.to[0]) + "-" + std::to_string(c.to[1]) + "-" + std::to_string(c.to[2]);
        EXPECT_FALSE(machine->thirdSpin) << where;
        EXPECT_EQ(machine->winMoney, c.win) << where;
        EXPECT_EQ(plays("bigWinStop") - before, c.bigWinStops) << where;
        finishSpin();
    }
}

// Half the bet at the lowest bet: 25 credits, presented in the small form
// and counted up in five steps of 5.
TEST_F(Game8Test, HalfTheBetCountsUpInFiveSteps)
{
    spinTo({1, 3, 4});
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 25);
    const int64_t balance = host->balance;
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(text("winnerPaid"), std::to_string(5 * step));
        frames(1);
    }
    EXPECT_EQ(host->balance, balance + 25);
    EXPECT_EQ(text("winnerPaid"), "25");
    frames(56);
    EXPECT_TRUE(child("glaze1")->visible());
    EXPECT_NEAR(child("animation1")->scaleX(), 1.1, 1e-9);
}

TEST_F(Game8Test, WinSoundsByRatio)
{
    struct Case {
        std::array<double, 3> to;
        const char* sound;
    };
    const Case cases[] = {
        {{3, 8, 3}, "winSound1"}, // three 3s: 6 times
        {{2, 7, 6}, "winSound1"}, // 2, 6, 7: 8 times
        {{4, 9, 4}, "winSound2"}, // three 4s: 4 times
        {{0, 0, 3}, "winSound3"}, // two 0s and a 3: 24 times
    };
    for (const auto& c : cases) {
        keepMiniGameAway();
        prepareFor(c.to);
        int before = plays(c.sound);
        queueSpin(c.to);
        tap("spin_btn");
        finishSpin();
        EXPECT_EQ(plays(c.sound) - before, 1) << c.sound << " for " << c.to[0] << "-" << c.to[1] << "-" << c.to[2];
    }
}

// ---------------------------------------------------------------- all three

template <class M>
class WildFamilyTest : public WildTest<M> {
protected:
    bool withTournament() const override { return true; }
};
using WildMachines = ::testing::Types<wildmult::game14, wildmult::game16, wildmult::game8>;
TYPED_TEST_SUITE(WildFamilyTest, WildMachines);

TYPED_TEST(WildFamilyTest, RewardCoinLeavesTheControlsAlone)
{
    this->machine->winMoney = 1000;
    this->machine->addOnEnterFrame();
    this->frames(1);
    ASSERT_NE(this->child("coinOnStage"), nullptr);
    for (const char* b : {"spin_btn", "betPlus", "betMax_btn", "lobbyBtn"}) {
        EXPECT_TRUE(this->child(b)->takesTaps()) << b;
    }
    this->finishSpin();
    EXPECT_EQ(this->host->balance, 16000);
    EXPECT_EQ(this->profileScore(), 16000);
}

// The engine's ladder: Bet Max with credits above 0 and below 50 keeps the rung.
TYPED_TEST(WildFamilyTest, BetMaxBelowFiftyCreditsKeepsTheRung)
{
    auto& m = *this->machine;
    EXPECT_EQ(m.betMoney, 50);
    m.changeTheBet("betPlus");
    EXPECT_EQ(m.betMoney, 100);
    this->host->balance = 30;
    m.changeTheBet("betMax_btn");
    EXPECT_EQ(m.betMoney, 100);
    EXPECT_EQ(this->text("bet"), "100");
    this->host->balance = 0;
    m.changeTheBet("betMax_btn");
    EXPECT_EQ(m.betMoney, 50);
    this->host->balance = 5000;
    m.changeTheBet("betMax_btn");
    EXPECT_EQ(m.betMoney, 5000);
}

TYPED_TEST(WildFamilyTest, TheTournamentPanelDoesNotSlide)
{
    auto* panel = this->child("fakeTournyPage");
    ASSERT_NE(panel, nullptr);
    const double x = panel->x();
    this->tap("fakeTournyPage.mover");
    this->frames(60);
    EXPECT_DOUBLE_EQ(panel->x(), x);
    EXPECT_EQ(this->machine->tournyState, "expanded");
}

// Left while the reels turn, the machine still pays its spin once, stays
// quiet and is freed when its work is done.
TYPED_TEST(WildFamilyTest, LeftMidSpinPaysOnceAndIsFreed)
{
    // A 1 on reels 1 and 2 and a 3 beside: game14 and game16 pay the mix.
    const std::array<double, 3> to{1, 1, 3};
    this->prepareFor(to);
    const int64_t balance = this->host->balance;
    this->queueSpin(to);
    this->tap("spin_btn");
    this->frames(30);
    std::weak_ptr<TypeParam> alive = this->machine;
    const auto sounds = this->hp->audio().plays().total();
    this->rt().stage().removeChild(this->machine.get());
    const int64_t win = [&] {
        const auto& d = this->def();
        auto line = engine::ReelLine{{d.stripMaps[0].apply(to[0]), d.stripMaps[1].apply(to[1]), d.stripMaps[2].apply(to[2])}};
        return d.payTable.evaluate(line).amountFor(50);
    }();
    this->machine.reset();
    for (int i = 0; i < 600 && !alive.expired(); ++i) this->frames(1);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(this->host->balance, balance - 50 + win);
    EXPECT_EQ(this->profileScore(), balance - 50 + win);
    EXPECT_EQ(this->hp->audio().plays().total(), sounds);
    this->frames(120);
    EXPECT_EQ(this->host->balance, balance - 50 + win);
}

} // namespace
