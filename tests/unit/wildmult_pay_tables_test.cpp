// The wild-multiplier machines' pay tables, suspense triggers and strip maps,
// checked against their rules, their order and their stated oddities.
#include "machines/wildmult/game14.hpp"
#include "machines/wildmult/game16.hpp"
#include "machines/wildmult/game8.hpp"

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

// Chosen as a value between two cells, so it equals no symbol. 2.5 is exact in binary, so
// comparing it involves no rounding. A line of three H values also shows that equal readings alone
// do not make three alike.
constexpr double H = 2.5; // a half-stop
using paycases::checkTable;
using paycases::kAll;
using paycases::kNone;
using paycases::Line;

// The order of the two values matters: game16 starts on 7-4 but not on 4-7, so a is reel 1 and b
// is reel 2.
struct Pair {
    double a, b;
    bool starts;
};

// The trigger is a template parameter, so each machine's function can be passed by address
// whatever its exact signature, as long as it can be called with two doubles and its result
// compared with a bool.
template <class Trigger>
void checkTrigger(Trigger trigger, const std::vector<Pair>& pairs, const char* machine)
{
    for (const auto& p : pairs) {
        // EXPECT rather than ASSERT lets the remaining pairs run after a mismatch. The message
        // names the machine and the pair, because the failing line number is the same for every
        // row.
        EXPECT_EQ(trigger(p.a, p.b), p.starts) << machine << " " << p.a << "-" << p.b;
    }
}

// ---------------------------------------------------------------- game14

TEST(Game14, ThreeAlikeAndTwoWilds)
{
    // A row gives the three reel values, the win as a multiple of the bet, the bulb and, on some
    // rows, which reels light up; rows that pay 0 stop after the win. The third symbol moves
    // between reels from row to row, so a rule tied to one position would fail here.
    checkTable(wildmult::game14::payTable(),
               {
                   {{2, 2, 2}, 200, 2},
                   {{11, 11, 11}, 70, 2},
                   {{3, 3, 3}, 12, 4},
                   {{4, 4, 4}, 8, 4},
                   {{1, 1, 1}, 5, 4},
                   {{5, 5, 5}, 3, 1},
                   {{0, 0, 0}, 500, 3},
                   // two 0s: nine times the third symbol's value, 1,000 for the 10
                   {{0, 0, 2}, 1800, 7},
                   {{0, 11, 0}, 630, 7},
                   {{3, 0, 0}, 108, 8},
                   {{0, 0, 4}, 72, 8},
                   {{0, 1, 0}, 45, 8},
                   {{5, 0, 0}, 27, 1},
                   {{0, 0, 10}, 1000, 3},
                   {{0, 0, H}, 0},
                   {{H, H, H}, 0},
                   {{10.5, 10.5, 10.5}, 0},
               },
               "game14");
}

