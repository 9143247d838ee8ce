/*
 * Passes one machine's pay values and suspense trigger to the shared three-coin builders.
 */
#include "machines/threecoin/game17.hpp"

#include "machines/threecoin/threecoin.hpp"
#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using namespace engine;

game17::game17(platform::Runtime& rt, std::unique_ptr<machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
}

bool game17::suspenseTrigger(double a, double b) { return wildOrSeven(a) && wildOrSeven(b); }

PayTable game17::payTable()
{
    // The rows are for no, two and one 0, in that order: the 7 pays 120, 480 and 240. At bet 3 the
    // closing 5000 replaces 3 x 1500 = 4500.
    return wildLine({{{0, 1500}, {7, 120}, {1, 40}, {2, 25}, {3, 10}, {9, 5}},
                                  {{7, 480}, {1, 160}, {2, 100}, {3, 40}, {9, 20}},
                                  {{7, 240}, {1, 80}, {2, 50}, {3, 20}, {9, 10}},
                                  6, 6, 3, 3, 1, 5000});
}

machineDefinition game17::definition()
{
    return threeCoinDefinition("game17", plainStripMap(), payTable(), &game17::suspenseTrigger, kWideReveal);
}

} // namespace threecoin
