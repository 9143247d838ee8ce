// The nudge machines' rules as plain functions: the nudge table and its plan,
// and each machine's pay table, strip maps and trigger.
#include "machines/nudge/game10.hpp"
#include "machines/nudge/game11.hpp"
#include "machines/nudge/game9.hpp"
#include "machines/nudge/nudge_rules.hpp"

#include "platform/random.hpp"

#include "tests/unit/pay_table_cases.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Highlight;
using paycases::checkTable;

// The nudge table has no entry for 5.5, so a reel that stops there stays between symbols and the
// pay tables must accept it. It does not void the other reels: in game9 {1, G, 1} pays 0, but {0,
// G, 12} still pays 4.
constexpr double G = 5.5; // a gap

TEST(NudgeRules, NudgeTableMovesSixHalfStopsOntoTheirSymbols)
{
    struct Row {
        double from;
        // Empty means that the position gets no nudge, whether it is a gap that stays one (1.5) or
        // a whole stop (4).
        std::optional<double> to;
        double cells;
    };
    // Where there is a target, cells is from minus to: 2.5 to 2 is 0.5, and 7.5 to 8 is -0.5. The
    // last row is slightly off the half stop and must still match, with cells exactly -0.5 and not
    // -0.49999999.
    const Row rows[] = {{0.5, 1, -0.5}, {2.5, 2, 0.5},  {3.5, 3, 0.5},   {4.5, 4, 0.5},  {7.5, 8, -0.5},
                        {10.5, 11, -0.5}, {1.5, {}, 0}, {5.5, {}, 0},    {6.5, {}, 0},   {8.5, {}, 0},
                        {9.5, {}, 0},   {11.5, {}, 0},  {12.5, {}, 0},   {4, {}, 0},     {0.50000001, 1, -0.5}};
    for (const auto& r : rows) {
        auto n = nudge::nudgeFor(r.from);
        // Asserted before both optionals are dereferenced below; a mismatch ends the test at this
        // row.
        ASSERT_EQ(n.has_value(), r.to.has_value()) << r.from;
        if (n) {
            EXPECT_EQ(n->target, *r.to) << r.from;
            EXPECT_EQ(n->cells, r.cells) << r.from;
        }
    }
}

TEST(NudgeRules, PlanStartsNudgesInReelOrderAndDelaysTheEvaluation)
{
    // Starts are 0.08 s plus 0.4 s for each earlier nudge, and the evaluation waits 100 ms plus
    // 500 ms per nudge, so three nudges give 1600.
    auto all = nudge::planNudges({0.5, 4.5, 10.5});
    EXPECT_EQ(all.positions, (std::array<double, 3>{1, 4, 11}));
    // The loop below indexes three moves, so a shorter plan has to stop the test here.
    ASSERT_EQ(all.moves.size(), 3u);
    EXPECT_EQ(all.evaluationDelayMs, 1600);
    const double starts[] = {0.08, 0.48, 0.88};
    const double cells[] = {-0.5, 0.5, -0.5};
    for (size_t i = 0; i < 3; ++i) {
        // Reels count from 1 in a move, while positions and moves are indexed from 0.
        EXPECT_EQ(all.moves[i].reel, int(i) + 1);
        // Start times are decimal fractions and need a tolerance; halves are exact in binary, so
        // cells can be compared with ==.
        EXPECT_NEAR(all.moves[i].startSeconds, starts[i], 1e-12);
        EXPECT_EQ(all.moves[i].cells, cells[i]);
    }

    // Reel 1 has no nudge at 1.5, keeps its position and takes up no time slot: reel 2 starts at
    // 0.08 s, as a first nudge does, and the delay is 100 + 2 * 500.
    auto two = nudge::planNudges({1.5, 2.5, 7.5});
    ASSERT_EQ(two.moves.size(), 2u);
    EXPECT_EQ(two.moves[0].reel, 2);
    EXPECT_NEAR(two.moves[0].startSeconds, 0.08, 1e-12);
    EXPECT_NEAR(two.moves[1].startSeconds, 0.48, 1e-12);
    EXPECT_EQ(two.evaluationDelayMs, 1100);
    EXPECT_EQ(two.positions, (std::array<double, 3>{1.5, 2, 8}));

    // With nothing to move, the base delay of 100 ms remains.
    auto none = nudge::planNudges({1, 6.5, 12.5});
    EXPECT_TRUE(none.moves.empty());
    EXPECT_EQ(none.evaluationDelayMs, 100);
}

TEST(NudgeRules, Game9StripMapsAndPositionTen)
{
    auto maps = nudge::game9::stripMaps();
    EXPECT_EQ(maps[1].apply(10), 3); // reel 2 on 10 is a 3 (label 5)
    // The remapping belongs to reel 2 alone. Reel 3 must keep its 10, because the pay table below
    // gives a 10 there prizes of its own.
    EXPECT_EQ(maps[2].apply(10), 10);
    EXPECT_EQ(maps[0].apply(7), 7);
    EXPECT_EQ(maps[2].apply(6.5), 6.5);
}

