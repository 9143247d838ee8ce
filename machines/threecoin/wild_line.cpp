/*
 * Turns one machine's amounts into a finished pay table: the row lists become rules in the order
 * given, the fixed rules for 9s and mixes are added, and every rule gets bulb 1.
 */
#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using namespace engine;

PayTable wildLine(const WildLineValues& v)
{
    std::vector<PayRule> three, two, one;
    for (auto [s, times] : v.threeAlike) three.push_back(threeOf(s, times, 1));
    // The flat amount replaces the first row's, so threeAlike must then be non-empty and begin
    // with the 0.
    if (v.flatAtThree > 0) three.front() = flatAt(three.front(), {{3, v.flatAtThree}});
    for (auto [s, times] : v.twoWilds) two.push_back(pairBeside(kWild, s, times, 1));
    for (auto [s, times] : v.wildPair) {
        one.push_back(besideOne(kWild, "0 + two " + std::to_string(s), bothAre(s), times, 1));
    }
    // Follows the pair rows, so a 0 with two 9s takes its pair amount.
    one.push_back(besideOne(kWild, "0 + 9", eitherIs(9), v.wildNine, 1, only({kWild, 9})));
    // Equal pairs are matched above, so both from 1, 2, 3 means two different ones.
    one.push_back(besideOne(kWild, "0 + mix", bothFrom({1, 2, 3}), v.wildMix, 1));
    std::vector<PayRule> none{allFrom("mix", {1, 2, 3}, v.mix, 1),
                              {"two 9s", countIs(9, 2), v.twoNines, 1, only({9})},
                              {"one 9", countIs(9, 1), v.oneNine, 1, only({9})}};
    return PayTable({{"three alike", allAlike(), three},
                     {"two 0s", countIs(kWild, 2), two},
                     {"one 0", countIs(kWild, 1), one},
                     {"no 0", countIs(kWild, 0), none}});
}

} // namespace threecoin