TEST(Game14, OneWildAndTheMultiplier)
{
    // One 0 triples a line and the 10 multiplies it by 50, so both together give 150: 2-2-10 pays
    // 200 * 50 = 10000 and 0-2-10 pays 200 * 150 = 30000. The 4 changes its base: 4-4-10 pays 3 *
    // 50 = 150, but 0-4-10 uses the 8 of three 4s, 8 * 150 = 1200. A mix of 1, 3 and 4 has base 1,
    // so 0-1-3 pays 3 and 1-3-10 pays 50, while 2 and 11 join no mix.
    checkTable(wildmult::game14::payTable(),
               {
                   {{0, 2, 2}, 600, 7},
                   {{11, 0, 11}, 210, 7},
                   {{3, 3, 0}, 36, 8},
                   // a pair of 4s counts 3: 9 with a 0, 150 with the 10
                   {{0, 4, 4}, 9, 8},
                   {{4, 4, 10}, 150, 8},
                   {{1, 0, 1}, 15, 8},
                   {{1, 1, 10}, 250, 8},
                   {{5, 5, 0}, 9, 1},
                   // a 0 and a 5 pay 6 with only those two lit, even beside the 10
                   {{0, 5, 10}, 6, 1, {true, true, false}},
                   {{5, 0, 10}, 6, 1, {true, true, false}},
                   {{0, 5, H}, 6, 1, {true, true, false}},
                   {{2, 5, 0}, 6, 1, {false, true, true}},
                   // ... while without the 0 a lone 5 beside the 10 pays 100
                   {{3, 5, 10}, 100, 1, {false, true, true}},
                   {{5, H, 10}, 100, 1, {true, false, true}},
                   {{5, 5, 10}, 150, 1},
                   {{0, 1, 3}, 3, 8},
                   {{4, 3, 0}, 3, 8},
                   {{0, 2, 3}, 0},
                   {{11, 0, 1}, 0},
                   // the top line, in either order
                   {{0, 2, 10}, 30000, 7},
                   {{2, 0, 10}, 30000, 7},
                   {{0, 11, 10}, 10500, 7},
                   {{3, 0, 10}, 1800, 8},
                   {{0, 4, 10}, 1200, 8},
                   {{1, 0, 10}, 750, 8},
                   {{0, H, 10}, 0},
                   {{2, 2, 10}, 10000, 7},
                   {{11, 11, 10}, 3500, 7},
                   {{3, 3, 10}, 600, 8},
                   {{1, 3, 10}, 50, 8},
                   {{2, 3, 10}, 0},
                   {{11, 2, 10}, 0},
               },
               "game14");
}

TEST(Game14, PlainLines)
{
    // Without a 0 or a 10, a mix of 1s, 3s and 4s pays 1, and a 2 or 11 spoils it. Fives pay by
    // their count whatever stands beside them, even half-stops: H-5-H still pays 1, whereas H-1-3
    // pays nothing because a mix needs all three reels. Only the reels showing a 5 light up for
    // one or two of them.
    checkTable(wildmult::game14::payTable(),
               {
                   {{1, 1, 3}, 1, 1},
                   {{4, 3, 1}, 1, 1},
                   {{2, 2, 3}, 0},
                   {{11, 11, 1}, 0},
                   {{5, 5, 2}, 2, 1, {true, true, false}},
                   {{5, 2, 5}, 2, 1, {true, false, true}},
                   {{1, 5, 3}, 1, 1, {false, true, false}},
                   {{H, 5, H}, 1, 1, {false, true, false}},
                   {{H, 1, 3}, 0},
               },
               "game14");
}

TEST(Game14, StripMapsAndTrigger)
{
    // The full definition is used here, not the bare pay table, because a stop position has to
    // pass through its reel's strip map before the table can judge it.
    auto d = wildmult::game14::definition();
    // Stop position 10 is a 1 on reels 1 and 2 and the multiplier on reel 3.
    EXPECT_EQ(d.stripMaps[0].symbolAt(10), 1);
    EXPECT_EQ(d.stripMaps[1].symbolAt(10), 1);
    EXPECT_EQ(d.stripMaps[2].symbolAt(10), 10);
    EXPECT_EQ(d.stripMaps[2].symbolAt(12), 0); // the wrap
    // A half-stop yields an empty result rather than a neighbouring symbol. An empty result also
    // compares unequal to any number, so the equality checks here fail if a cell has no symbol.
    EXPECT_FALSE(d.stripMaps[2].symbolAt(9.5).has_value());
    // Stop positions 10, 6 and 1 are three 1s.
    auto line = ReelLine{{d.stripMaps[0].apply(10), d.stripMaps[1].apply(6), d.stripMaps[2].apply(1)}};
    // The raw positions 10, 6 and 1 look like three different symbols; the 5 times win appears
    // only because the maps are applied first.
    EXPECT_DOUBLE_EQ(d.payTable.evaluate(line).timesBet, 5);
    // Every symbol that the trigger lets reel 3 copy stands at its own number on reel 3.
    for (int s : {0, 2, 3, 4, 11}) EXPECT_EQ(d.stripMaps[2].symbolAt(s), s);

    // A pair starts the suspense when it is alike or holds a 0, unless a 1 or a 5 is in it. So 0-3
    // starts, 0-1 does not, and 2-3 fails for being neither alike nor wild. The 0 may stand on
    // either reel.
    checkTrigger(&wildmult::game14::suspenseTrigger,
                 {{1, 1, false}, {5, 5, false}, {0, 1, false}, {5, 0, false}, {1, 0, false}, {0, 5, false},
                  {0, 0, true}, {2, 2, true}, {3, 3, true}, {4, 4, true}, {11, 11, true}, {0, 11, true},
                  {4, 0, true}, {2, 0, true}, {0, 3, true}, {2, 3, false}, {H, 2, false}, {0, H, false},
                  {H, H, false}},
                 "game14");
}

