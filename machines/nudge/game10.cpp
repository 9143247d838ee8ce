/*
 * Puts together the definition of a nudge machine from static builders. The constructor passes
 * definition() to the engine; definition() gives all three reels the same strip map, starts from
 * the half-stop definition, then applies the three-coin controls and the wild reveal on top.
 */
#include "machines/nudge/game10.hpp"

#include "machines/nudge/nudge_definition.hpp"
#include "machines/threecoin/threecoin.hpp"

#include "engine/pay_rules.hpp"

namespace nudge {

using namespace engine;

game10::game10(platform::Runtime& rt, std::unique_ptr<machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
}

StripMap game10::stripMap() { return halfStopStripMap(); }

bool game10::suspenseTrigger(double a, double b) { return zeroOrSevenOnBoth(a, b); }

TintTable game10::tints() { return halfStopTints(); }

PayTable game10::payTable()
{
    std::vector<PayGroup> groups;
    // At bet 3 the flat prize replaces the multiple: bets 1 and 2 win 1,500 and 3,000, bet 3 wins
    // 5,000 instead of 4,500.
    groups.push_back({"three alike", allAlike(),
                      {flatAt(threeOf(0, 1500, 2), {{3, kFlatTopPrize}}), threeOf(7, 120, 4), threeOf(1, 40, 4),
                       threeOf(2, 25, 3), threeOf(3, 10, 3), threeOf(12, 5, 3)}});
    // Each 0 doubles the pay of the symbol it completes: three 7s pay 120, 0 7 7 pays 240 and 0 0
    // 7 pays 480.
    groups.push_back({"two 0s", countIs(0, 2),
                      {pairBeside(0, 7, 480, 1), pairBeside(0, 1, 160, 3), pairBeside(0, 2, 100, 7),
                       pairBeside(0, 3, 40, 8), pairBeside(0, 12, 20, 8)}});
    // Order counts: 0 12 12 must meet its own rule (10) before the looser one for a single 12 (6).
    groups.push_back({"one 0", countIs(0, 1),
                      {besideOne(0, "0 + 7 7", bothAre(7), 240, 1), besideOne(0, "0 + 1 1", bothAre(1), 80, 5),
                       besideOne(0, "0 + 2 2", bothAre(2), 50, 7), besideOne(0, "0 + 3 3", bothAre(3), 20, 8),
                       besideOne(0, "0 + 12 12", bothAre(12), 10, 8),
                       besideOne(0, "0 + a 12", eitherIs(12), 6, 1, only({0, 12})),
                       besideOne(0, "0 + mixed", differentFrom({1, 2, 3}), 12, 3)}});
    groups.push_back({"no 0", countIs(0, 0),
                      {allFrom("mixed", {1, 2, 3}, 3, 3), {"two 12s", countIs(12, 2), 3, 8, only({12})},
                       {"one 12", countIs(12, 1), 1, 1, only({12})}}});
    return PayTable(std::move(groups));
}

machineDefinition game10::definition()
{
    StripMap map = stripMap();
    machineDefinition d =
        halfStopDefinition({"game10", {13, 196.0, 345.0}, {map, map, map}, &game10::suspenseTrigger, tints(), payTable()});
    threecoin::threeCoinControls(d);
    WildReveal reveal;
    reveal.spots = {{{{0, "animation0"}}, {{0, "animation0"}}, {{0, "animation0"}}}};
    reveal.rects = {{{84.3, 461.7, 133.35, 112}, {238.35, 461.4, 133.85, 112.55}, {391.8, 461.9, 133.85, 112.55}}};
    d.reveal = reveal;
    return d;
}

} // namespace nudge
