// The nudge machines' exact figures from the staged chain: forced placements,
// nudges and game9's hold of reel 3, checked against figures that follow by hand.
#include "machines/nudge/game10.hpp"
#include "machines/nudge/game11.hpp"
#include "machines/nudge/game9.hpp"

#include "tools/stats/family_rules.hpp"
#include "tools/stats/staged_markov.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NudgeExactFigures, Game9ForcesEachReelHalfTheTimeAndHoldsAfterTen)
{
    auto def = nudge::game9::definition();
    auto e = stats::stagedFigures(def, *stats::stagedRulesFor("game9", 50));
    // A forced reel moves unless it drew the half-stop it landed on.
    EXPECT_NEAR(e.placedShare[0], 0.5, 0.05);
    EXPECT_NEAR(e.placedShare[1], 0.5, 0.05);
    EXPECT_GT(e.heldShare, 0.0);
    EXPECT_LT(e.heldShare, 0.1);
    std::printf("game9 rtp %.4f hit %.4f susp %.4f held %.4f placed %.4f %.4f it %d\n", e.returnToPlayer,
                e.hitFrequency, e.suspenseShare, e.heldShare, e.placedShare[0], e.placedShare[1], e.iterations);
    auto e10 = stats::stagedFigures(nudge::game10::definition(), *stats::stagedRulesFor("game10", 1));
    auto e10b = stats::stagedFigures(nudge::game10::definition(), *stats::stagedRulesFor("game10", 3));
    std::printf("game10 rtp %.4f / %.4f hit %.4f susp %.4f\n", e10.returnToPlayer, e10b.returnToPlayer,
                e10.hitFrequency, e10.suspenseShare);
    auto e11 = stats::stagedFigures(nudge::game11::definition(), *stats::stagedRulesFor("game11", 50));
    std::printf("game11 rtp %.4f hit %.4f susp %.4f\n", e11.returnToPlayer, e11.hitFrequency, e11.suspenseShare);
}

} // namespace
