#include "machines/threecoin/game13.hpp"

#include "machines/threecoin/threecoin.hpp"
#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using namespace engine;

namespace {
constexpr int kReelTwoSymbol = 4; // only on reel 2, stop position 4

bool fourOnReelTwo(const ReelLine& l) { return shows(l.v[1], kReelTwoSymbol); }

// No wild, the 4 on reel 2 and reels 1 and 3 passing `test`.
PayRule fourBeside(std::string name, BesideTest test, double times,
                   std::function<Highlight(const ReelLine&)> highlight = nullptr)
{
    return {std::move(name),
            [test = std::move(test)](const ReelLine& l) { return fourOnReelTwo(l) && test(l.v[0], l.v[2]); }, times, 1,
            std::move(highlight)};
}
} // namespace

game13::game13(platform::Runtime& rt, std::unique_ptr<machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
}

bool game13::suspenseTrigger(double a, double b)
{
    return wildOrSeven(a) && (wildOrSeven(b) || shows(b, kReelTwoSymbol));
}

PayTable game13::payTable()
{
    using Row = std::pair<int, double>;
    std::vector<PayRule> three, two, one, none;
    for (auto [s, times] : std::vector<Row>{{0, 1000}, {7, 75}, {1, 40}, {2, 25}, {3, 10}, {9, 5}}) {
        three.push_back(threeOf(s, times, 1));
    }
    // The top combination: the 4 between two wilds.
    two.push_back(flatAt({"0-4-0", fourOnReelTwo, 3000, 1, nullptr}, {{3, 15000}}));
    for (auto [s, times] : std::vector<Row>{{7, 300}, {1, 160}, {2, 100}, {3, 40}, {9, 20}}) {
        two.push_back(pairBeside(kWild, s, times, 1));
    }
    for (auto [s, times] : std::vector<Row>{{7, 150}, {1, 80}, {2, 50}, {3, 20}, {9, 10}}) {
        one.push_back(besideOne(kWild, "0 + two " + std::to_string(s), bothAre(s), times, 1));
    }
    // One wild with the 4: the third symbol at six times its three-alike value.
    for (auto [s, times] : std::vector<Row>{{7, 450}, {1, 240}, {2, 150}, {3, 60}, {9, 30}}) {
        one.push_back(besideOne(kWild, "0 + 4 + " + std::to_string(s), oneAndOne(kReelTwoSymbol, s), times, 1));
    }
    one.push_back(besideOne(kWild, "0 + 9", eitherIs(9), 6, 1, only({kWild, 9})));
    one.push_back(besideOne(kWild, "0 + mix", bothFrom({1, 2, 3}), 10, 1));
    // The 4 without a wild: reels 1 and 3 at three times their three-alike value.
    for (auto [s, times] : std::vector<Row>{{7, 225}, {1, 120}, {2, 75}, {3, 30}, {9, 15}}) {
        none.push_back(fourBeside("4 + two " + std::to_string(s), bothAre(s), times));
    }
    none.push_back(fourBeside("4 + 9", eitherIs(9), 9, only({9})));
    // Equal pairs are matched above, so both from 1, 2, 3 means two different ones.
    none.push_back(fourBeside("4 + mix", bothFrom({1, 2, 3}), 15));
    none.push_back(allFrom("mix", {1, 2, 3}, 5, 1));
    none.push_back({"two 9s", countIs(9, 2), 3, 1, only({9})});
    none.push_back({"one 9", countIs(9, 1), 1, 1, only({9})});
    return PayTable({{"three alike", allAlike(), three},
                     {"two 0s", countIs(kWild, 2), two},
                     {"one 0", countIs(kWild, 1), one},
                     {"no 0", countIs(kWild, 0), none}});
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