// ---------------------------------------------------------------- game16

TEST(Game16, PayTableOrder)
{
    // One 0 multiplies a line by 4 and two by 16: 7-7-7 pays 10, 0-7-7 pays 40 and 0-0-7 pays 160.
    // In the middle, 4 multiplies by 3 and 9 by 5, so 0-9-1 pays 7 * 4 * 5 = 140 and 2-4-1 pays 2
    // * 3 = 6. Between two 0s they have fixed wins, 50 and 200. A 7 never joins the mix of 1s, 2s
    // and 3s, hence 0 for 7-7-1.
    checkTable(wildmult::game16::payTable(),
               {
                   {{7, 7, 7}, 10, 1},
                   {{1, 1, 1}, 7, 1},
                   {{2, 2, 2}, 5, 1},
                   {{3, 3, 3}, 3, 1},
                   // three wilds pay nothing
                   {{0, 0, 0}, 0},
                   {{0, 4, 0}, 50, 1},
                   {{0, 9, 0}, 200, 1},
                   {{7, 0, 0}, 160, 1},
                   {{0, 0, 7}, 160, 1},
                   {{0, 1, 0}, 112, 1},
                   {{2, 0, 0}, 80, 1},
                   {{0, 0, 3}, 48, 1},
                   {{0, 0, H}, 0},
                   {{0, 7, 7}, 40, 1},
                   {{1, 0, 1}, 28, 1},
                   {{2, 2, 0}, 20, 1},
                   {{0, 3, 3}, 12, 1},
                   {{0, 9, 7}, 200, 1},
                   {{7, 9, 0}, 200, 1},
                   {{0, 9, 1}, 140, 1},
                   {{2, 9, 0}, 100, 1},
                   {{0, 9, 3}, 60, 1},
                   {{7, 4, 0}, 120, 1},
                   {{0, 4, 1}, 84, 1},
                   {{0, 4, 2}, 60, 1},
                   {{3, 4, 0}, 36, 1},
                   {{0, 1, 2}, 8, 1},
                   {{3, 0, 1}, 8, 1},
                   {{0, 7, 1}, 0},
                   {{2, 0, 7}, 0},
                   {{0, 9, H}, 0},
                   {{7, 9, 7}, 50, 1},
                   {{1, 9, 1}, 35, 1},
                   {{2, 9, 2}, 25, 1},
                   {{3, 9, 3}, 15, 1},
                   {{1, 9, 3}, 10, 1},
                   {{7, 9, 3}, 0},
                   {{7, 4, 7}, 30, 1},
                   {{1, 4, 1}, 21, 1},
                   {{2, 4, 2}, 15, 1},
                   {{3, 4, 3}, 9, 1},
                   {{2, 4, 1}, 6, 1},
                   {{7, 4, 1}, 0},
                   {{7, 9, 3}, 0},
                   {{1, 2, 3}, 2, 1},
                   {{1, 1, 3}, 2, 1},
                   {{7, 7, 1}, 0},
                   {{1, 1, 7}, 0},
                   {{1, 2, H}, 0},
                   {{H, H, H}, 0},
               },
               "game16");
}

