/*
 * Builds the rules and data of a three-reel, one-line machine and leaves the running of spins to
 * the reelMachine base. The constructor hands the result of definition() to that base, so
 * definition() runs before the object exists and is static. It joins a six-symbol strip map, the
 * pay table and the suspense test into one machineDefinition.
 */
#include "machines/classic/game3.hpp"

#include "engine/pay_rules.hpp"

namespace classic {

using namespace engine;

game3::game3(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game3::suspenseTrigger(double a, double b)
{
    if (a == b && isWhole(a)) return true;
    // A 0 beside another whole stop is enough: (0, 3) gives true, (0, 2.5) gives false.
    return (is(a, 0) || is(b, 0)) && isWhole(a) && isWhole(b);
}

PayTable game3::payTable()
{
    // Three alike of s pay v(s); beside one 0 a pair pays 7 v(s), beside two 0s 49 v(s).
    struct Row {
        int s;
        double v;
        int bulbTwo, bulbOne;
    };
    const Row rows[] = {{1, 100, 8, 8}, {2, 80, 7, 7}, {3, 30, 8, 8}, {4, 15, 8, 7}, {5, 10, 1, 8}};
    std::vector<PayRule> twoZeros, oneZero;
    for (const auto& r : rows) {
        twoZeros.push_back(pairBeside(0, r.s, 49 * r.v, r.bulbTwo));
        oneZero.push_back(besideOne(0, "0 + two " + std::to_string(r.s), bothAre(r.s), 7 * r.v, r.bulbOne));
    }
    oneZero.push_back(besideOne(0, "0 + 1 or 2", bothFrom({1, 2}), 35, 7));
    // Groups run from narrow to wide because they overlap: 0 + 1 + 2 fits both the 35 row and the
    // 7 row.
    oneZero.push_back(besideOne(0, "0 + 3 or 4", bothFrom({3, 4}), 21, 7));
    oneZero.push_back(besideOne(0, "0 + 1 to 5", bothFrom({1, 2, 3, 4, 5}), 7, 7));
    return PayTable({{"three alike", allAlike(),
                      {threeOf(0, 450, 2), threeOf(1, 100, 4), threeOf(2, 80, 4), threeOf(3, 30, 4),
                       threeOf(4, 15, 1), threeOf(5, 10, 4)}},
                     {"two 0s", countIs(0, 2), twoZeros},
                     {"one 0", countIs(0, 1), oneZero},
                     {"no 0", countIs(0, 0),
                      {allFrom("1 or 2", {1, 2}, 5, 7), allFrom("3 or 4", {3, 4}, 3, 7),
                       allFrom("1 to 5", {1, 2, 3, 4, 5}, 1, 7)}}});
}

machineDefinition game3::definition()
{
    StripMap map({0, 1, 2, 3, 4, 5});
    machineDefinition d = oneLineDefinition("game3", {map, map, map},
                                            SnapVariant::MinusTenth, &game3::suspenseTrigger, payTable());
    d.countUp = CountUpTable::fast();
    return d;
}

} // namespace classic
