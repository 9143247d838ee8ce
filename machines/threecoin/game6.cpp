#include "machines/threecoin/game6.hpp"

#include "machines/threecoin/threecoin.hpp"
#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

using namespace engine;

game6::game6(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game6::suspenseTrigger(double a, double b) { return wildOrSeven(a) && wildOrSeven(b); }

PayTable game6::payTable()
{
    // Each wild multiplies by 10: a 7 line pays 100, 1,000, then 10,000. At bet 3 two wilds and a
    // 7 reach 3 * 10,000 = 30,000, level with the flat pay for three wilds.
    return wildLine({{{0, 5000}, {7, 100}, {1, 40}, {2, 25}, {3, 10}, {9, 5}},
                                  {{7, 10000}, {1, 4000}, {2, 2500}, {3, 1000}, {9, 500}},
                                  {{7, 1000}, {1, 400}, {2, 250}, {3, 100}, {9, 50}},
                                  30, 30, 3, 3, 1, 30000});
}

machineDefinition game6::definition()
{
    return threeCoinDefinition("game6", plainStripMap(), payTable(), &game6::suspenseTrigger, kWideReveal);
}

} // namespace threecoin
