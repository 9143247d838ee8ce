// The five-line machines' per-line pay tables, paylines and strip maps,
// checked against their rules and edge cases line by line.
#include "machines/fiveline/tables.hpp"

#include "tests/unit/pay_table_cases.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Highlight;
using engine::ReelLine;
using fiveline::LinePayTable;
using paycases::orders;

// Since B is a single value, B-B-B is three equal readings. The game21 and game15 rows expect kAll
// for it, while 1.5-B-3.5 in game21 expects kNone. Use different halves where a row must not count
// as three alike.
constexpr double B = 2.5; // a blank (a half position)
const Highlight kAll{true, true, true};
const Highlight kNone{false, false, false};

// Rows are filled by position: readings of reels 1 to 3, pay, bulb, then flags and line where the
// defaults don't fit. Reordering the fields would break the row lists below.
struct Line {
    std::array<double, 3> v;
    double times;
    std::optional<int> bulb; // empty: the rule leaves the bulb as it was (or the line pays 0)
    // One flag per reel. Partial flags mark the reels that earned the pay: game4's 0-0-B expects
    // reels 1 and 2 only.
    Highlight flags = kAll;
    int line = 1;
};

// std::to_string prints a double with six decimals, so a blank appears as 2.500000 in a failure
// message.
std::string show(const Line& l)
{
    return std::to_string(l.v[0]) + "-" + std::to_string(l.v[1]) + "-" + std::to_string(l.v[2]) + " on line " +
           std::to_string(l.line);
}

// One table object serves every row, and the EXPECT checks let the remaining rows run after a
// mismatch, so one run reports all wrong rows.
void checkTable(const LinePayTable& table, const std::vector<Line>& lines)
{
    for (const auto& l : lines) {
        auto o = table.checkWin(ReelLine{l.v}, l.line);
        EXPECT_DOUBLE_EQ(o.timesBet, l.times) << show(l);
        // Compares optionals: a row with std::nullopt fails if the table names any bulb at all,
        // not just a wrong one.
        EXPECT_EQ(o.bulb, l.bulb) << show(l);
        EXPECT_EQ(o.flags, l.flags) << show(l);
    }
}

// ------------------------------------------------------------------ game4

TEST(FiveLineGame4, PayTable)
{
    // Here 0 stands in for the other symbol and multiplies the pay, by 3 for one 0 and by 9 for
    // two: 1-1-1 pays 50, 1-0-1 pays 150 and 0-1-0 pays 450. Mixed symbols follow suit: 2-4-5 pays
    // 2 and 0-3-5 pays 6. Zeros beside a blank only earn 1 or 2, and flag just the zeros.
    checkTable(fiveline::game4PayTable(),
               {
                   {{1, 1, 1}, 50, 2},
                   {{3, 3, 3}, 25, 2},
                   {{2, 2, 2}, 15, 4},
                   {{4, 4, 4}, 10, 4},
                   {{5, 5, 5}, 8, 4},
                   {{0, 1, 0}, 450, 8},
                   {{3, 0, 0}, 225, 8},
                   {{0, 0, 2}, 135, 7},
                   {{0, 4, 0}, 90, 3},
                   {{5, 0, 0}, 72, 8},
                   {{0, 0, B}, 2, 5, {true, true, false}},
                   {{1, 0, 1}, 150, 8},
                   {{3, 3, 0}, 75, 8},
                   {{0, 2, 2}, 45, 7},
                   {{4, 0, 4}, 30, 8},
                   {{5, 5, 0}, 24, 1},
                   {{0, 3, 5}, 6, 8},
                   {{0, B, B}, 1, 5, {true, false, false}},
                   {{0, 3, B}, 1, 5, {true, false, false}},
                   {{B, 3, 0}, 1, 5, {false, false, true}},
                   {{2, 4, 5}, 2, 8},
                   {{1, 1, 2}, 2, 8},
                   // Without a 0 a line needs three symbols; no pay clears every flag.
                   {{1, 1, B}, 0, std::nullopt, kNone},
                   {{B, B, B}, 0, std::nullopt, kNone},
                   {{2.9, 2.9, 2.9}, 0, std::nullopt, kNone},
               });
}

