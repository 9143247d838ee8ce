// The classic machines' pay tables, suspense triggers and strip maps, checked
// against their rules and edge cases line by line.
#include "machines/classic/game19.hpp"
#include "machines/classic/game20.hpp"
#include "machines/classic/game22.hpp"
#include "machines/classic/game3.hpp"
#include "machines/classic/game5.hpp"

#include "engine/reel_math.hpp"

#include "shell/number_text.hpp"

#include "tests/unit/pay_table_cases.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using engine::Highlight;
using engine::PayTable;
using engine::ReelLine;

// Matches no whole symbol number and is exact in binary, so it compares exactly. It does not void
// a line by itself: 5-H-5 still pays in game22, and 0-5-H pays in game19.
constexpr double H = 2.5; // a half-stop
using paycases::checkTable;
using paycases::kAll;
using paycases::kNone;
using paycases::Line;
using paycases::orders;

// ---------------------------------------------------------------- game22

TEST(Game22, PayTable)
{
    // The 5s pay by how many show, whatever is beside them: 1-5-8 pays 1, 5-5-1 pays 2, 5-5-5 pays
    // 3. The three flags mark the reels that hold the 5s, so 5-H-5 sets the first and third.
    std::vector<Line> lines{
        {{0, 0, 0}, 400, 3},
        {{2, 2, 2}, 50, 2},
        {{8, 8, 8}, 20, 4},
        {{3, 3, 3}, 8, 4},
        {{4, 4, 4}, 6, 4},
        {{1, 1, 1}, 4, 4},
        {{5, 5, 5}, 3, 1},
        {{1, 3, 4}, 1, 1},
        {{1, 1, 4}, 1, 1},
        {{0, 0, 1}, 0},
        {{0, 0, 3}, 0},
        {{0, 0, 4}, 0},
        {{0, 0, 8}, 0},
        {{0, 0, 5}, 1, 1, {false, false, true}},
        {{5, 5, 1}, 2, 1, {true, true, false}},
        {{1, 5, 8}, 1, 1, {false, true, false}},
        {{5, H, 5}, 2, 1, {true, false, true}},
        {{H, 1, 3}, 0},
        {{H, H, H}, 0},
        {{0, 2, H}, 0},
    };
    // Two 0s and a 2 must pay 8 on whichever reel the 2 lands, while two 0s with a 1, 3, 4 or 8
    // pay nothing.
    for (auto o : orders(0, 0, 2)) lines.push_back({o, 8, 7});
    checkTable(classic::game22::payTable(), lines, "game22");
}