TEST(Game16, EveryWinIsAtLeastTwiceTheBetOnBulbOneAndAllReels)
{
    // This walks the rules themselves rather than sample lines, so a rule added later is held to
    // the same limits without a new row. The table stays in a local so that it outlives both
    // loops.
    auto table = wildmult::game16::payTable();
    for (const auto& g : table.groups()) {
        for (const auto& r : g.rules) {
            // The floor of 2 is reached by the plain mix, such as 1-2-3.
            EXPECT_GE(r.timesBet, 2) << r.name;
            EXPECT_EQ(r.bulb, 1) << r.name;
            // A highlight set on a rule would single out reels, as the lone 5 does in game14; here
            // none may carry one.
            EXPECT_FALSE(r.highlight) << r.name;
        }
    }
}

TEST(Game16, StripMapsAndTrigger)
{
    // The maps are indexed from 0, so stripMaps[1] is reel 2. Its cells 4 and 9 keep their own
    // numbers, while cell 4 is a 1 on reel 1 and cell 9 is a 3 on reel 3. The same stop position
    // can therefore mean different symbols on different reels.
    auto d = wildmult::game16::definition();
    EXPECT_EQ(d.stripMaps[1].symbolAt(4), 4);
    EXPECT_EQ(d.stripMaps[1].symbolAt(9), 9);
    EXPECT_EQ(d.stripMaps[0].symbolAt(4), 1);
    EXPECT_EQ(d.stripMaps[2].symbolAt(9), 3);
    // The strip has 11 cells, 0 to 10, so position 11 wraps to the first one.
    EXPECT_EQ(d.stripMaps[1].symbolAt(11), 0);
    // The stop list shows 1, 2, 3 and 7 on reels 1 and 2.
    for (int p : {1, 2, 3, 7}) {
        EXPECT_EQ(d.stripMaps[0].symbolAt(p), p);
        EXPECT_EQ(d.stripMaps[1].symbolAt(p), p);
    }
    // Unlike game14's, this trigger depends on the side: reel 1 must show 0 or 7 and reel 2 one of
    // 0, 4, 7 or 9. That is why 0-4 starts but 1-0 does not.
    checkTrigger(&wildmult::game16::suspenseTrigger,
                 {{0, 0, true}, {0, 4, true}, {0, 7, true}, {0, 9, true}, {7, 0, true}, {7, 4, true},
                  {7, 7, true}, {7, 9, true}, {1, 0, false}, {0, 1, false}, {7, 2, false}, {4, 7, false},
                  {H, 0, false}, {0, H, false}},
                 "game16");
}

// ---------------------------------------------------------------- game8

