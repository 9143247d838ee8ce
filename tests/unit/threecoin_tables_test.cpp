// The three-coin machines' strip maps, pay tables, suspense triggers and bet
// ladder, checked against their rules and edge cases line by line.
#include "machines/threecoin/game13.hpp"
#include "machines/threecoin/game17.hpp"
#include "machines/threecoin/game2.hpp"
#include "machines/threecoin/game6.hpp"
#include "machines/threecoin/game7.hpp"

#include "engine/reel_math.hpp"

#include "tests/unit/pay_table_cases.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using engine::Highlight;
using engine::PayTable;
using engine::ReelLine;
using paycases::checkTable;
using paycases::Line;
using paycases::orders;

// 4.5 is exact in binary, so the == comparisons on line values are dependable. As a stop between
// two symbols it matches nothing: even three of them alike are expected to pay 0.
constexpr double H = 4.5; // a half-stop
// The bulb of every paying line of the wild-line machines and game13.
constexpr int kPlainBulb = 1;

// The reels showing `s` in the line `v`.
Highlight showing(const std::array<double, 3>& v, std::vector<double> s)
{
    // The braces start every reel at false; the loop below only ever turns a reel on, so it relies
    // on that.
    Highlight h{};
    for (size_t i = 0; i < 3; ++i) {
        for (double x : s) h[i] = h[i] || v[i] == x;
    }
    return h;
}

// The lines every machine of the wild-line shape pays the same way, with its values.
struct WildLine {
    // `wildLines()` fills this struct by position, so a field added or moved here must be added or
    // moved in each of its rows too, or the numbers silently shift to other rules.
    const char* machine;
    PayTable table;
    double three0, three7, three1, three2, three3, three9;
    // One 0 multiplies the three-alike prize and two 0s multiply it twice. With game2's factor of
    // 3, three 7s pay 80, a 0 with two 7s 240, and two 0s with a 7 720. The factor is 10 on game6
    // and 2 on game17.
    double two0and7, two0and1, two0and2, two0and3, two0and9;
    double pair7, pair1, pair2, pair3, pair9;
    // Both follow from a base of 3 times the machine's factor. A 0 stands in for a second 9, or
    // completes a mix of 1, 2 and 3: 3 x 3 = 9 on game2, 3 x 10 = 30 on game6, 3 x 2 = 6 on
    // game17.
    double wildNine, wildMix;
};

// The parameter is an index into `wildLines()`, not the row itself.
class WildLineTables : public ::testing::TestWithParam<int> {};

std::vector<WildLine> wildLines()
{
    return {
        {"game2", threecoin::game2::payTable(), 2000, 80, 40, 25, 10, 5, 720, 360, 225, 90, 45, 240, 120, 75, 30, 15,
         9, 9},
        {"game6", threecoin::game6::payTable(), 5000, 100, 40, 25, 10, 5, 10000, 4000, 2500, 1000, 500, 1000, 400, 250,
         100, 50, 30, 30},
        {"game17", threecoin::game17::payTable(), 1500, 120, 40, 25, 10, 5, 480, 160, 100, 40, 20, 240, 80, 50, 20, 10,
         6, 6},
    };
}

