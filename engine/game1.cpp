/*
 * Supplies the data that turns the engine's reels into one machine. The constructor hands
 * definition() to the base class; definition() gathers the strip map, suspenseTrigger as a
 * callback and the finished payTable(). These functions are static and keep no state, so each call
 * builds the same values afresh. The trigger and the pay rules both read symbol numbers, after the
 * strip map.
 */
#include "engine/game1.hpp"

#include "engine/pay_rules.hpp"

namespace engine {

namespace {
constexpr int kWildTen = 0;  // wild, times 10
constexpr int kWildThree = 4; // wild, times 3
constexpr int kSix = 6;
} // namespace

game1::game1(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game1::suspenseTrigger(double a, double b)
{
    // Tested first so that two equal blanks (half-cell stops) do not pass as a pair below.
    if (!isWhole(a) || !isWhole(b)) return false;
    if (a == b) return true;
    bool wild = isIn(a, {kWildTen, kWildThree}) || isIn(b, {kWildTen, kWildThree});
    // 0 with 3 or with 4 passes; 0 with 6 does not, though it can still pay. 6 with 6 has already
    // passed as a pair.
    return wild && !is(a, kSix) && !is(b, kSix);
}

PayTable game1::payTable()
{
    const int Z0 = kWildTen, F4 = kWildThree;
    std::vector<PayGroup> groups;
    // Groups overlap: 2, 2, 2 pays 30 here but also fits 6.2, worth 4, so keep their order.
    groups.push_back({"three alike",
                      [](const ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; },
                      {threeOf(0, 250, 3), threeOf(4, 100, 3), threeOf(2, 30, 2), threeOf(12, 10, 4), threeOf(3, 7, 4),
                       threeOf(5, 5, 4), threeOf(1, 3, 4), threeOf(6, 2, 1)}});
    // A repeated wild multiplies once: 0, 0, 2 pays 30 x 10 = 300.
    groups.push_back({"two 0s",
                      [](const ReelLine& l) { return l.count(kWildTen) == 2; },
                      {pairBeside(Z0, 2, 300, 7), pairBeside(Z0, 12, 100, 8), pairBeside(Z0, 3, 70, 8),
                       pairBeside(Z0, 5, 50, 8), pairBeside(Z0, 4, 50, 3), pairBeside(Z0, 1, 30, 8),
                       pairBeside(Z0, 6, 20, 1)}});
    // 4, 4, 0 also meets the condition of "one 0", which has no rule for two 4s; its 50 comes from
    // here.
    groups.push_back({"two 4s",
                      [](const ReelLine& l) { return l.count(kWildThree) == 2; },
                      {pairBeside(F4, 2, 90, 7), pairBeside(F4, 0, 50, 3), pairBeside(F4, 12, 30, 7),
                       pairBeside(F4, 3, 21, 8), pairBeside(F4, 5, 15, 8), pairBeside(F4, 1, 9, 8),
                       pairBeside(F4, 6, 6, 1)}});
    // Different wilds multiply together: 0, 4, 2 pays 30 x 10 x 3 = 900.
    groups.push_back({"one 0",
                      [](const ReelLine& l) { return l.count(kWildTen) == 1; },
                      {besideOne(Z0, "4.1", bothAre(2), 300, 7), besideOne(Z0, "4.2", bothAre(12), 100, 7),
                       besideOne(Z0, "4.3", oneAndOne(2, 12), 40, 7), besideOne(Z0, "4.4", bothAre(3), 70, 8),
                       besideOne(Z0, "4.5", bothAre(5), 50, 8), besideOne(Z0, "4.6", bothAre(1), 30, 8),
                       besideOne(Z0, "4.7", bothAre(6), 20, 1), besideOne(Z0, "4.8", eitherIs(6), 10, 1, only({Z0, kSix})),
                       besideOne(Z0, "4.9", bothFrom({1, 3, 5}), 10, 8), besideOne(Z0, "4.10", oneAndOne(4, 2), 900, 7),
                       besideOne(Z0, "4.11", oneAndOne(4, 12), 300, 7), besideOne(Z0, "4.12", oneAndOne(4, 3), 210, 8),
                       besideOne(Z0, "4.13", oneAndOne(4, 5), 150, 8), besideOne(Z0, "4.14", oneAndOne(4, 1), 90, 8)}});
    groups.push_back({"one 4",
                      [](const ReelLine& l) { return l.count(kWildThree) == 1 && l.count(kWildTen) == 0; },
                      {besideOne(F4, "5.1", bothAre(2), 90, 7), besideOne(F4, "5.2", bothAre(12), 30, 7),
                       besideOne(F4, "5.3", oneAndOne(2, 12), 12, 7), besideOne(F4, "5.4", bothAre(3), 21, 8),
                       besideOne(F4, "5.5", bothAre(5), 15, 8), besideOne(F4, "5.6", bothAre(1), 9, 8),
                       besideOne(F4, "5.7", bothAre(6), 6, 1), besideOne(F4, "5.8", eitherIs(6), 3, 1, only({F4, kSix})),
                       besideOne(F4, "5.9", bothFrom({1, 3, 5}), 3, 8)}});
    // Mixed lines such as 1, 1, 2 match no rule. 6.4 pays half the bet, the only multiple below 1.
    groups.push_back({"no wild",
                      [](const ReelLine& l) { return l.count(kWildTen) == 0 && l.count(kWildThree) == 0; },
                      {{"6.1", [](const ReelLine& l) { return l.allIn({1, 3, 5}); }, 1, 1, nullptr},
                       {"6.2", [](const ReelLine& l) { return l.allIn({2, 12}); }, 4, 7, nullptr},
                       {"6.3", [](const ReelLine& l) { return l.count(kSix) == 2; }, 1, 1, only({kSix})},
                       {"6.4", [](const ReelLine& l) { return l.count(kSix) == 1; }, 0.5, 1, only({kSix})}}});
    return PayTable(std::move(groups));
}

machineDefinition game1::definition()
{
    // Indexed by stop position: 7 and 11 both show symbol 1. Symbols 0, 4, 6 and 12 have one cell
    // each, 1 has three.
    StripMap map({0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 5, 1, 12});
    machineDefinition d = oneLineDefinition("game1", {map, map, map},
                                            SnapVariant::MinusTenth, &game1::suspenseTrigger, payTable());
    return d;
}

} // namespace engine
