#include "machines/wildmult/game16.hpp"

#include "machines/wildmult/wild_rules.hpp"

namespace wildmult {

using namespace engine;

namespace {
constexpr int kWild = 0;
constexpr int kTimesThree = 4; // reel 2 only
constexpr int kTimesFive = 9;  // reel 2 only
const SymbolSet kMix{1, 2, 3};

LineTest middleIs(int s)
{
    return [s](const ReelLine& l) { return is(l.v[1], s); };
}
// Reels 1 and 3 both show `s`.
LineTest outerAre(int s)
{
    return [s](const ReelLine& l) { return is(l.v[0], s) && is(l.v[2], s); };
}
LineTest outerIn(const SymbolSet& set)
{
    return [set](const ReelLine& l) { return isIn(l.v[0], set) && isIn(l.v[2], set); };
}
// Beside the 0 and reel 2's multiplier: `s`.
LineTest zeroMultiplierAnd(int s)
{
    return [s](const ReelLine& l) { return l.count(s) == 1; };
}
} // namespace

game16::game16(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game16::suspenseTrigger(double a, double b)
{
    if (!isWhole(a) || !isWhole(b)) return false;
    return isIn(a, {kWild, 7}) && isIn(b, {kWild, kTimesThree, 7, kTimesFive});
}

// Every amount is the line's base value (7: 10, 1: 7, 2: 5, 3: 3, the mix of
// 1, 2 and 3: 2) times its factors; 0-4-0 and 0-9-0 pay flat 50 and 200. The
// table sets no light bulb and no highlight: every win lights bulb 1 on all
// three reels.
PayTable game16::payTable()
{
    std::vector<PayGroup> groups;
    groups.push_back({"three alike",
                      [](const ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; },
                      {rule("7-7-7", countOf(7, 3), 10, 1), rule("1-1-1", countOf(1, 3), 7, 1),
                       rule("2-2-2", countOf(2, 3), 5, 1), rule("3-3-3", countOf(3, 3), 3, 1)}});
    // Three 0s are three alike above and pay nothing.
    groups.push_back({"two 0s", [](const ReelLine& l) { return l.count(kWild) >= 2; },
                      {rule("0-4-0", middleIs(kTimesThree), 50, 1), rule("0-9-0", middleIs(kTimesFive), 200, 1),
                       rule("two 0s and 7", restIs(kWild, 7), 160, 1), rule("two 0s and 1", restIs(kWild, 1), 112, 1),
                       rule("two 0s and 2", restIs(kWild, 2), 80, 1), rule("two 0s and 3", restIs(kWild, 3), 48, 1)}});
    groups.push_back(
        {"one 0", countOf(kWild, 1),
         {rule("0 with two 7s", pairBeside(kWild, 7), 40, 1), rule("0 with two 1s", pairBeside(kWild, 1), 28, 1),
          rule("0 with two 2s", pairBeside(kWild, 2), 20, 1), rule("0 with two 3s", pairBeside(kWild, 3), 12, 1),
          rule("0, 9, 7", [](const ReelLine& l) { return is(l.v[1], kTimesFive) && zeroMultiplierAnd(7)(l); }, 200, 1),
          rule("0, 9, 1", [](const ReelLine& l) { return is(l.v[1], kTimesFive) && zeroMultiplierAnd(1)(l); }, 140, 1),
          rule("0, 9, 2", [](const ReelLine& l) { return is(l.v[1], kTimesFive) && zeroMultiplierAnd(2)(l); }, 100, 1),
          rule("0, 9, 3", [](const ReelLine& l) { return is(l.v[1], kTimesFive) && zeroMultiplierAnd(3)(l); }, 60, 1),
          rule("0, 4, 7", [](const ReelLine& l) { return is(l.v[1], kTimesThree) && zeroMultiplierAnd(7)(l); }, 120, 1),
          rule("0, 4, 1", [](const ReelLine& l) { return is(l.v[1], kTimesThree) && zeroMultiplierAnd(1)(l); }, 84, 1),
          rule("0, 4, 2", [](const ReelLine& l) { return is(l.v[1], kTimesThree) && zeroMultiplierAnd(2)(l); }, 60, 1),
          rule("0, 4, 3", [](const ReelLine& l) { return is(l.v[1], kTimesThree) && zeroMultiplierAnd(3)(l); }, 36, 1),
          rule("0 with the mix", besideIn(kWild, kMix), 8, 1)}});
    groups.push_back({"the 9", middleIs(kTimesFive),
                      {rule("7-9-7", outerAre(7), 50, 1), rule("1-9-1", outerAre(1), 35, 1),
                       rule("2-9-2", outerAre(2), 25, 1), rule("3-9-3", outerAre(3), 15, 1),
                       rule("the mix with 9", outerIn(kMix), 10, 1)}});
    groups.push_back({"the 4", middleIs(kTimesThree),
                      {rule("7-4-7", outerAre(7), 30, 1), rule("1-4-1", outerAre(1), 21, 1),
                       rule("2-4-2", outerAre(2), 15, 1), rule("3-4-3", outerAre(3), 9, 1),
                       rule("the mix with 4", outerIn(kMix), 6, 1)}});
    groups.push_back({"the mix", allIn(kMix), {rule("the mix", always(), 2, 1)}});
    return PayTable(std::move(groups));
}

machineDefinition game16::definition()
{
    machineDefinition d;
    d.className = "game16";
    d.screen = "game16";
    d.geometry = {11, 196.0, 385.0};
    StripMap outer({0, 1, 2, 3, 1, 3, 1, 7, 2, 3, 2});
    StripMap middle({0, 1, 2, 3, kTimesThree, 3, 1, 7, 2, kTimesFive, 2});
    d.stripMaps = {outer, middle, outer};
    d.stripMapMoment = StripMapMoment::Evaluation;
    d.snap = SnapVariant::None;
    d.suspense.trigger = &game16::suspenseTrigger;
    d.suspense.high = 75.0;
    d.suspense.low = 40.0;
    d.payTable = payTable();
    d.countUp = CountUpTable::fast();
    d.spinFinishesCountUp = true;
    d.losingSpinCountsUp = false;
    d.coinFlightLock = false;
    d.panelSlide = false;
    d.symbolFrameReset = 13;
    d.spinSounds = {"spinSoundV1", "spinSoundV2", "spinSoundV3"};
    d.lobbyButton = "diamond7sMachineBtn";
    d.unlockLevel = 25;
    return d;
}

} // namespace wildmult