TEST(FiveLineGame4, ThreeZerosPayByLine)
{
    const double pays[5] = {100, 150, 200, 300, 450};
    auto table = fiveline::game4PayTable();
    for (int line = 1; line <= 5; ++line) {
        auto o = table.checkWin(ReelLine{{0, 0, 0}}, line);
        EXPECT_DOUBLE_EQ(o.timesBet, pays[line - 1]) << line;
        EXPECT_EQ(o.bulb, 3);
        // Two 0s and a 1 pay 450 on any line.
        for (const auto& v : orders(0, 0, 1)) EXPECT_DOUBLE_EQ(table.checkWin(ReelLine{v}, line).timesBet, 450);
    }
}

// ----------------------------------------------------------------- game21

TEST(FiveLineGame21, PayTable)
{
    // The rows bear out factors of 2 for a 0, 3 for a 5 and 4 for an 8. 0-0-2 pays 20 x 2 x 2 =
    // 80, 8-8-7 pays 10 x 4 x 4 = 160, and 0-5-3 pays 3 x 2 x 3 = 18. Flags tell two kinds of zero
    // pay apart: a line holding one of these wilds keeps kAll even when it pays nothing, as 1-2-0
    // does, while 2-2-3 clears them.
    checkTable(fiveline::game21PayTable(),
               {
                   // Three alike; three blanks at one half position decide the line with no pay.
                   {{8, 8, 8}, 35, 2},
                   {{5, 5, 5}, 30, 1},
                   {{0, 0, 0}, 25, 3},
                   {{2, 2, 2}, 20, 2},
                   {{12, 12, 12}, 15, 2},
                   {{7, 7, 7}, 10, 2},
                   {{6, 6, 6}, 8, 2},
                   {{3, 3, 3}, 3, 4},
                   {{4, 4, 4}, 2, 4},
                   {{1, 1, 1}, 1, 4},
                   {{B, B, B}, 0, std::nullopt, kAll},
                   // A pair of one wild: the third wild, a plain symbol times the factor squared, 11.
                   {{0, 0, 8}, 5, 7},
                   {{0, 5, 0}, 5, 1},
                   {{0, 0, 2}, 80, 7},
                   {{1, 0, 0}, 4, 8},
                   {{0, 0, 11}, 5, std::nullopt},
                   {{0, B, 0}, 0, std::nullopt, kAll},
                   {{5, 5, 8}, 5, 7},
                   {{5, 0, 5}, 5, 1},
                   {{5, 5, 12}, 135, 7},
                   {{5, 5, 3}, 27, 8},
                   {{5, 5, 11}, 5, std::nullopt},
                   {{8, 0, 8}, 5, 7},
                   {{8, 8, 5}, 5, 1},
                   {{8, 8, 7}, 160, 7},
                   {{4, 8, 8}, 32, 8},
                   {{8, 8, B}, 0, std::nullopt, kAll},
                   // Three kinds of wild.
                   {{0, 5, 8}, 5, 7},
                   {{8, 5, 11}, 5, 7},
                   // Two wilds: the plain symbol times the factors of both.
                   {{8, 2, 11}, 2000, 7},
                   {{2, 8, 11}, 2000, 7},
                   {{5, 2, 11}, 1500, 7},
                   {{8, 12, 11}, 1500, 7},
                   {{0, 2, 11}, 1000, 7},
                   {{0, 5, 3}, 18, 8},
                   {{1, 0, 8}, 8, 8},
                   {{0, 8, B}, 0, std::nullopt, kAll},
                   // One wild: pairs, then groups A, B and C, times the factor.
                   {{2, 2, 11}, 500, 7},
                   {{0, 6, 6}, 16, 7},
                   {{6, 5, 1}, 3, 8},
                   {{6, 7, 8}, 20, 8},
                   {{3, 3, 0}, 6, 8},
                   {{4, 6, 5}, 1.5, 8},
                   {{1, 2, 0}, 0, std::nullopt, kAll},
                   {{0, B, 3}, 0, std::nullopt, kAll},
                   {{B, 5, B}, 0, std::nullopt, kAll},
                   // No wild: group B, then C, then A.
                   {{6, 6, 1}, 1, 1},
                   {{6, 6, 3}, 0.5, 1},
                   {{6, 6, 2}, 5, 1},
                   {{2, 12, 7}, 5, 1},
                   {{2, 2, 3}, 0, std::nullopt, kNone},
                   {{1, 1, B}, 0, std::nullopt, kNone},
                   {{1.5, B, 3.5}, 0, std::nullopt, kNone},
               });
}

