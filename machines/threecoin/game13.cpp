#include "machines/threecoin/game13.hpp"

#include "machines/threecoin/controls.hpp"
#include "machines/threecoin/threecoin.hpp"
#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using namespace engine;

namespace {
constexpr int kReelTwoSymbol = 4; // only on reel 2, stop position 4

bool reelTwoSymbol(const ReelLine& l) { return shows(l.v[1], kReelTwoSymbol); }

// One wild, the 4 on reel 2 and `s` on the third reel.
PayRule wildAndFourWith(int s, double times)
{
    return {"0 + 4 + " + std::to_string(s),
            [s](const ReelLine& l) { return reelTwoSymbol(l) && l.count(kWild) == 1 && l.count(s) == 1; }, times, 1,
            nullptr};
}

// No wild, the 4 on reel 2 and reels 1 and 3 passing `test`.
PayRule fourBeside(std::string name, std::function<bool(double, double)> test, double times,
                   std::function<Highlight(const ReelLine&)> highlight = nullptr)
{
    return {std::move(name),
            [test = std::move(test)](const ReelLine& l) {
                return reelTwoSymbol(l) && l.count(kWild) == 0 && test(l.v[0], l.v[2]);
            },
            times, 1, std::move(highlight)};
}
} // namespace

game13::game13(platform::Runtime& rt, std::unique_ptr<machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
}

void game13::meOnStageNow()
{
    reelMachine::meOnStageNow();
    enterScreen(*this);
}

void game13::removeCongo()
{
    countMiniGameClose(*this);
    reelMachine::removeCongo();
}

void game13::spinPaid(int64_t) { playWinBox(*this); }

bool game13::suspenseTrigger(double a, double b)
{
    return wildOrSeven(a) && (wildOrSeven(b) || shows(b, kReelTwoSymbol));
}

PayTable game13::payTable()
{
    Rules rules = threeAlike({{0, 1000}, {7, 75}, {1, 40}, {2, 25}, {3, 10}, {9, 5}});
    rules.push_back({"0-4-0",
                     [](const ReelLine& l) { return shows(l.v[0], kWild) && reelTwoSymbol(l) && shows(l.v[2], kWild); },
                     3000, 1, nullptr, {{3, 15000}}});
    for (auto& r : twoWildsWith({{7, 300}, {1, 160}, {2, 100}, {3, 40}, {9, 20}})) rules.push_back(r);
    for (auto& r : oneWildPair({{7, 150}, {1, 80}, {2, 50}, {3, 20}, {9, 10}})) rules.push_back(r);
    for (auto [s, times] : Rows{{7, 450}, {1, 240}, {2, 150}, {3, 60}, {9, 30}}) {
        rules.push_back(wildAndFourWith(s, times));
    }
    rules.push_back(oneWildNine(6));
    rules.push_back(oneWildMix({1, 2, 3}, 10));
    for (auto [s, times] : Rows{{7, 225}, {1, 120}, {2, 75}, {3, 30}, {9, 15}}) {
        rules.push_back(fourBeside("4 + two " + std::to_string(s),
                                   [s](double a, double c) { return shows(a, s) && shows(c, s); }, times));
    }
    rules.push_back(fourBeside(
        "4 + 9", [](double a, double c) { return shows(a, 9) || shows(c, 9); }, 9,
        [](const ReelLine& l) { return Highlight{shows(l.v[0], 9), false, shows(l.v[2], 9)}; }));
    rules.push_back(fourBeside(
        "4 + mix",
        [](double a, double c) { return a != c && showsOneOf(a, {1, 2, 3}) && showsOneOf(c, {1, 2, 3}); }, 15));
    rules.push_back(plainMix({1, 2, 3}, 5));
    rules.push_back(nines(2, 3));
    rules.push_back(nines(1, 1));
    return orderedTable(std::move(rules));
}

machineDefinition game13::definition()
{
    StripMap reelTwo({0, 1, 2, 3, kReelTwoSymbol, 3, 1, 7, 2, 9, 2});
    machineDefinition d =
        threeCoinDefinition("game13", plainStripMap(), payTable(), &game13::suspenseTrigger, kWideReveal);
    d.stripMaps[1] = reelTwo;
    // Reel 2's own symbol sounds and shows at once like the wild.
    d.stopSounds.bigWinStop[1] = {0, kReelTwoSymbol, 11};
    d.reveal->spots[1].push_back({kReelTwoSymbol, "animation4"});
    return d;
}

} // namespace threecoin
