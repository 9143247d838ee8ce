#include "machines/wildmult/game14.hpp"

#include "machines/wildmult/wild_rules.hpp"

namespace wildmult {

using namespace engine;

namespace {
constexpr int kWild = 0;
constexpr int kMultiplier = 10; // reel 3 only
const SymbolSet kMixed{1, 3, 4};

// Reels 1 and 2 (the multiplier's partners) both show `s`.
LineTest firstTwoAre(int s)
{
    return [s](const ReelLine& l) { return is(l.v[0], s) && is(l.v[1], s); };
}
// Reels 1 and 2 show two different symbols of `set`.
LineTest firstTwoDifferentIn(const SymbolSet& set)
{
    return [set](const ReelLine& l) { return l.v[0] != l.v[1] && isIn(l.v[0], set) && isIn(l.v[1], set); };
}
// The two reels beside the 0 show two different symbols of `set`.
LineTest besideDifferentIn(const SymbolSet& set)
{
    return [set](const ReelLine& l) {
        auto o = l.others(kWild);
        return o[0] != o[1] && isIn(o[0], set) && isIn(o[1], set);
    };
}
// Beside the 0: the 10 and `s`.
LineTest tenAnd(int s)
{
    return [s](const ReelLine& l) { return is(l.v[2], kMultiplier) && l.count(s) == 1; };
}
} // namespace

game14::game14(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game14::suspenseTrigger(double a, double b)
{
    if (!isWhole(a) || !isWhole(b)) return false;
    if (a == b) return !is(a, 1) && !is(a, 5);
    if (is(a, kWild) || is(b, kWild)) {
        double other = is(a, kWild) ? b : a;
        return isIn(other, {2, 3, 4, 11});
    }
    return false;
}

PayTable game14::payTable()
{
    std::vector<PayGroup> groups;
    groups.push_back({"three alike",
                      [](const ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; },
                      {rule("three 2s", countOf(2, 3), 200, 2), rule("three 11s", countOf(11, 3), 70, 2),
                       rule("three 3s", countOf(3, 3), 12, 4), rule("three 4s", countOf(4, 3), 8, 4),
                       rule("three 1s", countOf(1, 3), 5, 4), rule("three 5s", countOf(5, 3), 3, 1),
                       rule("three 0s", countOf(kWild, 3), 500, 3)}});
    groups.push_back({"two 0s", countOf(kWild, 2),
                      {rule("0-0-2", restIs(kWild, 2), 1800, 7), rule("0-0-11", restIs(kWild, 11), 630, 7),
                       rule("0-0-3", restIs(kWild, 3), 108, 8), rule("0-0-4", restIs(kWild, 4), 72, 8),
                       rule("0-0-1", restIs(kWild, 1), 45, 8), rule("0-0-5", restIs(kWild, 5), 27, 1),
                       rule("0-0-10", restIs(kWild, kMultiplier), 1000, 3)}});
    groups.push_back({"one 0", countOf(kWild, 1),
                      {rule("0 with two 2s", pairBeside(kWild, 2), 600, 7),
                       rule("0 with two 11s", pairBeside(kWild, 11), 210, 7),
                       rule("0 with two 3s", pairBeside(kWild, 3), 36, 8),
                       // A pair of 4s counts 3, not its three-alike 8.
                       rule("0 with two 4s", pairBeside(kWild, 4), 9, 8),
                       rule("0 with two 1s", pairBeside(kWild, 1), 15, 8),
                       rule("0 with two 5s", pairBeside(kWild, 5), 9, 1),
                       // Also beside the 10: a 0 and a 5 pay 6 wherever the 10 is.
                       rule("0 with a 5", countOf(5, 1), 6, 1, only({kWild, 5})),
                       rule("0 with 1, 3, 4", besideDifferentIn(kMixed), 3, 8),
                       rule("0, 2 and 10", tenAnd(2), 30000, 7), rule("0, 11 and 10", tenAnd(11), 10500, 7),
                       rule("0, 3 and 10", tenAnd(3), 1800, 8), rule("0, 4 and 10", tenAnd(4), 1200, 8),
                       rule("0, 1 and 10", tenAnd(1), 750, 8)}});
    groups.push_back({"the 10", [](const ReelLine& l) { return is(l.v[2], kMultiplier); },
                      {rule("2-2-10", firstTwoAre(2), 10000, 7), rule("11-11-10", firstTwoAre(11), 3500, 7),
                       rule("3-3-10", firstTwoAre(3), 600, 8),
                       // A pair of 4s counts 3 here too: 3 times 50.
                       rule("4-4-10", firstTwoAre(4), 150, 8), rule("1-1-10", firstTwoAre(1), 250, 8),
                       rule("5-5-10", firstTwoAre(5), 150, 1),
                       rule("a 5 with 10", countOf(5, 1), 100, 1, only({5, kMultiplier})),
                       rule("1, 3, 4 with 10", firstTwoDifferentIn(kMixed), 50, 8)}});
    groups.push_back({"1, 3, 4", allIn(kMixed), {rule("any 1, 3, 4", always(), 1, 1)}});
    groups.push_back({"5s", always(),
                      {rule("two 5s", countOf(5, 2), 2, 1, only({5})), rule("one 5", countOf(5, 1), 1, 1, only({5}))}});
    return PayTable(std::move(groups));
}

machineDefinition game14::definition()
{
    machineDefinition d;
    d.className = "game14";
    d.screen = "game14";
    d.geometry = {12, 196.0, 385.0};
    StripMap firstTwo({0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 1, 11});
    StripMap third({0, 1, 2, 3, 4, 5, 1, 2, 3, 4, kMultiplier, 11});
    d.stripMaps = {firstTwo, firstTwo, third};
    d.stripMapMoment = StripMapMoment::ReelThreeStop;
    d.snap = SnapVariant::MinusTenth;
    d.suspense.trigger = &game14::suspenseTrigger;
    d.suspense.high = 80.0;
    d.suspense.low = 40.0;
    d.payTable = payTable();
    d.countUp = CountUpTable::standard();
    d.spinFinishesCountUp = true;
    d.presentation.xGrownLarge = {66.0, 240.0, 413.0};
    d.presentation.xGrownSmall = {76.0, 240.0, 413.0};
    d.presentation.xRest = {86.35, 240.0, 393.0};
    d.coinFlightLock = false;
    d.panelSlide = false;
    d.symbolFrameReset = 13;
    d.lobbyButton = "fiftyXMachineBtn";
    d.unlockLevel = 120;
    return d;
}

} // namespace wildmult
