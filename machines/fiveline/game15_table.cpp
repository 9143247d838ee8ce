// game15's per-line pay table: the wild 0 triples the value of the line it
// completes (nine times with two 0s); 2 and 7 form one group, 1, 3 and 4
// another; 5 pays alone and in pairs. Three 0s pay by line number.
#include "machines/fiveline/tables.hpp"

#include "machines/fiveline/line_rules.hpp"

namespace fiveline {

using namespace rules;

namespace {

engine::PayTable game15Line(int line)
{
    static constexpr double kThreeZeros[5] = {75, 50, 100, 150, 350};
    const std::vector<int> low{1, 3, 4};
    const std::vector<int> high{2, 7};
    auto noZero = [](LineTest t) { return both(countIs(0, 0), std::move(t)); };

    return engine::PayTable({
        {"three alike",
         allAlike(),
         {rule("three 2", three(2), 25, 2), rule("three 7", three(7), 15, 2), rule("three 3", three(3), 8, 4),
          rule("three 4", three(4), 5, 4), rule("three 1", three(1), 3, 4), rule("three 5", three(5), 2, 1),
          rule("three 0", three(0), kThreeZeros[line - 1], 3)}},
        {"two 0s",
         countIs(0, 2),
         {rule("two 0s + 2", besideTwo(0, equals(2)), 225, 7), rule("two 0s + 7", besideTwo(0, equals(7)), 135, 8),
          rule("two 0s + 3", besideTwo(0, equals(3)), 72, 8), rule("two 0s + 5", besideTwo(0, equals(5)), 18, 8),
          rule("two 0s + 1", besideTwo(0, equals(1)), 27, 8), rule("two 0s + 4", besideTwo(0, equals(4)), 45, 3)}},
        {"one 0",
         countIs(0, 1),
         {rule("0 + two 2", besideOne(0, bothAre(2)), 75, 7), rule("0 + two 7", besideOne(0, bothAre(7)), 45, 8),
          rule("0 + 2 + 7", besideOne(0, oneAndOne(2, 7)), 30, 8), rule("0 + two 3", besideOne(0, bothAre(3)), 24, 8),
          rule("0 + two 4", besideOne(0, bothAre(4)), 15, 8), rule("0 + two 1", besideOne(0, bothAre(1)), 9, 8),
          rule("0 + two 5", besideOne(0, bothAre(5)), 6, 1),
          rule("0 + 5", countIs(5, 1), 3, 1, only({0, 5})),
          rule("0 + two of 1, 3, 4", besideOne(0, bothFrom(low)), 3, 8)}},
        // Without a 0 a line that none of these pays clears its flags.
        {"2 and 7", noZero(allAmong(high)), {rule("2 and 7", always(), 10, 8)}},
        {"1, 3 and 4", noZero(allAmong(low)), {rule("1, 3 and 4", always(), 1, 1)}},
        {"two 5s", noZero(countIs(5, 2)), {rule("two 5s", always(), 1, 1, only({5}))}},
        {"one 5", noZero(countIs(5, 1)), {rule("one 5", always(), 0.5, 1, only({5}))}},
    });
}

} // namespace

LinePayTable game15PayTable()
{
    return LinePayTable({game15Line(1), game15Line(2), game15Line(3), game15Line(4), game15Line(5)});
}

FiveLineReels game15Reels()
{
    engine::StripMap map({0, 1, 2, 3, 4, 5, 1, 7, 3, 4, 1});
    return {{map, map, map}, game15PayTable()};
}

} // namespace fiveline