TEST(FiveLineGame21, TwoEightsWithReelThreesElevenPayByLine)
{
    const double pays[5] = {50, 100, 150, 200, 600};
    auto table = fiveline::game21PayTable();
    for (int line = 1; line <= 5; ++line) {
        auto o = table.checkWin(ReelLine{{8, 8, 11}}, line);
        EXPECT_DOUBLE_EQ(o.timesBet, pays[line - 1]) << line;
        EXPECT_EQ(o.bulb, 3);
    }
}

// ----------------------------------------------------------------- game15

TEST(FiveLineGame15, PayTable)
{
    // Not const, because the orders of 0, 2 and 7 are appended below. One 0 triples and two
    // multiply by 9: 2-2-2 pays 25, 0-2-2 pays 75 and 0-0-2 pays 225. A 5 also pays without a full
    // line, and only the reels that count are flagged: 5-B-B pays 0.5, 5-5-B pays 1, and 0-5-B
    // pays 3, the 0 counting as a 5 and tripling.
    std::vector<Line> lines{
        {{2, 2, 2}, 25, 2},
        {{7, 7, 7}, 15, 2},
        {{3, 3, 3}, 8, 4},
        {{4, 4, 4}, 5, 4},
        {{1, 1, 1}, 3, 4},
        {{5, 5, 5}, 2, 1},
        {{B, B, B}, 0, std::nullopt, kAll},
        {{0, 0, 2}, 225, 7},
        {{7, 0, 0}, 135, 8},
        {{0, 3, 0}, 72, 8},
        {{0, 0, 5}, 18, 8},
        {{0, 0, 1}, 27, 8},
        {{4, 0, 0}, 45, 3},
        {{0, 0, B}, 0, std::nullopt, kAll},
        {{0, 2, 2}, 75, 7},
        {{7, 0, 7}, 45, 8},
        {{3, 3, 0}, 24, 8},
        {{0, 4, 4}, 15, 8},
        {{1, 0, 1}, 9, 8},
        {{5, 5, 0}, 6, 1},
        {{0, 5, B}, 3, 1, {true, true, false}},
        {{0, 3, 5}, 3, 1, {true, false, true}},
        {{1, 0, 4}, 3, 8},
        {{0, 2, 3}, 0, std::nullopt, kAll},
        {{0, B, B}, 0, std::nullopt, kAll},
        {{2, 7, 7}, 10, 8},
        {{1, 3, 4}, 1, 1},
        {{1, 1, 3}, 1, 1},
        {{5, 5, B}, 1, 1, {true, true, false}},
        {{B, 2, 5}, 0.5, 1, {false, false, true}},
        {{5, B, B}, 0.5, 1, {true, false, false}},
        {{1, 1, 2}, 0, std::nullopt, kNone},
        {{2, 7, 1}, 0, std::nullopt, kNone},
        {{B, B, 3.5}, 0, std::nullopt, kNone},
    };
    // 2-7-7 pays 10 as a mix of 2s and 7s; with a 0 in place of one symbol that is tripled to 30,
    // wherever the 0 lies.
    for (const auto& v : orders(0, 2, 7)) lines.push_back({v, 30, 8});
    checkTable(fiveline::game15PayTable(), lines);
}

TEST(FiveLineGame15, ThreeZerosPayByLine)
{
    const double pays[5] = {75, 50, 100, 150, 350};
    auto table = fiveline::game15PayTable();
    for (int line = 1; line <= 5; ++line) {
        EXPECT_DOUBLE_EQ(table.checkWin(ReelLine{{0, 0, 0}}, line).timesBet, pays[line - 1]) << line;
        // Only three 0s depend on the line. Two 0s and a 2 keep 25 x 9 = 225 on all five.
        EXPECT_DOUBLE_EQ(table.checkWin(ReelLine{{2, 0, 0}}, line).timesBet, 225) << line;
    }
}

// ----------------------------------------------------- paylines and spins

