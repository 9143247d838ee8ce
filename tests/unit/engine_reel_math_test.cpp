// The reels' arithmetic: reading a landed strip, trimming, the snap variants,
// the run lengths of the landing rule, the count-up tables and the strip map.
#include "engine/count_up.hpp"
#include "engine/game1.hpp"
#include "engine/reel_math.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::ReelGeometry;
using engine::SnapVariant;

const ReelGeometry kGame1{13, 196.0, 385.0};
constexpr double kRef = 390.0; // the `ref` marker: anchor + 5

// A strip that landed 25 units below its rest on stop position p, whatever the
// number of whole strip lengths it has travelled (up or down), reads as p: the
// remainder is taken non-negative, so readings never leave 0 .. M.
TEST(ReelReading, ReadsEveryStopFromAnyWrap)
{
    for (double p = 0.0; p < 13.0; p += 0.5) {
        for (double wraps : {-40.0, -3.0, -1.0, 0.0, 1.0, 7.0, 5000.0}) {
            double y = engine::placedLandingY(p, kGame1) + wraps * kGame1.length();
            EXPECT_DOUBLE_EQ(engine::readStop(y, kRef, kGame1, SnapVariant::MinusTenth), p)
                << "position " << p << ", " << wraps << " strip lengths away";
        }
    }
}

// A five-line geometry (anchor 344.85, 108-unit cells): every whole and half
// cell reads exactly, from any wrap, and a machine's own snap can compare the
// reading with whole and half cells exactly.
TEST(ReelReading, SmallCellsReadExactly)
{
    const ReelGeometry g{22, 108.0, 344.85};
    const double ref = g.anchor + 5.0;
    int ownCalls = 0;
    engine::SnapRule own([&](double p) {
        ++ownCalls;
        return p == std::floor(p) || p * 2.0 == std::floor(p * 2.0) ? p : p - 0.2;
    });
    for (int half = 0; half < 2 * g.maxSegments; ++half) {
        const double p = half / 2.0;
        for (double wraps : {-3.0, 0.0, 1.0, 250.0}) {
            double y = engine::placedLandingY(p, g) + wraps * g.length();
            EXPECT_EQ(engine::readStop(y, ref, g, SnapVariant::None), p) << p << " " << wraps;
            EXPECT_EQ(engine::readStop(y, ref, g, own), p) << p << " " << wraps;
        }
    }
    EXPECT_GT(ownCalls, 0);
    // 0.2 of a cell past a position is taken back by the minus-0.2 snap.
    EXPECT_EQ(engine::readStop(engine::placedLandingY(3.0, g) - 0.2 * g.cellHeight, ref, g, SnapVariant::MinusTwoTenths),
              3.0);
}

// Readings off the grid (artwork off by a few units): 12.96 rounds to 13,
// which becomes position 0; 12.94 trims to 12.9, the snap lowers it to 12.8,
// and that shows no symbol.
TEST(ReelReading, ReadingsNearTheEndOfTheStrip)
{
    struct Case {
        double cellsShort; // M - reading
        double reading;
        std::optional<int> symbol;
    };
    const engine::StripMap map = engine::game1::definition().stripMaps[0];
    for (const Case& c : {Case{0.04, 0.0, 0}, Case{0.06, 12.8, std::nullopt}, Case{1.0, 12.0, 12}}) {
        double y = kRef + 20.0 + c.cellsShort * kGame1.cellHeight;
        double r = engine::readStop(y, kRef, kGame1, SnapVariant::MinusTenth);
        EXPECT_NEAR(r, c.reading, 1e-9) << c.cellsShort;
        EXPECT_EQ(map.symbolAt(r), c.symbol) << c.cellsShort;
    }
}

TEST(ReelReading, TrimRoundsHalvesUp)
{
    struct Case {
        double in, out;
    };
    for (const Case& c : {Case{12.96, 13.0}, Case{12.94, 12.9}, Case{0.25, 0.3}, Case{3.05, 3.1}, Case{7.0, 7.0},
                          Case{-0.5, -0.5}}) {
        EXPECT_NEAR(engine::trim(c.in), c.out, 1e-12) << c.in;
    }
}

