// The statistics tool: the exact figures of game1's Markov chain against what
// follows by hand from the landing rule, and seeded play of the real engine
// against the chain. Readings stay on the grid over thousands of spins of one
// visit.
#include "tools/stats/markov.hpp"
#include "tools/stats/simulate.hpp"

#include "tests/unit/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reels 1 and 2 rest on a whole stop 10/13 of the time (0.3 of whole stops
// lead to a half-stop, every half-stop back to a whole one), spread evenly
// over the 13 cells. game1's trigger holds on 67 of the 169 cell pairs: 25
// pairs alike and 42 with a 0 or a 4 but no 6.
TEST(Game1ExactFigures, FollowFromTheLandingRule)
{
    auto e = stats::exactFigures(engine::game1::definition());
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(e.wholeShare[k], 10.0 / 13.0, 1e-12) << k + 1;
    // Reel 3 lands half a cell below reel 2 in 40 % of the suspense spins.
    EXPECT_LT(e.wholeShare[2], 10.0 / 13.0);
    EXPECT_NEAR(e.suspenseShare, (10.0 / 13.0) * (10.0 / 13.0) * 67.0 / 169.0, 1e-12);
}

TEST(Game1Simulation, AgreesWithTheChain)
{
    const int64_t spins = 4000;
    stats::Simulator sim("game1", 7, enginetest::testAssetDir());
    sim.run(spins);
    const auto& t = sim.totals();
    auto e = stats::exactFigures(engine::game1::definition());
    auto within = [&](double simulated, double exact, double sd) {
        return std::fabs(simulated - exact) <= 5.0 * sd / std::sqrt(double(spins));
    };
    EXPECT_EQ(t.spins, spins);
    EXPECT_EQ(t.totalBet, 50 * spins);
    EXPECT_EQ(t.offGrid, 0);
    EXPECT_TRUE(within(t.suspenseShare(), e.suspenseShare, std::sqrt(e.suspenseShare * (1 - e.suspenseShare))))
        << t.suspenseShare() << " against " << e.suspenseShare;
    EXPECT_TRUE(within(t.hitFrequency(), e.hitFrequency, std::sqrt(e.hitFrequency * (1 - e.hitFrequency))))
        << t.hitFrequency() << " against " << e.hitFrequency;
    EXPECT_TRUE(within(t.returnToPlayer(), e.returnToPlayer, std::sqrt(e.payoutVariance)))
        << t.returnToPlayer() << " against " << e.returnToPlayer;
}

TEST(Game1Simulation, SeededRunsRepeat)
{
    stats::Simulator a("game1", 3, enginetest::testAssetDir());
    stats::Simulator b("game1", 3, enginetest::testAssetDir());
    stats::Simulator c("game1", 4, enginetest::testAssetDir());
    a.run(300);
    b.run(300);
    c.run(300);
    EXPECT_EQ(a.totals().totalPaid, b.totals().totalPaid);
    EXPECT_EQ(a.totals().frames, b.totals().frames);
    EXPECT_NE(a.totals().frames, c.totals().frames);
}

TEST(Game1Simulation, UnknownMachine)
{
    EXPECT_THROW(stats::Simulator("game99", 1, enginetest::testAssetDir()), std::runtime_error);
}

} // namespace
