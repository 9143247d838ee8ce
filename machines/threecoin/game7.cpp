#include "machines/threecoin/game7.hpp"

#include "machines/threecoin/threecoin.hpp"
#include "machines/threecoin/wild_line.hpp"

#include <tuple>

namespace threecoin {

using namespace engine;

namespace {
const std::vector<int> kHigh{2, 10};
const std::vector<int> kLow{1, 3, 4};
} // namespace

game7::game7(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game7::suspenseTrigger(double a, double b)
{
    // Half-stops are turned away before the comparison; otherwise two reels both on 2.5 would
    // count as alike.
    if (!isWhole(a) || !isWhole(b)) return false;
    if (a == b) return !shows(a, 1);
    // A wild needs a partner other than 1: 0 beside 3 triggers, 0 beside 1 does not. Two wilds
    // have already passed as an equal pair.
    if (shows(a, kWild)) return !shows(b, 1);
    if (shows(b, kWild)) return !shows(a, 1);
    return false;
}

PayTable game7::payTable()
{
    using Row = std::tuple<int, double, int>; // symbol, times the bet, light-bulb number
    std::vector<PayRule> three, two, one;
    for (auto [s, times, bulb] : std::vector<Row>{{2, 200, 2}, {10, 100, 2}, {3, 40, 4}, {4, 25, 4}, {1, 10, 4}}) {
        three.push_back(threeOf(s, times, bulb));
    }
    // Bet 1 pays 3,000 by the multiple; the flat amounts replace 6,000 at bet 2 and 9,000 at bet
    // 3.
    three.push_back(flatAt(threeOf(kWild, 3000, 3), {{2, 8000}, {3, 18000}}));
    // Two wilds pay four times the three-alike value and one wild pays twice: for the 2 that is
    // 800 and 400 against 200. Keep the three lists in step when changing a value.
    for (auto [s, times, bulb] : std::vector<Row>{{2, 800, 7}, {10, 400, 7}, {3, 160, 8}, {4, 100, 8}, {1, 40, 8}}) {
        two.push_back(pairBeside(kWild, s, times, bulb));
    }
    for (auto [s, times, bulb] : std::vector<Row>{{2, 400, 7}, {10, 200, 7}, {3, 80, 8}, {4, 50, 8}, {1, 20, 8}}) {
        one.push_back(besideOne(kWild, "0 + two " + std::to_string(s), bothAre(s), times, bulb));
    }
    one.push_back(besideOne(kWild, "0 + 2 + 10", oneAndOne(2, 10), 10, 8));
    // Equal pairs are matched above, so both low means two different low symbols.
    one.push_back(besideOne(kWild, "0 + low mix", bothFrom(kLow), 10, 8));
    // The order matters: 3-3-3 has no 0 and lies wholly within kLow, so without the first group it
    // would match the low mix at 5 instead of paying 40.
    return PayTable({{"three alike", allAlike(), three},
                     {"two 0s", countIs(kWild, 2), two},
                     {"one 0", countIs(kWild, 1), one},
                     {"no 0", countIs(kWild, 0), {allFrom("high mix", kHigh, 60, 1), allFrom("low mix", kLow, 5, 1)}}});
}

machineDefinition game7::definition()
{
    StripMap map({0, 1, 2, 3, 4, 1, 2, 3, 4, 1, 10});
    machineDefinition d = threeCoinDefinition("game7", map, payTable(), &game7::suspenseTrigger, kGame7Reveal);
    // No forced stops and no `bigWinStop`; the engine's moment for the strip map,
    // its suspense outcome (80/40 onto reel 2's symbol), count-up steps and spin sounds.
    d.forcedStops.reset();
    d.stopSounds.bigWinStop = {};
    d.stripMapMoment = StripMapMoment::ReelThreeStop;
    d.suspense.high = 80.0;
    d.suspense.target = SuspenseTarget::ReelTwoSymbol;
    // A half-stop where the suspense spin ends shows "empty", not the first landing's symbol.
    d.suspenseBlankResetsFrame = true;
    d.countUp = CountUpTable::standard();
    d.spinSoundRule = SpinSoundRule::RandomOfTwo;
    d.spinSounds = {"spinSound4", "spinSound5"};
    // Every paying result is at least five times the bet: the pulse is always the large one.
    d.presentation.onNarrowReels();
    d.presentation.xGrownSmall = d.presentation.xGrownLarge;
    return d;
}

} // namespace threecoin
