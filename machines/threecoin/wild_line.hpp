#pragma once
// The pay line most three-coin machines share (game2, game6, game17): a wild 0
// that multiplies the line it completes, the plain symbols 1, 2 and 3 that
// also pay mixed, a 7 outside the mix and a 9 that pays alone, in a pair and
// as three. The groups are tried in order (three alike, two 0s, one 0, no 0)
// and the first that holds decides; a half-stop equals no symbol. Built from
// the engine's pay-rule builders (engine/pay_rules.hpp).
#include "engine/pay_rules.hpp"

#include <utility>
#include <vector>

namespace threecoin {

constexpr int kWild = 0;

// (symbol, times the bet) rows of one section, in the order they are tried.
using Rows = std::vector<std::pair<int, double>>;

struct WildLineValues {
    Rows threeAlike;   // 0, 7, 1, 2, 3, 9
    Rows twoWilds;     // by the third symbol: 7, 1, 2, 3, 9
    Rows wildPair;     // by the pair beside one wild: 7, 1, 2, 3, 9
    double wildNine;   // one wild, one 9 and anything else: only the 0 and the 9 light
    double wildMix;    // one wild, two different of 1, 2, 3
    double mix;        // no wild, 1, 2 and 3 not all alike
    double twoNines;   // no wild, a pair of 9s: only the 9s light
    double oneNine;    // no wild, one 9: only the 9 lights
    int64_t flatAtThree = 0; // three wilds at bet 3, when flat
};
engine::PayTable wildLine(const WildLineValues& v);

// True for a whole value equal to `symbol`.
inline bool shows(double value, int symbol) { return engine::is(value, symbol); }

} // namespace threecoin
