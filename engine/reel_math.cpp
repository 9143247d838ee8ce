/*
 * Converts between strip heights in units and stop positions in cells, and works out how far a
 * reel runs. readStop turns a landed y into a position by rounding to tenths, snapping and
 * wrapping; placedLandingY goes the other way for a reel that is put somewhere. StripMap turns
 * whole positions into symbols. Random draws are passed in by the caller, so equal arguments give
 * equal runs.
 */
#include "engine/reel_math.hpp"

#include <cmath>

namespace engine {

namespace {
constexpr double kNoise = 1e-6;
constexpr double kRunBase = 25.0; // units every per-reel run adds, taken back by the settle
} // namespace

double trim(double value) { return std::floor(value * 10.0 + 0.5) / 10.0; }

bool onHalfGrid(double value)
{
    double twice = value * 2.0;
    return std::fabs(twice - std::round(twice)) < kNoise;
}

bool isWhole(double value) { return std::fabs(value - std::round(value)) < kNoise; }

// NearestHalf takes 4.3 to 4.5; MinusTenth takes 4.6 to 4.5 but 4.8 only to 4.7, which stays off
// the grid.
double snap(double trimmed, SnapVariant variant)
{
    if (onHalfGrid(trimmed)) return trimmed;
    switch (variant) {
    case SnapVariant::MinusTenth:
        return trim(trimmed - 0.1);
    case SnapVariant::MinusTwoTenths:
        return trim(trimmed - 0.2);
    case SnapVariant::NearestHalf:
        return std::round(trimmed * 2.0) / 2.0;
    case SnapVariant::None:
        return trimmed;
    }
    return trimmed;
}

double SnapRule::apply(double trimmed) const
{
    if (own) return own(trimmed);
    return snap(trimmed, variant);
}

namespace {
int64_t hundredths(double v) { return std::llround(v * 100.0); }
} // namespace

double exactY(double y) { return static_cast<double>(hundredths(y)) / 100.0; }

// Corrects by one strip length at most: with 22 segments, 22 becomes 0 and -0.5 becomes 21.5.
double wrapPosition(double value, const ReelGeometry& g)
{
    if (value >= g.maxSegments) value -= g.maxSegments;
    if (value < 0.0) value = trim(value + g.maxSegments);
    return value;
}

double getNumber(double offset, const ReelGeometry& g)
{
    double length = g.length();
    double r = std::fmod(offset, length);
    if (r < 0.0) r += length;
    // Adding length to a tiny negative remainder can round to length itself, which would read as a
    // position past the strip.
    if (r >= length) r -= length;
    return r / g.cellHeight;
}

double readStop(double stripY, double refY, const ReelGeometry& g, const SnapRule& snapRule)
{
    // Whole numbers throughout: offset and cell in hundredths of a unit.
    const int64_t cell = hundredths(g.cellHeight);
    const int64_t length = cell * g.maxSegments;
    int64_t r = hundredths(stripY) - hundredths(refY) - 2000;
    r %= length;
    if (r < 0) r += length;
    // M - r / cell in tenths of a cell, rounded half up: floor((2N + cell) / (2 cell)).
    const int64_t n = (length - r) * 10;
    // With 10 cells of 100 units and r at 725 units, 2.75 cells remain and become 28 tenths; r = 0
    // gives 100 tenths, taken back to 0 below.
    int64_t tenths = (2 * n + cell) / (2 * cell);
    const int64_t top = 10 * static_cast<int64_t>(g.maxSegments);
    if (tenths >= top) tenths -= top;
    double p = static_cast<double>(tenths) / 10.0;
    p = trim(snapRule.apply(p));
    return wrapPosition(p, g);
}

double placedLandingY(double position, const ReelGeometry& g)
{
    return exactY(g.anchor + kRunBase - position * g.cellHeight);
}

RunDraws runDraws(bool previousWhole, double wholeDraw, double extraDraw)
{
    RunDraws d;
    d.wholeCell = previousWhole && 10.0 * wholeDraw < 7.0;
    // A draw of 0.5 gives 3; draws from 0 to 1 give 0 to 5 cells.
    d.extraCells = static_cast<int>(std::floor(5.0 * extraDraw + 0.5));
    return d;
}

double perReelRun(int reel, const RunDraws& d, const ReelGeometry& g)
{
    double c = g.cellHeight;
    // Reel 2 with 3 extra cells, a whole cell and 100-unit cells runs 25 + 600 + 300 + 100 = 1025
    // units.
    return kRunBase + 3.0 * reel * c + d.extraCells * c + (d.wholeCell ? c : c / 2.0);
}

std::optional<int> StripMap::symbolAt(double value) const
{
    if (symbols_.empty() || !isWhole(value)) return std::nullopt;
    long p = std::lround(value);
    long m = static_cast<long>(symbols_.size());
    if (p == m) p = 0;
    if (p < 0 || p >= m) return std::nullopt;
    return symbols_[static_cast<size_t>(p)];
}

double StripMap::apply(double value) const
{
    auto s = symbolAt(value);
    return s ? static_cast<double>(*s) : value;
}

} // namespace engine
