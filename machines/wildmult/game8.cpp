#include "machines/wildmult/game8.hpp"
#include "machines/wildmult/family.hpp"

#include "engine/pay_rules.hpp"

namespace wildmult {

using namespace engine;

namespace {
constexpr int kWild = 0;
const std::vector<int> kOneSix{1, 6};
const std::vector<int> kOneThreeFourSix{1, 3, 4, 6};
const std::vector<int> kTwoSixSeven{2, 6, 7};

// The rule, numbered, with exactly `wilds` 0s on the line.
PayRule numbered(int number, int wilds, PayRule r)
{
    r.name = std::to_string(number) + ": " + r.name;
    // The old test is moved into the lambda before the member is overwritten. The count is checked
    // first, so a rule written for one 0 is never asked about a line with none or two.
    r.when = [wilds, test = std::move(r.when)](const ReelLine& l) { return l.count(kWild) == wilds && test(l); };
    return r;
}
// For rules whose own test already settles the 0s: three alike, or a set without the 0.
PayRule numbered(int number, PayRule r)
{
    r.name = std::to_string(number) + ": " + r.name;
    return r;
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
    // Also reached by 2 and 7, which start nothing although any third symbol of that set pays by
    // rule 29.
    return false;
}

// One 0 doubles a three-alike amount and two give four times: 15 for the 6s becomes 30 and 60.
// Order decides between overlapping rules: 1-6-6 fits 27 and 28 and gets 2 instead of 0.5, and
// 0-2-2 stops at rule 16 with 80 before rule 26 could give 20.
PayTable game8::payTable()
{
    // One list, tried in order, numbered as the pay chart numbers it.
    std::vector<PayRule> rules{
        numbered(1, threeOf(2, 40, 2)),
        numbered(2, threeOf(6, 15, 2)),
        numbered(3, threeOf(7, 25, 2)),
        numbered(4, threeOf(3, 6, 4)),
        numbered(5, threeOf(4, 4, 4)),
        numbered(6, threeOf(1, 3, 4)),
        numbered(7, threeOf(5, 2, 1)),
        numbered(8, threeOf(kWild, 200, 3)),
        numbered(9, 2, pairBeside(kWild, 2, 160, 7)),
        numbered(10, 2, pairBeside(kWild, 6, 60, 7)),
        numbered(11, 2, pairBeside(kWild, 7, 100, 7)),
        numbered(12, 2, pairBeside(kWild, 3, 24, 8)),
        numbered(13, 2, pairBeside(kWild, 4, 16, 8)),
        numbered(14, 2, pairBeside(kWild, 1, 12, 8)),
        numbered(15, 2, pairBeside(kWild, 5, 8, 1)),
        numbered(16, 1, besideOne(kWild, "0 with two 2s", bothAre(2), 80, 7)),
        numbered(17, 1, besideOne(kWild, "0 with two 6s", bothAre(6), 30, 7)),
        numbered(18, 1, besideOne(kWild, "0 with two 7s", bothAre(7), 50, 7)),
        numbered(19, 1, besideOne(kWild, "0 with two 3s", bothAre(3), 12, 8)),
        numbered(20, 1, besideOne(kWild, "0 with two 4s", bothAre(4), 8, 8)),
        numbered(21, 1, besideOne(kWild, "0 with two 1s", bothAre(1), 6, 8)),
        numbered(22, 1, besideOne(kWild, "0 with two 5s", bothAre(5), 4, 1)),
        numbered(23, 1, besideOne(kWild, "0 with a 5", eitherIs(5), 2, 1, only({kWild, 5}))),
        numbered(24, 1, besideOne(kWild, "0 with 1 and 6", bothFrom(kOneSix), 4, 8)),
        numbered(25, 1, besideOne(kWild, "0 with 1, 3, 4, 6", bothFrom(kOneThreeFourSix), 1, 8)),
        // Twenty times the bet, not twice the 8 of rule 29.
        numbered(26, 1, besideOne(kWild, "0 with 2, 6, 7", bothFrom(kTwoSixSeven), 20, 8)),
        numbered(27, allFrom("1 and 6", kOneSix, 2, 1)),
        numbered(28, allFrom("1, 3, 4, 6", kOneThreeFourSix, 0.5, 1)),
        numbered(29, allFrom("2, 6, 7", kTwoSixSeven, 8, 1)),
        numbered(30, 0, {"two 5s", countIs(5, 2), 1, 1, only({5})}),
        numbered(31, 0, {"one 5", countIs(5, 1), 0.5, 1, only({5})}),
    };
    return PayTable({{"line", always(), std::move(rules)}});
}

machineDefinition game8::definition()
{
    StripMap map({0, 1, 2, 3, 4, 5, 6, 7, 3, 4, 1});
    machineDefinition d = oneLineDefinition("game8", {map, map, map},
                                            SnapVariant::NearestHalf, &game8::suspenseTrigger, payTable());
    d.stripMapMoment = StripMapMoment::ReelThreeStop;
    d.stopSounds.bigWinStop = {std::vector<double>{0, 11}, std::vector<double>{0, 11}, std::vector<double>{0, 11}};
    d.countUp = CountUpTable::fast();
    d.spinFinishesCountUp = true;
    d.presentation.onNarrowReels();
    familyPieces(d);
    return d;
}

} // namespace wildmult
