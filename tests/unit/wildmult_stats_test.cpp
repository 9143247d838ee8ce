// The statistics tool on the wild-multiplier machines: seeded play of the real
// machines against the exact figures of the chain (with game16's forced stops
// and its outcome onto reel 2's stop position), and readings that stay on the
// half grid inside the strip.
#include "tools/stats/markov.hpp"
#include "tools/stats/simulate.hpp"

#include "machines/catalogue.hpp"

#include "tests/unit/engine_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class WildStats : public ::testing::TestWithParam<const char*> {};

TEST_P(WildStats, SeededPlayAgreesWithTheChain)
{
    const std::string name = GetParam();
    const int64_t spins = 4000;
    stats::Simulator sim(name, 11, QUENMARA_ASSET_DIR);
    sim.run(spins);
    const auto& t = sim.totals();
    auto def = machines::definitionOf(name);
    ASSERT_TRUE(def);
    auto e = stats::exactFigures(*def);
    auto within = [&](double simulated, double exact, double sd) {
        return std::fabs(simulated - exact) <= 5.0 * sd / std::sqrt(double(spins));
    };
    EXPECT_EQ(t.totalBet, 50 * spins);
    EXPECT_EQ(t.offGrid, 0);
    EXPECT_TRUE(within(t.suspenseShare(), e.suspenseShare, std::sqrt(e.suspenseShare * (1 - e.suspenseShare))))
        << t.suspenseShare() << " against " << e.suspenseShare;
    EXPECT_TRUE(within(t.hitFrequency(), e.hitFrequency, std::sqrt(e.hitFrequency * (1 - e.hitFrequency))))
        << t.hitFrequency() << " against " << e.hitFrequency;
    EXPECT_TRUE(within(t.returnToPlayer(), e.returnToPlayer, std::sqrt(e.payoutVariance)))
        << t.returnToPlayer() << " against " << e.returnToPlayer;
}

INSTANTIATE_TEST_SUITE_P(Machines, WildStats, ::testing::Values("game14", "game16", "game8"),
                         [](const auto& info) { return std::string(info.param); });

// game16's forced stops: in 70 % of the spins reels 1 and 2 rest on 1, 2, 3
// or 7, or on the half-stop before one of them, so a forced reel shows no wild
// and no reel-2 multiplier. Without them the chain gives other figures.
TEST(Game16Chain, ForcedStopsChangeTheFigures)
{
    auto def = *machines::definitionOf("game16");
    auto forced = stats::exactFigures(def);
    def.forcedStops.reset();
    auto free = stats::exactFigures(def);
    EXPECT_LT(forced.suspenseShare, free.suspenseShare);
    EXPECT_LT(forced.returnToPlayer, free.returnToPlayer);
    // A reel lands whole with 70 % after a whole stop and always after a
    // half-stop, so unforced it rests whole w = 1 - 0.3w of the time, 1 / 1.3;
    // forced in 70 % of the spins (whole then with 70 %), w = 0.49 + 0.3 (1 - 0.3w).
    EXPECT_NEAR(free.wholeShare[0], 1.0 / 1.3, 1e-9);
    EXPECT_NEAR(forced.wholeShare[0], 0.79 / 1.09, 1e-9);
    EXPECT_NEAR(forced.wholeShare[1], 0.79 / 1.09, 1e-9);
}

} // namespace
