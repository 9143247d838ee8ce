// game4's per-line pay table: five plain symbols 1 to 5 and the wild 0, which
// pays a pair's three-alike value three times over beside one 0 and a single
// symbol's nine times beside two 0s. Three 0s pay by line number.
#include "machines/fiveline/tables.hpp"

#include "machines/fiveline/line_rules.hpp"

namespace fiveline {

using namespace rules;

namespace {

engine::PayTable game4Line(int line)
{
    static constexpr double kThreeZeros[5] = {100, 150, 200, 300, 450};
    struct Plain {
        int s;
        double value;
        int bulbThree, bulbTwoZeros, bulbOneZero;
    };
    // In the order the table tests them.
    const Plain plain[] = {{1, 50, 2, 8, 8}, {3, 25, 2, 8, 8}, {2, 15, 4, 7, 7}, {4, 10, 4, 3, 8}, {5, 8, 4, 8, 1}};
    const std::vector<int> symbols{1, 2, 3, 4, 5};

    std::vector<PayRule> threeAlike, twoZeros, oneZero;
    for (const auto& p : plain) {
        threeAlike.push_back(rule("three " + std::to_string(p.s), three(p.s), p.value, p.bulbThree));
        twoZeros.push_back(rule("two 0s + " + std::to_string(p.s), besideTwo(0, equals(p.s)), 9 * p.value, p.bulbTwoZeros));
        oneZero.push_back(
            rule("0 + two " + std::to_string(p.s), besideOne(0, bothAre(p.s)), 3 * p.value, p.bulbOneZero));
    }
    threeAlike.push_back(rule("three 0s", three(0), kThreeZeros[line - 1], 3));
    twoZeros.push_back(rule("two 0s + blank", besideTwo(0, isBlank()), 2, 5, only({0})));
    oneZero.push_back(rule("0 + two of 1-5", besideOne(0, bothFrom(symbols)), 6, 8));
    oneZero.push_back(rule("0 + blank", always(), 1, 5, only({0})));

    // Three blanks in a row match no group: every line that pays nothing clears its flags.
    auto threeSymbols = [](const ReelLine& l) { return allAlike()(l) && !blank(l.v[0]); };
    return engine::PayTable({
        {"three alike", threeSymbols, threeAlike},
        {"two 0s", countIs(0, 2), twoZeros},
        {"one 0", countIs(0, 1), oneZero},
        {"no 0", allAmong(symbols), {rule("three of 1-5", always(), 2, 8)}},
    });
}

} // namespace

LinePayTable game4PayTable()
{
    return LinePayTable({game4Line(1), game4Line(2), game4Line(3), game4Line(4), game4Line(5)});
}

FiveLineReels game4Reels()
{
    engine::StripMap map({0, 1, 2, 3, 4, 5});
    return {{map, map, map}, game4PayTable()};
}

} // namespace fiveline
