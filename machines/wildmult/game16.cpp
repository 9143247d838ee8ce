#include "machines/wildmult/game16.hpp"
#include "machines/wildmult/family.hpp"

#include "engine/pay_rules.hpp"

namespace wildmult {

using namespace engine;

namespace {
constexpr int kWild = 0;
// Both constants are symbol numbers, not factors. The 3 and the 5 exist only inside the amounts in
// payTable(), which must be reworked by hand if a factor changes.
constexpr int kTimesThree = 4; // reel 2 only
constexpr int kTimesFive = 9;  // reel 2 only
const std::vector<int> kMix{1, 2, 3};

LineTest middleIs(int s)
{
    return [s](const ReelLine& l) { return is(l.v[1], s); };
}
// Reels 1 and 3 both show `s`.
LineTest outerAre(int s)
{
    return [s](const ReelLine& l) { return is(l.v[0], s) && is(l.v[2], s); };
}
LineTest outerFrom(const std::vector<int>& set)
{
    return [set](const ReelLine& l) { return isIn(l.v[0], set) && isIn(l.v[2], set); };
}
// Reel 2's multiplier `m` with the 0 and `s` on reels 1 and 3.
PayRule zeroWith(int m, int s, double times)
{
    // Relies on the one-0 group: with m in the middle and one s, the 0 must be on the other outer
    // reel, so 0-9-7 and 7-9-0 both match.
    return {"0, " + std::to_string(m) + ", " + std::to_string(s),
            [m, s](const ReelLine& l) { return is(l.v[1], m) && l.count(s) == 1; }, times, 1, nullptr};
}
} // namespace

game16::game16(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game16::suspenseTrigger(double a, double b)
{
    if (!isWhole(a) || !isWhole(b)) return false;
    // The order of the arguments matters, as the 4 and the 9 exist on reel 2 only: 7 and 9 give
    // true, 9 and 7 give false.
    return isIn(a, {kWild, 7}) && isIn(b, {kWild, kTimesThree, 7, kTimesFive});
}

// Every amount is the line's base value (7: 10, 1: 7, 2: 5, 3: 3, the mix of
// 1, 2 and 3: 2) times its factors; 0-4-0 and 0-9-0 pay flat 50 and 200. The
// table sets no light bulb and no highlight: every win lights bulb 1 on all
// three reels.
PayTable game16::payTable()
{
    std::vector<PayGroup> groups;
    // Three 0s are three alike and pay nothing.
    groups.push_back({"three alike", allAlike(),
                      {threeOf(7, 10, 1), threeOf(1, 7, 1), threeOf(2, 5, 1), threeOf(3, 3, 1)}});
    // Three 0s were taken by the group above, so this means exactly two. A 4 or 9 in the middle
    // then leaves 0s on both outer reels, and testing reel 2 is enough.
    groups.push_back({"two 0s", [](const ReelLine& l) { return l.count(kWild) >= 2; },
                      {{"0-4-0", middleIs(kTimesThree), 50, 1, nullptr},
                       {"0-9-0", middleIs(kTimesFive), 200, 1, nullptr},
                       pairBeside(kWild, 7, 160, 1), pairBeside(kWild, 1, 112, 1), pairBeside(kWild, 2, 80, 1),
                       pairBeside(kWild, 3, 48, 1)}});
    // The 0 multiplies by 4 on top of reel 2's factor: 0-9-7 pays 10 x 4 x 5 = 200. The mix comes
    // last because equal pairs fit it too, and 0-1-1 must pay 28, not 8.
    groups.push_back({"one 0", countIs(kWild, 1),
                      {besideOne(kWild, "0 with two 7s", bothAre(7), 40, 1),
                       besideOne(kWild, "0 with two 1s", bothAre(1), 28, 1),
                       besideOne(kWild, "0 with two 2s", bothAre(2), 20, 1),
                       besideOne(kWild, "0 with two 3s", bothAre(3), 12, 1), zeroWith(kTimesFive, 7, 200),
                       zeroWith(kTimesFive, 1, 140), zeroWith(kTimesFive, 2, 100), zeroWith(kTimesFive, 3, 60),
                       zeroWith(kTimesThree, 7, 120), zeroWith(kTimesThree, 1, 84), zeroWith(kTimesThree, 2, 60),
                       zeroWith(kTimesThree, 3, 36), besideOne(kWild, "0 with the mix", bothFrom(kMix), 8, 1)}});
    // outerFrom(kMix) also holds for equal symbols, so the pairs stand first: 1-9-1 pays 35, 1-9-2
    // pays 10.
    groups.push_back({"the 9", middleIs(kTimesFive),
                      {{"7-9-7", outerAre(7), 50, 1, nullptr},
                       {"1-9-1", outerAre(1), 35, 1, nullptr},
                       {"2-9-2", outerAre(2), 25, 1, nullptr},
                       {"3-9-3", outerAre(3), 15, 1, nullptr},
                       {"the mix with 9", outerFrom(kMix), 10, 1, nullptr}}});
    groups.push_back({"the 4", middleIs(kTimesThree),
                      {{"7-4-7", outerAre(7), 30, 1, nullptr},
                       {"1-4-1", outerAre(1), 21, 1, nullptr},
                       {"2-4-2", outerAre(2), 15, 1, nullptr},
                       {"3-4-3", outerAre(3), 9, 1, nullptr},
                       {"the mix with 4", outerFrom(kMix), 6, 1, nullptr}}});
    groups.push_back({"the mix", [](const ReelLine& l) { return l.allIn({1, 2, 3}); }, {allFrom("the mix", kMix, 2, 1)}});
    return PayTable(std::move(groups));
}

machineDefinition game16::definition()
{
    StripMap outer({0, 1, 2, 3, 1, 3, 1, 7, 2, 3, 2});
    StripMap middle({0, 1, 2, 3, kTimesThree, 3, 1, 7, 2, kTimesFive, 2});
    machineDefinition d = oneLineDefinition("game16", {outer, middle, outer},
                                            SnapVariant::None, &game16::suspenseTrigger, payTable());
    d.stripMapMoment = StripMapMoment::Evaluation;
    d.forcedStops = ForcedStops::ontoLowsAndSeven();
    d.stopSounds.bigWinStop = {std::vector<double>{0, 11}, std::vector<double>{0, 4, 9, 11},
                               std::vector<double>{0, 11}};
    d.suspense.high = 75.0;
    d.suspense.low = 40.0;
    d.suspense.target = SuspenseTarget::ReelTwoPosition;
    d.countUp = CountUpTable::fast();
    d.spinFinishesCountUp = true;
    d.losingSpinCountsUp = false;
    familyPieces(d);
    d.cycleSpinSoundsV();
    return d;
}

} // namespace wildmult