TEST(ReelReading, SnapVariants)
{
    struct Case {
        double in;
        SnapVariant variant;
        double out;
    };
    const Case cases[] = {
        {3.1, SnapVariant::MinusTenth, 3.0},   {3.6, SnapVariant::MinusTenth, 3.5},
        {3.2, SnapVariant::MinusTenth, 3.1},   {3.5, SnapVariant::MinusTenth, 3.5},
        {12.9, SnapVariant::MinusTenth, 12.8}, {3.2, SnapVariant::NearestHalf, 3.0},
        {3.3, SnapVariant::NearestHalf, 3.5},  {0.8, SnapVariant::NearestHalf, 1.0},
        {12.8, SnapVariant::NearestHalf, 13.0}, {3.2, SnapVariant::None, 3.2},
        {3.2, SnapVariant::MinusTwoTenths, 3.0}, {4.0, SnapVariant::None, 4.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(engine::snap(c.in, c.variant), c.out, 1e-12) << c.in << " variant " << int(c.variant);
    }
}

// The landing rule's two draws: after a whole stop 10u below 7 gives a whole
// cell; after a half-stop always half a cell; j = round(5v), halves up.
TEST(LandingRule, Draws)
{
    struct Case {
        bool previousWhole;
        double u, v;
        bool whole;
        int j;
    };
    const Case cases[] = {
        {true, 0.0, 0.0, true, 0},    {true, 0.69, 0.09, true, 0}, {true, 0.7, 0.1, false, 1},
        {true, 0.99, 0.29, false, 1}, {true, 0.5, 0.3, true, 2},   {true, 0.1, 0.89, true, 4},
        {true, 0.1, 0.9, true, 5},    {false, 0.0, 0.99, false, 5}, {false, 0.99, 0.5, false, 3},
    };
    for (const auto& c : cases) {
        auto d = engine::runDraws(c.previousWhole, c.u, c.v);
        EXPECT_EQ(d.wholeCell, c.whole) << c.u << " " << c.v;
        EXPECT_EQ(d.extraCells, c.j) << c.u << " " << c.v;
    }
}

TEST(LandingRule, RunLengths)
{
    // Reel 1, j = 0 and half a cell: 25 + 588 + 98.
    EXPECT_DOUBLE_EQ(engine::perReelRun(1, {false, 0}, kGame1), 711.0);
    // Reel 3, j = 5 and a whole cell: 25 units and 9 + 5 + 1 cells.
    EXPECT_DOUBLE_EQ(engine::perReelRun(3, {true, 5}, kGame1), 25.0 + 15 * 196.0);
}

TEST(StripMap, Game1)
{
    const engine::StripMap map = engine::game1::definition().stripMaps[0];
    // Symbol n stands at stop position n, so a symbol number maps to itself.
    for (int s : {0, 1, 2, 3, 4, 5, 6, 12}) EXPECT_EQ(map.symbolAt(s), s);
    EXPECT_EQ(map.symbolAt(7), 1);
    EXPECT_EQ(map.symbolAt(11), 1);
    EXPECT_EQ(map.symbolAt(10), 5);
    EXPECT_EQ(map.symbolAt(13), 0);
    for (double v : {2.5, -0.5, 12.8, 14.0, -1.0}) EXPECT_FALSE(map.symbolAt(v)) << v;
    EXPECT_DOUBLE_EQ(map.apply(2.5), 2.5);
}

TEST(CountUp, TablesByTarget)
{
    struct Case {
        int64_t target, standard, fast;
    };
    const Case cases[] = {
        {25, 1, 5},           {99, 1, 5},           {100, 5, 10},         {999, 10, 25},
        {12500, 200, 500},    {19999, 200, 500},    {20000, 500, 500},    {99999, 500, 500},
        {100000, 5000, 5000}, {45000, 500, 500},    {10000000, 1000000, 1000000},
        {100000000, 10000000, 10000000},
    };
    auto standard = engine::CountUpTable::standard();
    auto fast = engine::CountUpTable::fast();
    for (const auto& c : cases) {
        EXPECT_EQ(standard.step(c.target), c.standard) << c.target;
        EXPECT_EQ(fast.step(c.target), c.fast) << c.target;
    }
    EXPECT_EQ(standard.frames(12500), 63);
    EXPECT_EQ(standard.frames(25), 25);
}

} // namespace
