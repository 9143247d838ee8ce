#include "machines/wildmult/game14.hpp"
#include "machines/wildmult/family.hpp"

#include "engine/pay_rules.hpp"

namespace wildmult {

using namespace engine;

namespace {
constexpr int kWild = 0;
constexpr int kMultiplier = 10; // reel 3 only
const std::vector<int> kMixed{1, 3, 4};

// Reels 1 and 2 (beside the multiplier) both show `s`.
LineTest firstTwoAre(int s)
{
    return [s](const ReelLine& l) { return is(l.v[0], s) && is(l.v[1], s); };
}
// Reels 1 and 2 show two different symbols of `set`.
LineTest firstTwoDifferentIn(const std::vector<int>& set)
{
    return [set](const ReelLine& l) { return l.v[0] != l.v[1] && isIn(l.v[0], set) && isIn(l.v[1], set); };
}
// Beside the 0: the 10 on reel 3 and `s`.
LineTest tenAnd(int s)
{
    return [s](const ReelLine& l) { return is(l.v[2], kMultiplier) && l.count(s) == 1; };
}
} // namespace

// definition() runs before the base is constructed, so it has to stay static.
game14::game14(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game14::suspenseTrigger(double a, double b)
{
    // Needed before the comparison: two equal half-stops such as 2.5 and 2.5 would otherwise pass
    // as a pair.
    if (!isWhole(a) || !isWhole(b)) return false;
    if (a == b) return !is(a, 1) && !is(a, 5);
    // The values differ here, so at most one is the 0 and the ternary picks the other: 0 and 11
    // give true, 5 and 0 give false.
    if (is(a, kWild) || is(b, kWild)) return isIn(is(a, kWild) ? b : a, {2, 3, 4, 11});
    return false;
}

PayTable game14::payTable()
{
    std::vector<PayGroup> groups;
    groups.push_back({"three alike", allAlike(),
                      {threeOf(2, 200, 2), threeOf(11, 70, 2), threeOf(3, 12, 4), threeOf(4, 8, 4), threeOf(1, 5, 4),
                       threeOf(5, 3, 1), threeOf(kWild, 500, 3)}});
    // Two 0s pay nine times the three-alike amount, so 200 becomes 1800 and 8 becomes 72. The 10
    // has no three-alike amount, and 0-0-10 pays its own 1000.
    groups.push_back({"two 0s", countIs(kWild, 2),
                      {pairBeside(kWild, 2, 1800, 7), pairBeside(kWild, 11, 630, 7), pairBeside(kWild, 3, 108, 8),
                       pairBeside(kWild, 4, 72, 8), pairBeside(kWild, 1, 45, 8), pairBeside(kWild, 5, 27, 1),
                       pairBeside(kWild, kMultiplier, 1000, 3)}});
    // One 0 triples the amount of the pair, 200 to 600 for the 2s. 0-5-5 is settled at 9 before
    // the row for a single 5 is tried.
    groups.push_back({"one 0", countIs(kWild, 1),
                      {besideOne(kWild, "0 with two 2s", bothAre(2), 600, 7),
                       besideOne(kWild, "0 with two 11s", bothAre(11), 210, 7),
                       besideOne(kWild, "0 with two 3s", bothAre(3), 36, 8),
                       // A pair of 4s counts 3, not its three-alike 8.
                       besideOne(kWild, "0 with two 4s", bothAre(4), 9, 8),
                       besideOne(kWild, "0 with two 1s", bothAre(1), 15, 8),
                       besideOne(kWild, "0 with two 5s", bothAre(5), 9, 1),
                       // Beside the 10 as well: a 0 and a 5 pay 6 with those two lit.
                       besideOne(kWild, "0 with a 5", eitherIs(5), 6, 1, only({kWild, 5})),
                       besideOne(kWild, "0 with 1, 3, 4", differentFrom(kMixed), 3, 8),
                       {"0, 2 and 10", tenAnd(2), 30000, 7, nullptr},
                       {"0, 11 and 10", tenAnd(11), 10500, 7, nullptr},
                       {"0, 3 and 10", tenAnd(3), 1800, 8, nullptr},
                       {"0, 4 and 10", tenAnd(4), 1200, 8, nullptr},
                       {"0, 1 and 10", tenAnd(1), 750, 8, nullptr}}});
    // No 0 gets this far. A pair pays fifty times its amount, 70 to 3500 for the 11s, while 2-3-10
    // fits no row and pays nothing.
    groups.push_back({"the 10", [](const ReelLine& l) { return is(l.v[2], kMultiplier); },
                      {{"2-2-10", firstTwoAre(2), 10000, 7, nullptr},
                       {"11-11-10", firstTwoAre(11), 3500, 7, nullptr},
                       {"3-3-10", firstTwoAre(3), 600, 8, nullptr},
                       // The pair of 4s counts 3 here too: 3 times 50.
                       {"4-4-10", firstTwoAre(4), 150, 8, nullptr},
                       {"1-1-10", firstTwoAre(1), 250, 8, nullptr},
                       {"5-5-10", firstTwoAre(5), 150, 1, nullptr},
                       {"a 5 with 10", countIs(5, 1), 100, 1, only({5, kMultiplier})},
                       {"1, 3, 4 with 10", firstTwoDifferentIn(kMixed), 50, 8, nullptr}}});
    groups.push_back({"1, 3, 4", [](const ReelLine& l) { return l.allIn({1, 3, 4}); },
                      {allFrom("1, 3, 4", kMixed, 1, 1)}});
    // Catches every line left over: 2-5-11 pays 1 for its single 5, and a line without a 5 matches
    // neither row.
    groups.push_back({"5s", always(),
                      {{"two 5s", countIs(5, 2), 2, 1, only({5})}, {"one 5", countIs(5, 1), 1, 1, only({5})}}});
    return PayTable(std::move(groups));
}

machineDefinition game14::definition()
{
    StripMap firstTwo({0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 1, 11});
    StripMap third({0, 1, 2, 3, 4, 5, 1, 2, 3, 4, kMultiplier, 11});
    machineDefinition d = oneLineDefinition("game14", {firstTwo, firstTwo, third},
                                            SnapVariant::MinusTenth, &game14::suspenseTrigger, payTable());
    d.stripMapMoment = StripMapMoment::ReelThreeStop;
    d.spinFinishesCountUp = true;
    d.presentation.onNarrowReels();
    familyPieces(d);
    return d;
}

} // namespace wildmult
