/*
 * Defines game22's strip, suspense trigger and pay table, whose rules form a single group since no
 * symbol stands in for another.
 */
#include "machines/classic/game22.hpp"

#include "engine/pay_rules.hpp"

namespace classic {

using namespace engine;

game22::game22(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game22::suspenseTrigger(double a, double b)
{
    if (a == b && isWhole(a)) return true;
    // A 0 qualifies beside any whole stop but 5, so 0 and 3 pass and 0 and 5 fail.
    return (is(a, 0) || is(b, 0)) && isWhole(a) && isWhole(b) && !is(a, 5) && !is(b, 5);
}

PayTable game22::payTable()
{
    // Threes come before the mixed rules they also satisfy: 2, 2, 2 fits the rule paying 50 and
    // the one paying 8, whereas 0, 2, 2 fits only the latter.
    return PayTable({{"line", always(),
                      {threeOf(0, 400, 3), threeOf(2, 50, 2), threeOf(8, 20, 4), threeOf(3, 8, 4), threeOf(4, 6, 4),
                       threeOf(1, 4, 4), threeOf(5, 3, 1), allFrom("1, 3 or 4", {1, 3, 4}, 1, 1),
                       allFrom("0 or 2", {0, 2}, 8, 7),
                       {"two 5s", countIs(5, 2), 2, 1, only({5})},
                       {"one 5", countIs(5, 1), 1, 1, only({5})}}}});
}

machineDefinition game22::definition()
{
    StripMap map({0, 1, 2, 3, 4, 5, 1, 4, 8});
    machineDefinition d = oneLineDefinition("game22", {map, map, map},
                                            SnapVariant::MinusTenth, &game22::suspenseTrigger, payTable());
    return d;
}

} // namespace classic
