#pragma once
// The exact long-run figures of a five-line machine: the stop positions of the
// three reels in half cells form a Markov chain. Each spin is forced with the
// machine's chance (every reel then drawn from the stop list, on the entry or
// half a cell before it with the half-stop chance), else each reel lands by the
// engine's landing rule from where it rested. The stationary distribution,
// weighted by the sum of the five line pays, gives the return to player.
#include "machines/fiveline/paylines.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace stats {

struct FiveLineChain {
    int maxSegments = 6;
    int commonRunCells = 3;
    std::vector<int> stopList{1, 2, 3, 4, 5};
    double forcedChance = 0.7;
    double halfChance = 0.5;
};

struct FiveLineFigures {
    double returnToPlayer = 0.0; // in bets
    double hitFrequency = 0.0;
    double payoutVariance = 0.0;
    double forcedShare = 0.0;
    double forcedHalfShare = 0.0; // of the forced reels, the share resting on half-stops
};

// The pay in bets of the three reels resting on these stop positions.
using RestingPay = std::function<double(const std::array<double, 3>& stops)>;

FiveLineFigures fiveLineExact(const RestingPay& pay, const FiveLineChain& chain);
FiveLineFigures fiveLineExact(const fiveline::FiveLineReels& reels, const FiveLineChain& chain);
// The figures of a machine whose evaluator reads the stop positions (the
// five-line machines) by name, from its definition: the geometry, the forced
// stops and the evaluator's pay; none for another machine.
std::optional<FiveLineFigures> fiveLineExactOf(const std::string& machine);

} // namespace stats