TEST_P(WildLineTables, EveryRuleInEveryOrder)
{
    const WildLine w = wildLines()[static_cast<size_t>(GetParam())];
    // Lines of three equal values have a single order, so they are listed directly instead of
    // going through `orders`.
    std::vector<Line> lines{{{0, 0, 0}, w.three0}, {{7, 7, 7}, w.three7}, {{1, 1, 1}, w.three1},
                            {{2, 2, 2}, w.three2}, {{3, 3, 3}, w.three3}, {{9, 9, 9}, w.three9},
                            {{H, H, H}, 0}};
    struct Three {
        double a, b, c, times;
    };
    // Each row is checked in every order of its three values. Any mix of 1, 2 and 3 pays 3, but a
    // single 7 or half-stop among them brings it to 0, and a 0 beside such a pair does not rescue
    // it.
    std::vector<Three> mixed{{0, 0, 7, w.two0and7}, {0, 0, 1, w.two0and1}, {0, 0, 2, w.two0and2},
                             {0, 0, 3, w.two0and3}, {0, 0, 9, w.two0and9}, {0, 0, H, 0},
                             {0, 7, 7, w.pair7},    {0, 1, 1, w.pair1},    {0, 2, 2, w.pair2},
                             {0, 3, 3, w.pair3},    {0, 9, 9, w.pair9},    {0, 1, 2, w.wildMix},
                             {0, 2, 3, w.wildMix},  {0, 7, 1, 0},          {0, 7, H, 0},
                             {0, 1, H, 0},          {0, H, 5.5, 0},        {1, 1, 2, 3},
                             {1, 2, 3, 3},          {2, 2, 3, 3},          {7, 7, 1, 0},
                             {1, 1, 7, 0},          {7, 1, 2, 0},          {1, 2, H, 0}};
    for (const auto& m : mixed) {
        for (auto v : orders(m.a, m.b, m.c)) lines.push_back({v, m.times});
    }
    // The 9s and the wild beside a 9 highlight only their own reels.
    struct Partial {
        double a, b, c, times;
        std::vector<double> lit;
    };
    // Here a 9 pays whatever stands beside it, half-stops included: one 9 pays 1, two pay 3, and a
    // 0 counts as a second 9 with its factor on top.
    std::vector<Partial> partial{{0, 9, 1, w.wildNine, {0, 9}}, {0, 9, 7, w.wildNine, {0, 9}},
                                 {0, 9, H, w.wildNine, {0, 9}}, {9, 9, 2, 3, {9}},
                                 {9, 9, H, 3, {9}},              {7, 7, 9, 1, {9}},
                                 {9, H, H, 1, {9}},              {9, 1, 2, 1, {9}}};
    for (const auto& p : partial) {
        // The lit reels move with the order of the line, so the highlight is worked out anew for
        // each one.
        for (auto v : orders(p.a, p.b, p.c)) lines.push_back({v, p.times, kPlainBulb, showing(v, p.lit)});
    }
    checkTable(w.table, lines, w.machine, kPlainBulb);
}

// The indices must match the rows of `wildLines()`: a row added there stays untested until its
// index is listed here, and an index past the end reads outside the vector.
INSTANTIATE_TEST_SUITE_P(ThreeCoin, WildLineTables, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(wildLines()[static_cast<size_t>(info.param)].machine);
});

TEST(Game13, PayTable)
{
    const auto t = threecoin::game13::payTable();
    const Highlight first{true, false, false}, last{false, false, true};
    // Orders are written out because the 4 appears on reel 2 alone. There it triples and a 0
    // doubles, so 7-4-7 pays 75 x 3 = 225 and 0-4-7 pays 75 x 6 = 450. In the 9 lines a 0 is lit
    // along with the 9, but a 4 is not: 9-4-1 pays 3 x 3 = 9 and lights reel 1 only.
    std::vector<Line> lines{
        {{0, 0, 0}, 1000}, {{7, 7, 7}, 75},   {{1, 1, 1}, 40},  {{2, 2, 2}, 25},  {{3, 3, 3}, 10},
        {{9, 9, 9}, 5},    {{0, 4, 0}, 3000}, {{0, 0, 7}, 300}, {{7, 0, 0}, 300}, {{0, 7, 0}, 300},
        {{0, 0, 1}, 160},  {{0, 0, 2}, 100},  {{0, 0, 3}, 40},  {{2, 0, 0}, 100}, {{0, 9, 0}, 20},
        {{0, 0, H}, 0},    {{0, 7, 7}, 150},  {{1, 0, 1}, 80},  {{2, 2, 0}, 50},  {{0, 3, 3}, 20},
        {{9, 0, 9}, 10},   {{0, 4, 7}, 450},  {{7, 4, 0}, 450}, {{0, 4, 1}, 240}, {{2, 4, 0}, 150},
        {{0, 4, 3}, 60},   {{0, 4, 9}, 30},   {{0, 4, H}, 0},   {{H, 4, 0}, 0},   {{0, 1, 2}, 10},
        {{3, 0, 1}, 10},   {{0, 7, 1}, 0},    {{0, 1, H}, 0},   {{7, 4, 7}, 225}, {{1, 4, 1}, 120},
        {{2, 4, 2}, 75},   {{3, 4, 3}, 30},   {{9, 4, 9}, 15},  {{1, 4, 2}, 15},  {{3, 4, 2}, 15},
        {{7, 4, 1}, 0},    {{H, 4, H}, 0},    {{1, 2, 3}, 5},   {{1, 1, 2}, 5},   {{7, 7, 1}, 0},
        {{H, H, H}, 0},
        {{0, 9, 1}, 6, kPlainBulb, {true, true, false}},
        {{1, 0, 9}, 6, kPlainBulb, {false, true, true}},
        {{0, H, 9}, 6, kPlainBulb, {true, false, true}},
        {{9, 4, 1}, 9, kPlainBulb, first},
        {{2, 4, 9}, 9, kPlainBulb, last},
        {{H, 4, 9}, 9, kPlainBulb, last},
        {{7, 4, 9}, 9, kPlainBulb, last},
        {{9, 9, 2}, 3, kPlainBulb, {true, true, false}},
        {{7, 7, 9}, 1, kPlainBulb, last},
        {{9, H, 1}, 1, kPlainBulb, first},
    };
    checkTable(t, lines, "game13", kPlainBulb);
}

