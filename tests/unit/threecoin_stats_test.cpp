// The statistics tool on the three-coin machines: the Markov chain, extended
// to the forced stops, the strip map at the evaluation with the outcome onto
// reel 2's stop position, and the flat top prize at the bet played, against
// seeded play of the real machines at bets 1 and 3.
#include "tools/stats/markov.hpp"
#include "tools/stats/simulate.hpp"

#include "machines/catalogue.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char* machine;
    int64_t bet;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.machine << " at bet " << c.bet; }

class ThreeCoinStats : public ::testing::TestWithParam<Case> {};

TEST_P(ThreeCoinStats, SeededPlayAgreesWithTheChain)
{
    const auto c = GetParam();
    const int64_t spins = 4000;
    stats::Simulator sim(c.machine, 11, QUENMARA_ASSET_DIR);
    ASSERT_TRUE(sim.chooseBet(c.bet));
    ASSERT_EQ(sim.bet(), c.bet);
    sim.run(spins);
    const auto& t = sim.totals();
    auto def = machines::definitionOf(c.machine);
    ASSERT_TRUE(def);
    auto e = stats::exactFigures(*def, {}, c.bet);
    auto within = [&](double simulated, double exact, double sd) {
        return std::fabs(simulated - exact) <= 5.0 * sd / std::sqrt(double(spins));
    };
    EXPECT_EQ(t.totalBet, c.bet * spins);
    EXPECT_EQ(t.offGrid, 0);
    EXPECT_TRUE(within(t.suspenseShare(), e.suspenseShare, std::sqrt(e.suspenseShare * (1 - e.suspenseShare))))
        << t.suspenseShare() << " against " << e.suspenseShare;
    EXPECT_TRUE(within(t.hitFrequency(), e.hitFrequency, std::sqrt(e.hitFrequency * (1 - e.hitFrequency))))
        << t.hitFrequency() << " against " << e.hitFrequency;
    EXPECT_TRUE(within(t.returnToPlayer(), e.returnToPlayer, std::sqrt(e.payoutVariance)))
        << t.returnToPlayer() << " against " << e.returnToPlayer;
}

INSTANTIATE_TEST_SUITE_P(Machines, ThreeCoinStats,
                         ::testing::Values(Case{"game2", 1}, Case{"game2", 3}, Case{"game6", 1}, Case{"game6", 3},
                                           Case{"game17", 1}, Case{"game17", 3}, Case{"game13", 1},
                                           Case{"game13", 3}, Case{"game7", 1}, Case{"game7", 3}),
                         [](const auto& info) {
                             return std::string(info.param.machine) + "_bet" + std::to_string(info.param.bet);
                         });

// By hand: a machine forced on every spin rests reels 1 and 2 on a whole
// entry in 70 % of the spins, and starts the suspense spin only on two whole
// 7s (17.5 % each); one never forced is the unforced chain.
TEST(ThreeCoinChain, ForcedStopsAndTheFlatPrizeMoveTheFigures)
{
    auto def = *machines::definitionOf("game2");
    auto always = def;
    always.forcedStops->forceBelow = 10.0;
    auto a = stats::exactFigures(always, {}, 1);
    EXPECT_NEAR(a.wholeShare[0], 0.7, 1e-12);
    EXPECT_NEAR(a.wholeShare[1], 0.7, 1e-12);
    EXPECT_NEAR(a.suspenseShare, 0.175 * 0.175, 1e-12);

    auto never = def;
    never.forcedStops->forceBelow = 0.0;
    auto unforcedDef = def;
    unforcedDef.forcedStops.reset();
    EXPECT_NEAR(stats::exactFigures(never, {}, 1).returnToPlayer,
                stats::exactFigures(unforcedDef, {}, 1).returnToPlayer, 1e-12);

    auto forced = stats::exactFigures(def, {}, 1);
    EXPECT_GT(forced.suspenseShare, 0.7 * 0.175 * 0.175);
    // At bet 3 three wilds pay 7,500 instead of 6,000: the return grows by
    // their chance times 500 bets.
    auto atThree = stats::exactFigures(def, {}, 3);
    EXPECT_GT(atThree.returnToPlayer, forced.returnToPlayer);
    EXPECT_DOUBLE_EQ(atThree.hitFrequency, forced.hitFrequency);
}

} // namespace
