#pragma once
// The pay rules the three-coin machines build their lines from. A line is the
// three reels' symbol numbers after the strip map; a half-stop keeps its x.5
// value and so equals no symbol. The rules are tried in the order a machine
// lists them and the first that matches pays (one group that always decides).
//
// Most of these machines share one shape: a wild 0 that multiplies the line it
// completes, the plain symbols 1, 2 and 3 that also pay mixed, a 7 outside the
// mix and a 9 that pays alone, in a pair and as three.
#include "engine/pay_table.hpp"

#include <string>
#include <utility>
#include <vector>

namespace threecoin {

using Rules = std::vector<engine::PayRule>;
// (symbol, times the bet) rows of one section, in the order they are tried.
using Rows = std::vector<std::pair<int, double>>;

constexpr int kWild = 0;

// Three reels alike on each row's symbol.
Rules threeAlike(const Rows& rows, int bulb = 1);
// Exactly two wilds and the row's symbol on the third reel.
Rules twoWildsWith(const Rows& rows, int bulb = 1);
// Exactly one wild and a pair of the row's symbol.
Rules oneWildPair(const Rows& rows, int bulb = 1);
// One wild and one 9 beside anything (a pair of 9s is matched before): only
// the reels of the wild and the 9 are highlighted.
engine::PayRule oneWildNine(double times, int bulb = 1);
// One wild and two different symbols of `mix` beside it.
engine::PayRule oneWildMix(const std::vector<int>& mix, double times, int bulb = 1);
// No wild, every reel on a symbol of `mix` (three alike are matched before).
engine::PayRule plainMix(const std::vector<int>& mix, double times, int bulb = 1);
// No wild, exactly `count` 9s: only the 9s are highlighted.
engine::PayRule nines(int count, double times, int bulb = 1);

// The line of the shape above with each section's values.
struct WildLineValues {
    Rows threeAlike;   // 0, 7, 1, 2, 3, 9
    Rows twoWilds;     // by the third symbol: 7, 1, 2, 3, 9
    Rows wildPair;     // by the pair: 7, 1, 2, 3, 9
    double wildNine;   // one wild, one 9, anything
    double wildMix;    // one wild, two different of 1, 2, 3
    double mix;        // no wild, 1, 2 and 3 not all alike
    double twoNines;   // no wild, a pair of 9s
    double oneNine;    // no wild, one 9
};
Rules wildLine(const WildLineValues& v);

// A pay table of one group that always decides, with the rules in order.
engine::PayTable orderedTable(Rules rules);

// True for a whole value equal to `symbol`.
inline bool shows(double value, int symbol) { return value == static_cast<double>(symbol); }
bool showsOneOf(double value, const std::vector<int>& symbols);

} // namespace threecoin