TEST(Game7, PayTable)
{
    const auto t = threecoin::game7::payTable();
    std::vector<Line> lines{
        {{2, 2, 2}, 200, 2},  {{10, 10, 10}, 100, 2}, {{3, 3, 3}, 40, 4}, {{4, 4, 4}, 25, 4},
        {{1, 1, 1}, 10, 4},   {{0, 0, 0}, 3000, 3},   {{H, H, H}, 0},           {{0, 0, H}, 0},
        {{0, 4, 0}, 100, 8},  {{0, 0, 1}, 40, 8},     {{7, 7, 7}, 0},
    };
    struct Three {
        double a, b, c, times;
        int bulb;
    };
    // One 0 doubles a pair's three-alike prize and two 0s give four times it: 2-2-2 pays 200,
    // 0-2-2 400, 0-0-2 800. The mix of 2 and 10 is the exception: it pays 60 by itself but 10 with
    // a 0.
    std::vector<Three> any{{0, 0, 2, 800, 7},  {0, 0, 10, 400, 7}, {0, 0, 3, 160, 8}, {0, 2, 2, 400, 7},
                           {0, 10, 10, 200, 7}, {0, 3, 3, 80, 8},  {0, 4, 4, 50, 8},  {0, 1, 1, 20, 8},
                           {0, 2, 10, 10, 8},  {0, 1, 3, 10, 8},   {0, 3, 4, 10, 8},  {0, 1, 2, 0, 1},
                           {0, 10, H, 0, 1},   {2, 2, 10, 60, 1},  {2, 10, 10, 60, 1}, {1, 3, 4, 5, 1},
                           {1, 1, 3, 5, 1},    {4, 4, 1, 5, 1},    {2, 2, 1, 0, 1},   {1, 3, H, 0, 1}};
    for (const auto& m : any) {
        for (auto v : orders(m.a, m.b, m.c)) lines.push_back({v, m.times, m.bulb});
    }
    checkTable(t, lines, "game7");
    // Stop positions 1, 5 and 9 in any mix are three 1s.
    auto map = threecoin::game7::definition().stripMaps[0];
    // The table compares symbols, not stop positions, so the map has to run first. The 10 expected
    // below is the prize of the 1-1-1 row above.
    auto r = t.evaluate(ReelLine{{map.apply(1), map.apply(5), map.apply(9)}});
    EXPECT_DOUBLE_EQ(r.timesBet, 10);
}

// ---------------------------------------------------------------- strips and triggers

TEST(ThreeCoinStrips, MapsAndTheWildsCell)
{
    for (auto def : {threecoin::game2::definition(), threecoin::game6::definition(), threecoin::game17::definition(),
                     threecoin::game13::definition(), threecoin::game7::definition()}) {
        SCOPED_TRACE(def.className);
        for (const auto& m : def.stripMaps) {
            // Only whole stops are translated; the two half-stops below must come through
            // unchanged, or they could turn into a paying symbol.
            EXPECT_EQ(m.apply(11), 0.0); // the wrap of the wild's cell
            EXPECT_EQ(m.apply(6.5), 6.5);
            EXPECT_EQ(m.apply(-0.5), -0.5);
        }
        // Readings snap to the nearest half: 10.8 onto the wild's cell.
        EXPECT_DOUBLE_EQ(def.snap.apply(10.8), 11.0);
        // The border between 10.5 and 11 lies at 10.75, so 10.7 falls back to the half-stop.
        // Snapping gives 11, not 0; it is the strip map that then turns 11 into the 0.
        EXPECT_DOUBLE_EQ(def.snap.apply(10.7), 10.5);
        EXPECT_DOUBLE_EQ(def.snap.apply(3.2), 3.0);
    }
    // game13's reel 2 shows its own 4 on stop position 4, where the others show a 1.
    auto g13 = threecoin::game13::definition();
    EXPECT_EQ(g13.stripMaps[1].apply(4), 4.0);
    EXPECT_EQ(g13.stripMaps[0].apply(4), 1.0);
}

