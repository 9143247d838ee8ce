#include "machines/wildmult/game8.hpp"

#include "machines/wildmult/wild_rules.hpp"

namespace wildmult {

using namespace engine;

namespace {
constexpr int kWild = 0;
const SymbolSet kOneSix{1, 6};
const SymbolSet kOneThreeFourSix{1, 3, 4, 6};
const SymbolSet kTwoSixSeven{2, 6, 7};

LineTest noWildAllIn(const SymbolSet& set)
{
    return allIn(set); // a set without the 0
}
LineTest noWildCount(int s, int n)
{
    return [s, n](const ReelLine& l) { return l.count(kWild) == 0 && l.count(s) == n; };
}
LineTest oneWildAnd(LineTest rest)
{
    return [rest = std::move(rest)](const ReelLine& l) { return l.count(kWild) == 1 && rest(l); };
}
LineTest twoWildsAnd(int s)
{
    return [s](const ReelLine& l) { return l.count(kWild) == 2 && l.count(s) == 1; };
}
} // namespace

game8::game8(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game8::suspenseTrigger(double a, double b)
{
    if (!isWhole(a) || !isWhole(b)) return false;
    if (a == b) return isIn(a, kTwoSixSeven);
    if (is(a, kWild)) return isIn(b, kTwoSixSeven);
    if (is(b, kWild)) return isIn(a, kTwoSixSeven);
    return false;
}

PayTable game8::payTable()
{
    // One list, tried in order; the numbers are the rules' own.
    std::vector<PayRule> rules{
        rule("1: three 2s", countOf(2, 3), 40, 2),
        rule("2: three 6s", countOf(6, 3), 15, 2),
        rule("3: three 7s", countOf(7, 3), 25, 2),
        rule("4: three 3s", countOf(3, 3), 6, 4),
        rule("5: three 4s", countOf(4, 3), 4, 4),
        rule("6: three 1s", countOf(1, 3), 3, 4),
        rule("7: three 5s", countOf(5, 3), 2, 1),
        rule("8: three 0s", countOf(kWild, 3), 200, 3),
        rule("9: 0-0-2", twoWildsAnd(2), 160, 7),
        rule("10: 0-0-6", twoWildsAnd(6), 60, 7),
        rule("11: 0-0-7", twoWildsAnd(7), 100, 7),
        rule("12: 0-0-3", twoWildsAnd(3), 24, 8),
        rule("13: 0-0-4", twoWildsAnd(4), 16, 8),
        rule("14: 0-0-1", twoWildsAnd(1), 12, 8),
        rule("15: 0-0-5", twoWildsAnd(5), 8, 1),
        rule("16: 0 with two 2s", oneWildAnd(pairBeside(kWild, 2)), 80, 7),
        rule("17: 0 with two 6s", oneWildAnd(pairBeside(kWild, 6)), 30, 7),
        rule("18: 0 with two 7s", oneWildAnd(pairBeside(kWild, 7)), 50, 7),
        rule("19: 0 with two 3s", oneWildAnd(pairBeside(kWild, 3)), 12, 8),
        rule("20: 0 with two 4s", oneWildAnd(pairBeside(kWild, 4)), 8, 8),
        rule("21: 0 with two 1s", oneWildAnd(pairBeside(kWild, 1)), 6, 8),
        rule("22: 0 with two 5s", oneWildAnd(pairBeside(kWild, 5)), 4, 1),
        rule("23: 0 with a 5", oneWildAnd(countOf(5, 1)), 2, 1, only({kWild, 5})),
        rule("24: 0 with 1 and 6", oneWildAnd(besideIn(kWild, kOneSix)), 4, 8),
        rule("25: 0 with 1, 3, 4, 6", oneWildAnd(besideIn(kWild, kOneThreeFourSix)), 1, 8),
        // Twenty times, not twice the 8 of rule 29.
        rule("26: 0 with 2, 6, 7", oneWildAnd(besideIn(kWild, kTwoSixSeven)), 20, 8),
        rule("27: 1 and 6", noWildAllIn(kOneSix), 2, 1),
        rule("28: 1, 3, 4, 6", noWildAllIn(kOneThreeFourSix), 0.5, 1),
        rule("29: 2, 6, 7", noWildAllIn(kTwoSixSeven), 8, 1),
        rule("30: two 5s", noWildCount(5, 2), 1, 1, only({5})),
        rule("31: one 5", noWildCount(5, 1), 0.5, 1, only({5})),
    };
    return PayTable({{"line", always(), std::move(rules)}});
}

machineDefinition game8::definition()
{
    machineDefinition d;
    d.className = "game8";
    d.screen = "game8";
    d.geometry = {11, 196.0, 385.0};
    StripMap map({0, 1, 2, 3, 4, 5, 6, 7, 3, 4, 1});
    d.stripMaps = {map, map, map};
    d.stripMapMoment = StripMapMoment::ReelThreeStop;
    d.snap = SnapVariant::NearestHalf;
    d.suspense.trigger = &game8::suspenseTrigger;
    d.suspense.high = 80.0;
    d.suspense.low = 40.0;
    d.payTable = payTable();
    d.countUp = CountUpTable::fast();
    d.spinFinishesCountUp = true;
    d.presentation.xGrownLarge = {66.0, 240.0, 413.0};
    d.presentation.xGrownSmall = {76.0, 240.0, 413.0};
    d.presentation.xRest = {86.35, 240.0, 393.0};
    d.coinFlightLock = false;
    d.panelSlide = false;
    d.symbolFrameReset = 13;
    d.lobbyButton = "twentyXMachineBtn";
    d.unlockLevel = 30;
    return d;
}

} // namespace wildmult