TEST(FiveLinePaylines, RowsWrapPastTheStripEnd)
{
    // The maps are per reel, maps[0] being reel 1. Positions past the end arise because a payline
    // reads up to one whole position beyond the stop.
    auto g4 = fiveline::game4Reels();
    auto g21 = fiveline::game21Reels();
    auto g15 = fiveline::game15Reels();
    // game4: position 6 is 0 again, 7 is 1.
    EXPECT_EQ(fiveline::rowValue(g4.maps[0], 6), 0);
    EXPECT_EQ(fiveline::rowValue(g4.maps[0], 7), 1);
    EXPECT_EQ(fiveline::rowValue(g4.maps[0], 5.5), 5.5);
    // game21: 13 shows 0, 14 shows 1; position 11 is 1 on reels 1 and 2, 11 on reel 3.
    EXPECT_EQ(fiveline::rowValue(g21.maps[0], 13), 0);
    EXPECT_EQ(fiveline::rowValue(g21.maps[2], 14), 1);
    EXPECT_EQ(fiveline::rowValue(g21.maps[1], 11), 1);
    EXPECT_EQ(fiveline::rowValue(g21.maps[2], 11), 11);
    // Halves are exact in binary, so 12.5 + 0.5 is exactly 13 and wraps to 0 like a position
    // written whole.
    EXPECT_EQ(fiveline::rowValue(g21.maps[2], 12.5 + 0.5), 0);
    // game15: 11 shows 0; 11.5 stays a blank.
    EXPECT_EQ(fiveline::rowValue(g15.maps[0], 11), 0);
    EXPECT_EQ(fiveline::rowValue(g15.maps[0], 11.5), 11.5);
    EXPECT_EQ(fiveline::rowValue(g15.maps[0], 10), 1);
}

TEST(FiveLinePaylines, Game4AllReelsOnZero)
{
    auto s = fiveline::evaluateLines(fiveline::game4Reels(), {0, 0, 0});
    EXPECT_DOUBLE_EQ(s.timesBet, 202);
    // ASSERT, not EXPECT: the checks below index four entries and would read past the end of a
    // shorter list.
    ASSERT_EQ(s.winLine.size(), 4u);
    EXPECT_EQ(s.winLine[0].line, 2);
    EXPECT_EQ(s.winLine[0].animNo, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(s.winLine[1].line, 3);
    EXPECT_EQ(s.winLine[1].animNo, (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(s.winLine[2].line, 4);
    EXPECT_EQ(s.winLine[2].should, (Highlight{true, false, false}));
    EXPECT_EQ(s.winLine[3].line, 5);
    EXPECT_EQ(s.winLine[3].should, (Highlight{false, false, true}));
    EXPECT_EQ(s.lightBulbNumber, 5);
    EXPECT_EQ(s.flags, (Highlight{false, false, true}));
    EXPECT_EQ(fiveline::beepBudget(s.flags), 7);
}

TEST(FiveLinePaylines, SpinTotals)
{
    struct Case {
        const char* what;
        fiveline::FiveLineReels reels;
        std::array<double, 3> stops;
        double times;
        int bulb;
        int budget;
    };
    const Case cases[] = {
        // Top row 5,5,5 (8), bottom row the wrapped 0,0,0 (200), the diagonals 1 each.
        {"game4 on 5", fiveline::game4Reels(), {5, 5, 5}, 210, 5, 7},
        {"game4 on half-stops", fiveline::game4Reels(), {1.5, 2.5, 3.5}, 2, 8, 7},
        {"game4 read as 6", fiveline::game4Reels(), {6, 6, 6}, 202, 5, 7},
        {"game4 off the grid", fiveline::game4Reels(), {2.9, 2.9, 2.9}, 0, 1, 7},
        // Reel 3 on 10 shows 11 on its bottom row; two 8s below on reels 1 and 2 (line 3: 150).
        {"game21 8-8-11", fiveline::game21Reels(), {7, 7, 10}, 150, 3, 21},
        {"game15 on 2", fiveline::game15Reels(), {2, 2, 2}, 33, 4, 7},
        {"game15 on 10.5", fiveline::game15Reels(), {10.5, 10.5, 10.5}, 75, 3, 21},
    };
    for (const auto& c : cases) {
        auto s = fiveline::evaluateLines(c.reels, c.stops);
        EXPECT_DOUBLE_EQ(s.timesBet, c.times) << c.what;
        EXPECT_EQ(s.lightBulbNumber, c.bulb) << c.what;
        EXPECT_EQ(fiveline::beepBudget(s.flags), c.budget) << c.what;
    }
    // Pays can be fractions of the bet, so the multiple must be applied before anything is cut to
    // whole credits: 0.5 x 50 is 25, not 0.
    EXPECT_EQ(fiveline::creditsOf(0.5, 50), 25);
    EXPECT_EQ(fiveline::creditsOf(12.5, 50), 625);
}

} // namespace