TEST(ThreeCoinStrips, SuspenseTriggers)
{
    struct Case {
        // Symbols on the first two reels, in that order. The order matters for game13, where 0-4
        // triggers and 4-0 does not.
        double a, b;
        bool wildSeven, g13, g7;
    };
    // The last three rows hold a half-stop, which blocks the trigger on all five machines, even
    // next to a 0 or a 7.
    const std::vector<Case> cases{
        {0, 0, true, true, true},     {7, 7, true, true, true},    {0, 7, true, true, true},
        {7, 0, true, true, true},    {0, 4, false, true, true},   {7, 4, false, true, false},
        {4, 0, false, false, true},   {9, 9, false, false, true /* no 9 on game7 */}, {1, 1, false, false, false},
        {2, 2, false, false, true},   {3, 3, false, false, true},  {10, 10, false, false, true},
        {0, 1, false, false, false},  {1, 0, false, false, false}, {0, 10, false, false, true},
        {0, 7.5, false, false, false}, {6.5, 7, false, false, false}, {0, -0.5, false, false, false},
    };
    // game7 has no 7 and no 9: its rule is "alike but 1s, or a 0 beside anything but a 1".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + "-" + std::to_string(c.b));
        EXPECT_EQ(threecoin::game2::suspenseTrigger(c.a, c.b), c.wildSeven);
        EXPECT_EQ(threecoin::game6::suspenseTrigger(c.a, c.b), c.wildSeven);
        EXPECT_EQ(threecoin::game17::suspenseTrigger(c.a, c.b), c.wildSeven);
        EXPECT_EQ(threecoin::game13::suspenseTrigger(c.a, c.b), c.g13);
        EXPECT_EQ(threecoin::game7::suspenseTrigger(c.a, c.b), c.g7);
    }
}

// ---------------------------------------------------------------- top prizes

TEST(ThreeCoinTables, FlatTopPrizesByBet)
{
    struct Case {
        const char* machine;
        PayTable table;
        std::array<double, 3> line;
        std::array<int64_t, 3> atBets;
    };
    // Bet 3 often pays more than three times the bet 1 prize: 7500 instead of 6000 for game2.
    // game7 already departs at bet 2, with 8000 instead of 6000. The 0-7-0 line of game6 and the
    // 0-0-0 line of game13 stay proportional.
    const std::vector<Case> cases{
        {"game2", threecoin::game2::payTable(), {0, 0, 0}, {2000, 4000, 7500}},
        {"game6", threecoin::game6::payTable(), {0, 0, 0}, {5000, 10000, 30000}},
        {"game6", threecoin::game6::payTable(), {0, 7, 0}, {10000, 20000, 30000}},
        {"game17", threecoin::game17::payTable(), {0, 0, 0}, {1500, 3000, 5000}},
        {"game13", threecoin::game13::payTable(), {0, 4, 0}, {3000, 6000, 15000}},
        {"game13", threecoin::game13::payTable(), {0, 0, 0}, {1000, 2000, 3000}},
        {"game7", threecoin::game7::payTable(), {0, 0, 0}, {3000, 8000, 18000}},
    };
    for (const auto& c : cases) {
        // One evaluation serves all three bets, since the bet only enters through `amountFor`.
        auto r = c.table.evaluate(ReelLine{c.line});
        for (int64_t bet = 1; bet <= 3; ++bet) {
            EXPECT_EQ(r.amountFor(bet), c.atBets[static_cast<size_t>(bet - 1)]) << c.machine << " bet " << bet;
        }
    }
}

} // namespace
