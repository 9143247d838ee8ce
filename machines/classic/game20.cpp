/*
 * Builds game20's pay table, suspense trigger and machine definition. Most prices are computed
 * from one list of plain symbol values: each 0 in the line triples the value and each 4 doubles
 * it, which gives the factors 9, 4, 3, 2 and 6. Lines made of wilds alone have fixed prices
 * instead.
 */
#include "machines/classic/game20.hpp"

#include "engine/pay_rules.hpp"

namespace classic {

using namespace engine;

namespace {
const std::vector<int> kLow{1, 3, 5};
const std::vector<int> kHigh{2, 6, 8, 12};

// A plain symbol's value v(s) and its light-bulb number n(s).
struct Value {
    int s;
    double v;
    int bulb;
};
const Value kValues[] = {{2, 30, 2}, {8, 25, 3}, {12, 15, 4}, {6, 10, 1}, {3, 6, 4}, {5, 4, 4}, {1, 3, 4}};
} // namespace

game20::game20(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game20::suspenseTrigger(double a, double b)
{
    // Equal whole pairs qualify except two 1s or two 5s, while a wild qualifies beside any whole
    // stop: 4 and 1 pass, 0 and 2.5 fail.
    if (a == b && isWhole(a) && !is(a, 1) && !is(a, 5)) return true;
    bool wild = is(a, 0) || is(a, 4) || is(b, 0) || is(b, 4);
    return wild && isWhole(a) && isWhole(b);
}

PayTable game20::payTable()
{
    std::vector<PayRule> three{threeOf(0, 500, 2), threeOf(4, 150, 3)};
    std::vector<PayRule> twoZeros{pairBeside(0, 4, 50, 3)};
    std::vector<PayRule> twoFours{pairBeside(4, 0, 50, 3)};
    std::vector<PayRule> oneZero, oneFour, zeroFour;
    for (const auto& x : kValues) {
        three.push_back(threeOf(x.s, x.v, x.bulb));
        twoZeros.push_back(pairBeside(0, x.s, 9 * x.v, x.bulb));
        twoFours.push_back(pairBeside(4, x.s, 4 * x.v, x.bulb));
        oneZero.push_back(besideOne(0, "0 + two " + std::to_string(x.s), bothAre(x.s), 3 * x.v, x.bulb));
        oneFour.push_back(besideOne(4, "4 + two " + std::to_string(x.s), bothAre(x.s), 2 * x.v, x.bulb));
        zeroFour.push_back(besideOne(0, "0 + 4 + " + std::to_string(x.s), oneAndOne(4, x.s), 6 * x.v, x.bulb));
    }
    oneZero.push_back(besideOne(0, "0 + low", bothFrom(kLow), 3, 8));
    oneZero.push_back(besideOne(0, "0 + high", bothFrom(kHigh), 6, 8));
    oneZero.insert(oneZero.end(), zeroFour.begin(), zeroFour.end());
    oneFour.push_back(besideOne(4, "4 + low", bothFrom(kLow), 2, 8));
    oneFour.push_back(besideOne(4, "4 + high", bothFrom(kHigh), 4, 8));
    // A 4, 4, 0 line passes the tests of both "two 4s" and "one 0", but only "two 4s" has a rule
    // for it, so that group stays ahead.
    return PayTable({{"three alike", allAlike(), three},
                     {"two 0s", countIs(0, 2), twoZeros},
                     {"two 4s", countIs(4, 2), twoFours},
                     {"one 0", countIs(0, 1), oneZero},
                     {"one 4", countIs(4, 1), oneFour},
                     {"no wild", always(), {allFrom("low", kLow, 1, 1), allFrom("high", kHigh, 2, 7)}}});
}

machineDefinition game20::definition()
{
    StripMap map({0, 1, 2, 3, 4, 5, 6, 1, 8, 3, 5, 1, 12});
    machineDefinition d = oneLineDefinition("game20", {map, map, map},
                                            SnapVariant::NearestHalf, &game20::suspenseTrigger, payTable());
    d.panelSlide = false;
    return d;
}

} // namespace classic
