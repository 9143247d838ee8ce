// Seeded play of the five-line machines on their own screens against the
// exact chain: forced spins, half-stops, readings that match where the strips
// rest, and the return.
#include "tools/stats/fiveline_exact.hpp"
#include "machines/fiveline/tables.hpp"
#include "tools/stats/simulate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

struct Run {
    const char* machine;
    uint64_t seed;
};

void PrintTo(const Run& r, std::ostream* os) { *os << r.machine << ", seed " << r.seed; }

class FiveLineSeeded : public ::testing::TestWithParam<Run> {};

TEST_P(FiveLineSeeded, ForcedStopsReadingsAndReturn)
{
    const auto& run = GetParam();
    stats::Simulator sim(run.machine, run.seed, QUENMARA_ASSET_DIR);
    constexpr int64_t kSpins = 10000;
    sim.run(kSpins);
    const auto& t = sim.totals();
    // Every reel of every spin stores where its strip rests, on the half grid:
    // a reel that shows symbols is never read as blanks.
    EXPECT_EQ(t.misread, 0);
    EXPECT_EQ(t.offGrid, 0);
    // The roll at reel 1's stop forces all three reels in 70 % of spins, half
    // of those reels resting on half-stops (binomial: 3 standard errors).
    EXPECT_NEAR(t.forcedShare(), 0.7, 3.0 * std::sqrt(0.21 / kSpins));
    EXPECT_NEAR(t.forcedHalfShare(), 0.5, 3.0 * std::sqrt(0.25 / double(t.forcedReels)));
    EXPECT_EQ(t.forcedReels, 3 * t.forcedSpins);

    auto exact = stats::fiveLineExactOf(run.machine);
    ASSERT_TRUE(exact);
    const double sigma = std::sqrt(exact->payoutVariance / double(kSpins));
    EXPECT_NEAR(t.returnToPlayer(), exact->returnToPlayer, 4.0 * sigma) << run.machine;
    EXPECT_NEAR(t.hitFrequency(), exact->hitFrequency, 4.0 * std::sqrt(0.25 / kSpins)) << run.machine;
}

INSTANTIATE_TEST_SUITE_P(Machines, FiveLineSeeded,
                         ::testing::Values(Run{"game4", 11}, Run{"game21", 12}, Run{"game15", 13}),
                         [](const auto& info) { return std::string(info.param.machine); });

TEST(FiveLineExact, ForcedStopsAndMaps)
{
    EXPECT_FALSE(stats::fiveLineExactOf("game1"));
    auto g15 = stats::fiveLineExactOf("game15");
    ASSERT_TRUE(g15);
    EXPECT_DOUBLE_EQ(g15->forcedShare, 0.7);
    // Every spin forced and whole: game4's top and bottom rows each pay at least
    // 2, and the chain sees the same.
    stats::FiveLineChain chain;
    chain.forcedChance = 1.0;
    chain.halfChance = 0.0;
    auto allForced = stats::fiveLineExact(fiveline::game4Reels(), chain);
    EXPECT_DOUBLE_EQ(allForced.hitFrequency, 1.0);
    EXPECT_GE(allForced.returnToPlayer, 4.0);
}

} // namespace
