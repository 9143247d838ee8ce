#pragma once
// The exact long-run figures of a machine that runs the engine's own reels:
// a Markov chain over the three reels' stop positions in half cells. Each
// spin moves reel k back by 3 + 3k + j cells and one more whole or half cell
// (j from 0 to 5 at 10/20/20/20/20/10 %, whole with 70 % after a whole stop,
// always half after a half-stop); the suspense trigger on reels 1 and 2 then
// runs reel 3 on and places it by the outcome draw. The chain's stationary
// distribution gives the return to player, the hit frequency and the share of
// suspense spins (doubling, multipliers and rewards left out). Forced stops
// (a spin's reels placed on a stop list's entries at their stops) and a
// suspense outcome onto reel 2's stop position extend the chain.
#include "engine/machine_definition.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace stats {

struct ExactFigures {
    double returnToPlayer = 0.0;
    double hitFrequency = 0.0;
    double suspenseShare = 0.0;
    // Variance of one spin's win in bets (for comparing with a simulation).
    double payoutVariance = 0.0;
    // Per reel, the long-run share of whole stops.
    std::vector<double> wholeShare;
    int iterations = 0;
    // The long-run chance of the definition's stored prize (game5's jackpot),
    // left out of the return above.
    double flatHitChance = 0.0;
};

// How often a paying line is paid in all, on average and squared (a feature
// that may pay the line again, as game19's crazy re-spin); {1, 1} for none.
struct LinePayments {
    double mean = 1.0;
    double meanSquare = 1.0;
};
using PaymentsOf = std::function<LinePayments(const engine::PayResult&)>;

// The reel-side rules that move the chain beyond the engine's landings.
struct ChainRules {
    // Forced stops: in `chance` of the spins every reel in `reels` is placed
    // on an entry of `stops` (each as likely), or half a cell before it with
    // `halfChance`, in place of its landing.
    double forcedChance = 0.0;
    std::array<bool, 3> forcedReels{false, false, false};
    std::vector<int> forcedStops;
    double forcedHalfChance = 0.0;
    // (Only the per-spin roll is modelled.)
    // The suspense outcome places reel 3 on reel 2's stop position (the strip
    // map applies only at the evaluation) rather than on its symbol number.
    bool outcomeOnStopPosition = false;
};
// The rules a definition brings.
ChainRules chainRulesOf(const engine::machineDefinition& def);

// Requires the engine's reading on the exact grid and, where the suspense
// outcome places reel 3 by symbol number, strip maps that put each symbol the
// trigger admits on reel 2 at the stop position of its own number on reel 3.
// The return counts each line's credits at `bet` (0: the machine's entry bet),
// flat prizes included, in bets.
ExactFigures exactFigures(const engine::machineDefinition& def, const PaymentsOf& payments = {}, int64_t bet = 0);

} // namespace stats
