/*
 * Feeds the shared three-coin builders with the values of a machine whose wild triples.
 */
#include "machines/threecoin/game2.hpp"

#include "machines/threecoin/threecoin.hpp"
#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using namespace engine;

game2::game2(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game2::suspenseTrigger(double a, double b) { return wildOrSeven(a) && wildOrSeven(b); }

PayTable game2::payTable()
{
    // Row order is no 0, two 0s, one 0, so the 7 goes from 80 to 720 (x9) and 240 (x3). The final
    // 7500 stands in for 3 x 2000 = 6000 at bet 3.
    return wildLine({{{0, 2000}, {7, 80}, {1, 40}, {2, 25}, {3, 10}, {9, 5}},
                                  {{7, 720}, {1, 360}, {2, 225}, {3, 90}, {9, 45}},
                                  {{7, 240}, {1, 120}, {2, 75}, {3, 30}, {9, 15}},
                                  9, 9, 3, 3, 1, 7500});
}

machineDefinition game2::definition()
{
    return threeCoinDefinition("game2", plainStripMap(), payTable(), &game2::suspenseTrigger, kGame2Reveal);
}

} // namespace threecoin
