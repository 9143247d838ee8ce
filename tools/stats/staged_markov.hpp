#pragma once
// The exact long-run figures of a machine whose spin changes the reels in
// stages after the engine's landing rule: a joint placement of reels 1 and 2
// at their stops (forced stops or forced half-stops), the suspense spin with
// its outcome onto reel 2's stop position, a move of each reel after reel 3's
// settle (the nudge), and a hold of reel 3 for one spin. A Markov chain over
// the three stop positions in half cells (and the hold) is run to its
// stationary distribution, which weights the pay of each resting line.
#include "engine/machine_definition.hpp"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace stats {

struct StagedRules {
    // One outcome of reels 1 and 2's placement: their half-cell indices and its chance.
    struct PairOutcome {
        int a = 0, b = 0;
        double chance = 0.0;
    };
    // Reels 1 and 2 as they landed (half-cell indices) to where they rest at reel 3's stop.
    // Empty: as landed.
    std::function<std::vector<PairOutcome>(int a, int b)> placeReelsOneTwo;
    // Reel k's half-cell index after reel 3's settle (the nudge). Empty: unchanged.
    std::function<int(int reel, int halfCells)> afterSettle;
    // Reel 3's hold: whether the spin that ends on this resting line (half-cell
    // indices after afterSettle) with the hold as it was leaves reel 3 held.
    // A held reel 3 does not travel and starts no suspense spin. Empty: no hold.
    std::function<bool(bool held, int a, int b, int c)> holdsNext;
    // The bet played: a rule's flat amount at this bet counts as that many credits.
    int64_t bet = 1;
};

struct StagedFigures {
    double returnToPlayer = 0.0;
    double hitFrequency = 0.0;
    double suspenseShare = 0.0;
    double payoutVariance = 0.0; // of one spin's win in bets
    double heldShare = 0.0;      // spins with reel 3 held
    // Per reel, the share of spins whose stop at the reel's own landing was
    // replaced by a placement (reels 1 and 2).
    std::vector<double> placedShare;
    int iterations = 0;
};

// The landing rule and suspense timing are the definition's (ReelTiming); the
// suspense outcome places reel 3 on reel 2's stop position, half a cell below
// it, or leaves it as landed, by the definition's thresholds.
StagedFigures stagedFigures(const engine::machineDefinition& def, const StagedRules& rules);

} // namespace stats
