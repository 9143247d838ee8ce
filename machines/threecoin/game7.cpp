#include "machines/threecoin/game7.hpp"

#include "machines/threecoin/controls.hpp"
#include "machines/threecoin/threecoin.hpp"
#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using namespace engine;

namespace {
const std::vector<int> kHigh{2, 10};
const std::vector<int> kLow{1, 3, 4};
} // namespace

game7::game7(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

void game7::meOnStageNow()
{
    reelMachine::meOnStageNow();
    enterScreen(*this);
}

void game7::removeCongo()
{
    countMiniGameClose(*this);
    reelMachine::removeCongo();
}

void game7::spinPaid(int64_t) { playWinBox(*this); }

bool game7::suspenseTrigger(double a, double b)
{
    if (!isWhole(a) || !isWhole(b)) return false;
    if (a == b) return !shows(a, 1);
    if (shows(a, kWild)) return !shows(b, 1);
    if (shows(b, kWild)) return !shows(a, 1);
    return false;
}

PayTable game7::payTable()
{
    Rules rules = threeAlike({{2, 200}, {10, 100}}, 2);
    for (auto& r : threeAlike({{3, 40}, {4, 25}, {1, 10}}, 4)) rules.push_back(r);
    for (auto& r : threeAlike({{0, 3000}}, 3)) rules.push_back(r);
    rules.back().flat = {{2, 8000}, {3, 18000}};
    for (auto& r : twoWildsWith({{2, 800}, {10, 400}}, 7)) rules.push_back(r);
    for (auto& r : twoWildsWith({{3, 160}, {4, 100}, {1, 40}}, 8)) rules.push_back(r);
    for (auto& r : oneWildPair({{2, 400}, {10, 200}}, 7)) rules.push_back(r);
    for (auto& r : oneWildPair({{3, 80}, {4, 50}, {1, 20}}, 8)) rules.push_back(r);
    rules.push_back(oneWildMix(kHigh, 10, 8));
    rules.push_back(oneWildMix(kLow, 10, 8));
    rules.push_back(plainMix(kHigh, 60, 1));
    rules.push_back(plainMix(kLow, 5, 1));
    return orderedTable(std::move(rules));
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
    d.countUp = CountUpTable::standard();
    d.spinSoundRule = SpinSoundRule::RandomOfTwo;
    d.spinSounds = {"spinSound4", "spinSound5"};
    d.presentation.xGrownLarge = {66.0, 240.0, 413.0};
    d.presentation.xGrownSmall = d.presentation.xGrownLarge;
    d.presentation.xRest = {86.35, 240.0, 393.0};
    return d;
}

} // namespace threecoin
