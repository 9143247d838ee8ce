// The nudge machines' figures: the exact chain (forced placements, nudges and
// game9's hold of reel 3) against 10,000 seeded spins of the real machines,
// which also keep every reading on the strip and read every shown symbol.
#include "machines/catalogue.hpp"

#include "tools/stats/family_rules.hpp"
#include "tools/stats/simulate.hpp"
#include "tools/stats/staged_markov.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char* machine;
    double heldFrom, heldTo; // the share of held spins (game9 only)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.machine; }

class NudgeFigures : public ::testing::TestWithParam<Case> {};

TEST_P(NudgeFigures, SeededPlayAgreesWithTheExactChain)
{
    const Case& c = GetParam();
    stats::Simulator sim(c.machine, 7, QUENMARA_ASSET_DIR);
    const int spins = 10000;
    sim.run(spins);
    const auto& t = sim.totals();
    EXPECT_EQ(t.offGrid, 0);
    EXPECT_EQ(t.symbolReadAsNone, 0);
    EXPECT_EQ(t.offStrip, 0);

    auto def = machines::definitionOf(c.machine);
    ASSERT_TRUE(def);
    auto e = stats::stagedFigures(*def, *stats::stagedRulesFor(c.machine, sim.bet()));
    double sigma = std::sqrt(e.payoutVariance / spins);
    EXPECT_NEAR(t.returnToPlayer(), e.returnToPlayer, 4 * sigma) << c.machine;
    double hitSigma = std::sqrt(e.hitFrequency * (1 - e.hitFrequency) / spins);
    EXPECT_NEAR(t.hitFrequency(), e.hitFrequency, 4 * hitSigma) << c.machine;
    EXPECT_GE(e.heldShare, c.heldFrom);
    EXPECT_LE(e.heldShare, c.heldTo);
    // A forced half-stop moves reels 1 and 2 unless it drew where the reel landed.
    if (std::string(c.machine) != "game11") {
        EXPECT_NEAR(e.placedShare[0], 0.5, 0.02);
        EXPECT_NEAR(e.placedShare[1], 0.5, 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, NudgeFigures,
                         ::testing::Values(Case{"game9", 0.04, 0.07}, Case{"game10", 0, 0}, Case{"game11", 0, 0}),
                         [](const auto& info) { return std::string(info.param.machine); });

TEST(NudgeExactFigures, Game10FlatTopPrizeRaisesTheReturnAtBetThree)
{
    auto def = *machines::definitionOf("game10");
    auto one = stats::stagedFigures(def, *stats::stagedRulesFor("game10", 1));
    auto three = stats::stagedFigures(def, *stats::stagedRulesFor("game10", 3));
    // Three 0s pay 1,500 times the bet, or 5,000 credits at bet 3 (1,666.67 times).
    EXPECT_GT(three.returnToPlayer, one.returnToPlayer);
    EXPECT_DOUBLE_EQ(three.hitFrequency, one.hitFrequency);
}

} // namespace