TEST(Game8, ThirtyOneRulesInOrder)
{
    // One 0 doubles and two quadruple: 2-2-2 pays 40, 0-2-2 pays 80 and 0-0-2 pays 160. The 0 also
    // stands in for a missing 5, so 0-5-6 pays twice the pair's 1. Mixes double as well, 0-1-6
    // paying 4 against 2 for 6-6-1, apart from the exception noted at rule 26. Wins of 0.5 mean
    // the multiple cannot be stored as a whole number.
    checkTable(wildmult::game8::payTable(),
               {
                   {{2, 2, 2}, 40, 2},
                   {{6, 6, 6}, 15, 2},
                   {{7, 7, 7}, 25, 2},
                   {{3, 3, 3}, 6, 4},
                   {{4, 4, 4}, 4, 4},
                   {{1, 1, 1}, 3, 4},
                   {{5, 5, 5}, 2, 1},
                   {{0, 0, 0}, 200, 3},
                   {{0, 0, 2}, 160, 7},
                   {{6, 0, 0}, 60, 7},
                   {{0, 7, 0}, 100, 7},
                   {{0, 0, 3}, 24, 8},
                   {{4, 0, 0}, 16, 8},
                   {{0, 1, 0}, 12, 8},
                   {{0, 0, 5}, 8, 1},
                   {{0, 0, H}, 0},
                   {{0, 2, 2}, 80, 7},
                   {{6, 0, 6}, 30, 7},
                   {{7, 7, 0}, 50, 7},
                   {{0, 3, 3}, 12, 8},
                   {{4, 0, 4}, 8, 8},
                   {{1, 1, 0}, 6, 8},
                   {{5, 0, 5}, 4, 1},
                   {{0, 5, 6}, 2, 1, {true, true, false}},
                   {{H, 0, 5}, 2, 1, {false, true, true}},
                   {{0, 1, 6}, 4, 8},
                   {{6, 0, 3}, 1, 8},
                   {{0, 1, 4}, 1, 8},
                   // rule 26: twenty times, not twice rule 29's 8
                   {{0, 6, 2}, 20, 8},
                   {{7, 2, 0}, 20, 8},
                   {{0, 1, 2}, 0},
                   {{0, 3, 7}, 0},
                   {{0, H, 2}, 0},
                   {{6, 6, 1}, 2, 1},
                   {{1, 6, 1}, 2, 1},
                   {{6, 6, 3}, 0.5, 1},
                   {{1, 3, 4}, 0.5, 1},
                   {{6, 6, 2}, 8, 1},
                   {{2, 7, 6}, 8, 1},
                   {{5, 5, 1}, 1, 1, {true, true, false}},
                   {{6, 6, 5}, 0.5, 1, {false, false, true}},
                   {{5, H, 2}, 0.5, 1, {true, false, false}},
                   {{2, 3, 7}, 0},
                   {{H, H, H}, 0},
               },
               "game8");
}

TEST(Game8, StripMapAndTrigger)
{
    auto d = wildmult::game8::definition();
    EXPECT_EQ(d.stripMaps[0].symbolAt(11), 0); // the wrap
    // The symbols the outcome copies stand at their own numbers.
    for (int s : {0, 2, 6, 7}) EXPECT_EQ(d.stripMaps[2].symbolAt(s), s);
    // Two 0s do not start the suspense here, although they do in game14 and game16. Otherwise a
    // pair of 2s, 6s or 7s starts it, or one of these beside a 0; 2-6 does not, even though a 7
    // would complete a paying mix.
    checkTrigger(&wildmult::game8::suspenseTrigger,
                 {{2, 2, true}, {6, 6, true}, {7, 7, true}, {0, 2, true}, {6, 0, true}, {0, 7, true},
                  {0, 0, false}, {1, 1, false}, {3, 3, false}, {4, 4, false}, {5, 5, false}, {2, 6, false},
                  {0, 1, false}, {H, 2, false}, {2, H, false}},
                 "game8");
}

// The readings snap to the nearest half; 10.8 becomes 11, the wild's cell.
TEST(Game8, NearestHalfSnap)
{
    const auto d = wildmult::game8::definition();
    struct Case {
        double trimmed, snapped;
    };
    // Doubling, rounding and halving gives the expected values: 3.2 becomes 6.4, then 6, then 3,
    // while 3.3 becomes 6.6, then 7, then 3.5. No case sits on a tie such as 3.25, so the rounding
    // direction there is left open.
    for (auto c : std::vector<Case>{{3.1, 3}, {3.2, 3}, {3.3, 3.5}, {3.7, 3.5}, {3.8, 4}, {0.2, 0}, {10.8, 11}}) {
        EXPECT_DOUBLE_EQ(d.snap.apply(c.trimmed), c.snapped) << c.trimmed;
    }
    // Snapping can step past the last cell, 10, so the strip map has to wrap after it: 10.8
    // becomes 11, which reads as 0.
    EXPECT_EQ(d.stripMaps[0].symbolAt(d.snap.apply(10.8)), 0);
}

} // namespace