TEST(NudgeRules, Game9PayTable)
{
    // One flag per reel from the left, set for the symbols that earn the prize.
    Highlight zeroAndTwelve{true, true, false};
    // A 10 on reel 3 lifts a prize but does not make one: {12, 1, 2} pays 0.5 and {12, 1, 10} pays
    // 50, while {7, 1, 10} stays at 0.
    checkTable(nudge::game9::payTable(),
               {{{0, 7, 10}, 3000, 1},
                {{0, 0, 0}, 80, 2},
                {{0, 7, 0}, 120, 1},
                {{0, 0, 10}, 300, 1},
                {{0, 12, 1}, 4, 1, zeroAndTwelve},
                {{0, 1, 2}, 2, 3},
                {{0, 7, 1}, 0},
                {{12, 12, 10}, 100, 8},
                {{12, 1, 10}, 50, 1, {true, false, true}},
                {{1, 2, 10}, 25, 3},
                {{7, 1, 10}, 0},
                {{7, 7, 1}, 0},
                {{1, 1, 10}, 500, 5},
                {{1, 0, 10}, 1000, 5},
                {{0, 12, 10}, 300, 8},
                {{12, 1, 2}, 0.5, 1, {true, false, false}},
                {{12, 12, 3}, 1, 8, {true, true, false}},
                {{3, 2, 1}, 0.5, 3},
                {{1, G, 1}, 0},
                {{G, G, G}, 0},
                {{0, G, 12}, 4, 1, {true, false, true}}},
               "game9");
}

TEST(NudgeRules, Game10PayTable)
{
    // Each 0 among 7s doubles the prize: {7, 7, 7} pays 120, {0, 7, 7} 240 and {7, 0, 0} 480.
    // Three 0s have a prize of their own, 1500 rather than 960, and 0s that complete nothing, as
    // in {0, 7, 2}, pay 0.
    checkTable(nudge::game10::payTable(),
               {{{0, 0, 0}, 1500, 2},
                {{0, 1, 3}, 12, 3},
                {{0, 3, 3}, 20, 8},
                {{0, 12, G}, 6, 1, {true, true, false}},
                {{G, 0, 12}, 6, 1, {false, true, true}},
                {{0, 7, 2}, 0},
                {{0, 0, G}, 0},
                {{G, G, G}, 0},
                {{12, 1, 2}, 1, 1, {true, false, false}},
                {{7, 0, 0}, 480, 1},
                {{0, 7, 7}, 240, 1},
                {{12, 12, 3}, 3, 8, {true, true, false}},
                {{1, 2, 3}, 3, 3},
                {{7, 7, 7}, 120, 4}},
               "game10");
}

TEST(NudgeRules, Game11PayTable)
{
    // A 0 doubles here as well: 40, 80 and 160 for 7s, and 2, 4 and 8 for 9s. A single 9 pays 0.5
    // wherever it stands, and a 0 beside it raises that to 2, even with a gap on the third reel.
    checkTable(nudge::game11::payTable(),
               {{{0, 0, 0}, 250},
                {{0, 7, 0}, 160},
                {{7, 0, 7}, 80},
                {{7, 7, 7}, 40},
                {{0, 9, 7}, 2, 1, {true, true, false}},
                {{0, 9, 9}, 4},
                {{9, 0, 0}, 8},
                {{9, 9, 9}, 2},
                {{9, 1, 9}, 1, 1, {true, false, true}},
                {{1, 9, 2}, 0.5, 1, {false, true, false}},
                {{1, 1, 9}, 0.5, 1, {false, false, true}},
                {{1, 1, 7}, 0},
                {{1, 2, 3}, 1},
                {{0, 1, 2}, 2},
                {{0, 0, G}, 0},
                {{G, G, G}, 0},
                {{0, 9, G}, 2, 1, {true, true, false}}},
               "game11");
}

TEST(NudgeRules, SuspenseTriggers)
{
    struct Row {
        double a, b;
        bool g9, g11;
    };
    // Values after the strip maps (game9 and game10 share their trigger).
    const Row rows[] = {{0, 7, true, true},   {7, 7, true, true},   {0, 0, true, true},  {0, 1, false, true},
                        {7, 1, false, false}, {1, 1, false, true},  {3, 3, false, false}, {0, 3, false, true},
                        {0, 9, false, false}, {9, 9, false, false}, {0.5, 1, false, false}, {0, 0.5, false, false},
                        {12, 12, false, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(nudge::game9::suspenseTrigger(r.a, r.b), r.g9) << r.a << "," << r.b;
        EXPECT_EQ(nudge::game10::suspenseTrigger(r.a, r.b), r.g9) << r.a << "," << r.b;
        EXPECT_EQ(nudge::game11::suspenseTrigger(r.a, r.b), r.g11) << r.a << "," << r.b;
    }
}

TEST(NudgeRules, SuspenseTintsTakeTheLowTwentyFourBits)
{
    platform::ScriptedRandom random;
    // Queued numbers are used up in order, so each draw must consume exactly what was pushed for
    // it, or the next one starts on a leftover.
    random.push(0.9); // 10r > 7: the first colour, 0x0FF00000 -> red 240
    EXPECT_EQ(nudge::game9::tints().draw(random), 0xF00000u);
    // 10r is 1 here, too low for the first colour, so a second number is drawn.
    random.push(0.1);
    random.push(0.5); // then 10r > 4: 0x33CCFF
    EXPECT_EQ(nudge::game10::tints().draw(random), 0x33CCFFu);
    random.push(0.1);
    random.push(0.1);
    // Both numbers are too low, so the result is empty: no tint, which is different from a black
    // one.
    EXPECT_FALSE(nudge::game11::tints().draw(random));
    random.push(0.8);
    EXPECT_EQ(nudge::game11::tints().draw(random), 0xFF0000u);
}

TEST(NudgeRules, DiagnosticTexts)
{
    EXPECT_EQ(nudge::game9::dummyText(0, 7), "0----7");
    // A half stop has no symbol to name and reads NaN, while whole stops are translated: 10 reads
    // 3.
    EXPECT_EQ(nudge::game9::dummyText(10, 0.5), "3----NaN");
    EXPECT_EQ(nudge::game9::dummyText(13, 9), "0----2");
    // Unlike game9's text, this one prints the positions untranslated, half stops included.
    EXPECT_EQ(nudge::game11::dummyText(1, 5.5, 9), "N1:1   N2:5.5   N3:9");
}

} // namespace