TEST(Game22, SuspenseTrigger)
{
    // The trigger judges symbols, not stop readings, so both positions go through the strip map
    // first. The first reel's map serves for both.
    auto map = classic::game22::definition().stripMaps[0];
    struct Case {
        double posA, posB;
        bool starts;
    };
    // The pairs with 0 run in both orders: 0-8 and 8-0 start the suspense, 0-5 and 5-0 do not. A
    // half-stop beside a 0 does not start it either.
    const Case cases[] = {{6, 1, true}, {4, 7, true}, {0, 0, true}, {5, 5, true}, {0, 5, false}, {5, 0, false},
                          {0, 8, true}, {8, 0, true}, {0, 2.5, false}, {1, 3, false}, {9, 0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(classic::game22::suspenseTrigger(map.apply(c.posA), map.apply(c.posB)), c.starts)
            << c.posA << " " << c.posB;
    }
}

// ---------------------------------------------------------------- game3

TEST(Game3, PayTable)
{
    // A 0 stands in for the missing symbol and multiplies the pay by 7, once for each 0. So 0-4-4
    // is the 15 of 4-4-4 times 7, or 105, and 0-1-0 is the 100 of 1-1-1 times 49, or 4900. Three
    // 0s have their own pay of 450.
    std::vector<Line> lines{
        {{0, 0, 0}, 450, 2},  {{0, 1, 0}, 4900, 8}, {{5, 0, 0}, 490, 1}, {{0, 0, H}, 0},
        {{0, 2, 2}, 560, 7},  {{2, 0, 1}, 35, 7},   {{3, 4, 0}, 21, 7},  {{0, 1, 5}, 7, 7},
        {{0, H, 3}, 0},       {{1, 1, 1}, 100, 4},  {{2, 1, 2}, 5, 7},   {{4, 3, 3}, 3, 7},
        {{1, 3, 5}, 1, 7},    {{5, 5, 4}, 1, 7},    {{0, 4, 4}, 105, 7}, {{4, 4, 4}, 15, 1},
        {{0, 0, 2}, 3920, 7}, {{1, H, 1}, 0},
    };
    checkTable(classic::game3::payTable(), lines, "game3");
    // Every line of three whole reels pays at least the bet.
    auto table = classic::game3::payTable();
    // Symbols run from 0 to 5 because stop 6 reads as 0 again, which makes 216 lines. Half-stops
    // are left out, since a line such as 0-0-H pays nothing.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int c = 0; c < 6; ++c) EXPECT_GE(table.evaluate(ReelLine{{double(a), double(b), double(c)}}).timesBet, 1.0);
}

TEST(Game3, SuspenseTriggerAndFastCountUp)
{
    // A matching pair starts the suspense, and so does a 0 on either reel beside another whole
    // symbol. The half-stop case shows that a 0 alone is not enough.
    EXPECT_TRUE(classic::game3::suspenseTrigger(3, 3));
    EXPECT_TRUE(classic::game3::suspenseTrigger(0, 4));
    EXPECT_TRUE(classic::game3::suspenseTrigger(4, 0));
    EXPECT_FALSE(classic::game3::suspenseTrigger(1, 2));
    EXPECT_FALSE(classic::game3::suspenseTrigger(0, 0.5));
    auto d = classic::game3::definition();
    EXPECT_EQ(d.countUp.step(50), 5);
    // The LL suffix keeps the product of 49,000,000,000 out of 32-bit arithmetic. A tenth of it,
    // the ratio seen for 50, would be 4.9 billion. The step is 10,000,000 instead, so this win
    // takes 4,900 steps.
    EXPECT_EQ(d.countUp.step(4900LL * 10'000'000), 10'000'000);
    EXPECT_EQ(d.stripMaps[0].apply(6), 0);
}

// ---------------------------------------------------------------- game20

TEST(Game20, PayTable)
{
    // Both 0 and 4 substitute: a 0 triples the pay and a 4 doubles it. With two 0s, 0-0-2 is 30
    // times 9, or 270; 0-1-3 pays 3 and 4-1-3 pays 2 where 1-1-3 pays 1. A substitute cannot
    // rescue a mix that pays nothing, such as 0-1-2.
    std::vector<Line> lines{
        {{0, 0, 0}, 500, 2}, {{4, 4, 4}, 150, 3}, {{2, 2, 2}, 30, 2}, {{0, 0, 2}, 270, 2}, {{0, 1, 2}, 0},
        {{4, 1, 2}, 0},      {{0, 3, 3}, 18, 4},  {{4, 3, 3}, 12, 4}, {{0, 1, 3}, 3, 8},   {{4, 1, 3}, 2, 8},
        {{0, 2, 6}, 6, 8},   {{4, 2, 6}, 4, 8},   {{1, 1, 3}, 1, 1},  {{2, 2, 8}, 2, 7},   {{1, 2, 3}, 0},
        {{0, 0, H}, 0},      {{4, 4, H}, 0},      {{H, 2, 2}, 0},     {{12, 12, 12}, 15, 4}, {{0, 0, 8}, 225, 3},
        {{4, 4, 6}, 40, 1},  {{4, 1, 1}, 6, 4},   {{0, 6, 6}, 30, 1},
    };
    // Lines made only of 0s and 4s pay a flat 50 in any order, so the multipliers do not apply to
    // them.
    for (auto o : orders(0, 0, 4)) lines.push_back({o, 50, 3});
    for (auto o : orders(4, 4, 0)) lines.push_back({o, 50, 3});
    // Both multipliers act on one line here: the 30 of 2-2-2 times 3 times 2 gives 180.
    for (auto o : orders(0, 4, 2)) lines.push_back({o, 180, 2});
    checkTable(classic::game20::payTable(), lines, "game20");
}

TEST(Game20, NearestHalfSnapAndTrigger)
{
    struct Snap {
        double in, out;
    };
    // Snapping rounds to the nearest multiple of 0.5: 3.3 doubled is 6.6, which rounds to 7 and
    // halves to 3.5, while 3.2 goes to 3. The result is not wrapped, so 12.9 becomes 13 and it is
    // the strip map that turns 13 into symbol 0.
    for (auto c : {Snap{3.3, 3.5}, Snap{3.2, 3}, Snap{0.7, 0.5}, Snap{0.8, 1}, Snap{12.9, 13}, Snap{3.5, 3.5}}) {
        EXPECT_DOUBLE_EQ(engine::snap(c.in, engine::SnapVariant::NearestHalf), c.out) << c.in;
    }
    auto map = classic::game20::definition().stripMaps[0];
    EXPECT_EQ(map.apply(13), 0);
    struct Case {
        double posA, posB;
        bool starts;
    };
    const Case cases[] = {{1, 7, false}, {3, 9, true}, {4, 1, true}, {0, 0, true}, {0, 0.5, false}, {5, 10, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(classic::game20::suspenseTrigger(map.apply(c.posA), map.apply(c.posB)), c.starts)
            << c.posA << " " << c.posB;
    }
}

// ---------------------------------------------------------------- game5

TEST(Game5, PayTable)
{
    // Unlike in game20, a 0 is no substitute here: 0-1-1 and 4-0-1 pay nothing. A 4 does complete
    // some lines, and 2-2-4 pays 25, more than the 20 of 2-2-2. Three 0s are checked separately
    // below.
    std::vector<Line> lines{
        {{0, 0, 1}, 0},     {{0, 1, 1}, 0},     {{4, 0, 1}, 0},      {{4, 4, 4}, 150, 3}, {{2, 2, 2}, 20, 2},
        {{2, 2, 4}, 25, 7}, {{2, 4, 4}, 20, 7}, {{1, 3, 5}, 1, 1},   {{4, 1, 3}, 1, 8},   {{1, 1, 3}, 1, 1},
        {{2, 11, 2}, 10, 7}, {{11, 11, 11}, 15, 4}, {{4, 2, 3}, 0}, {{4, 4, H}, 0},     {{4, 3, 3}, 7, 8},
    };
    // Both mixes of 0s and 4s pay 30, but they expect different third values, 1 and 3, so they
    // cannot be merged into one group.
    for (auto o : orders(0, 0, 4)) lines.push_back({o, 30, 1});
    for (auto o : orders(4, 4, 0)) lines.push_back({o, 30, 3});
    checkTable(classic::game5::payTable(), lines, "game5");
    // Three 0s: the jackpot rule, which pays no multiple of the bet.
    auto r = classic::game5::payTable().evaluate(ReelLine{{0, 0, 0}});
    // The amount comes from the stored progressive value, so the result has to be recognised by
    // its rule; the multiple cannot tell a jackpot from a losing line.
    EXPECT_EQ(r.rule, classic::game5::kJackpotRule);
    EXPECT_EQ(r.bulb, 3);
}

TEST(Game5, CreditTextMatchesTheShells)
{
    // The values sit where digit grouping can slip: 999 and 1000 on either side of the first
    // group, 1000005 with zeros that must be kept inside groups, and 123456789012 beyond the
    // 32-bit range.
    for (int64_t v : {0LL, 999LL, 1000LL, 1000005LL, 10099953LL, 123456789012LL, 50LL}) {
        EXPECT_EQ(classic::game5::creditText(v), shell::formatNumber(v)) << v;
    }
}

TEST(Game5, SuspenseTrigger)
{
    auto map = classic::game5::definition().stripMaps[0];
    struct Case {
        double posA, posB;
        bool starts;
    };
    // A 4 starts the suspense beside a different symbol, as in 4-3, but not beside the half-stop
    // 2.5. Two ordinary symbols that differ, as in 1-3, do not start it.
    const Case cases[] = {{0, 0, true}, {5, 5, true}, {4, 3, true}, {1, 3, false}, {4, 2.5, false},
                          {1, 6, true}, {2, 7, true}, {5, 9, true}, {12, 0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(classic::game5::suspenseTrigger(map.apply(c.posA), map.apply(c.posB)), c.starts)
            << c.posA << " " << c.posB;
    }
}

// ---------------------------------------------------------------- game19

TEST(Game19, PayTableAndChanceValues)
{
    // Pays can be below the bet, as with 0.5 for 1-3-4. A 0 often doubles a line, 2-7-11 paying 5
    // and 0-2-7 paying 10, but not uniformly: 0-11-11 pays the same 20 as three 11s. Take each
    // expected pay from its own rule, not from a neighbouring line.
    std::vector<Line> lines{
        {{0, 0, 0}, 300, 3},      {{0, 0, H}, 0},           {{0, 5, H}, 2, 1, {true, true, false}},
        {{0, 1, 3}, 1, 8},        {{1, 3, 4}, 0.5, 1},      {{2, 7, 11}, 5, 7},
        {{1, 1, 5}, 0.5, 1, {false, false, true}},          {{5, 5, 2}, 1, 1, {true, true, false}},
        {{7, 7, 7}, 10, 1},       {{0, 7, 7}, 40, 7},       {{0, 0, 7}, 40, 8},
        {{11, 11, 11}, 20, 4},    {{0, 11, 11}, 20, 7},     {{0, 0, 11}, 40, 8},
        {{2, 2, 2}, 30, 2},       {{0, 0, 2}, 120, 7},      {{0, 2, 7}, 10, 7},
        {{H, H, H}, 0},           {{0, 1, 2}, 0},           {{1, 2, 3}, 0},
    };
    checkTable(classic::game19::payTable(), lines, "game19");
    auto table = classic::game19::payTable();
    // The rule's tag carries the chance value, a whole percentage that respinDue takes as its
    // second argument.
    auto chance = [&](std::array<double, 3> v) { return table.evaluate(ReelLine{v}).tag; };
    EXPECT_EQ(chance({0, 0, 0}), 0);
    EXPECT_EQ(chance({2, 2, 2}), 20);
    EXPECT_EQ(chance({5, 5, 5}), 35);
    EXPECT_EQ(chance({0, 0, 7}), 25);
    EXPECT_EQ(chance({1, 3, 4}), 30);
    EXPECT_EQ(chance({0, 5, 1}), 35);
    // A stop reading of 12 is symbol 0.
    EXPECT_EQ(classic::game19::definition().stripMaps[0].apply(12), 0);
}

TEST(Game19, SuspenseTriggerAndDraw)
{
    struct Case {
        double a, b;
        bool starts;
    };
    // A match is not enough in this game: 1-1, 4-4 and 5-5 do not start the suspense, and a 0
    // beside one of those symbols does not either. These are symbols already, so no strip map is
    // applied.
    const Case cases[] = {{0, 0, true},  {2, 2, true},  {3, 3, true},  {7, 7, true},  {11, 11, true},
                          {0, 2, true},  {11, 0, true}, {2, 7, false}, {1, 1, false}, {4, 4, false},
                          {5, 5, false}, {0, 1, false}, {0, 4, false}, {0, 5, false}, {0, 2.5, false}};
    for (const auto& c : cases) EXPECT_EQ(classic::game19::suspenseTrigger(c.a, c.b), c.starts) << c.a << " " << c.b;
    // r x 100 rounded, halves up, at most the chance value: 20.5 % for 20.
    EXPECT_TRUE(classic::game19::respinDue(0.2049, 20));
    // 0.2049 becomes 20.49 and rounds to 20, which is within 20; 0.205 becomes 20.5 and rounds to
    // 21, which is over.
    EXPECT_FALSE(classic::game19::respinDue(0.205, 20));
    EXPECT_TRUE(classic::game19::respinDue(0.0, 35));
    EXPECT_FALSE(classic::game19::respinDue(0.99, 35));
}

} // namespace
