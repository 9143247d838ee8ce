#pragma once
// The arithmetic of the reels, shared by the machines, the statistics tool and
// the tests: where a strip rests, how a resting place is read back as a stop
// position, how readings are rounded onto the grid, and how far one run goes.
// Stop positions count cells from 0; x.5 is a half-stop (the gap between two
// cells); every position is held to one decimal.
//
// Readings are exact: the strip's offset is taken in hundredths of a unit (every
// placed y, anchor and cell height of the machines is a multiple of 0.05), the
// remainder modulo the strip length is non-negative, and the cells are counted
// and rounded to tenths in whole numbers. A reel resting on a cell therefore
// reads exactly that cell's number (3.5 is the double 3.5, 3.1 the double 3.1).
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

// How a trimmed reading is rounded onto a whole or half cell.
enum class SnapVariant {
    MinusTenth,     // a reading off the half grid loses 0.1 (3.1 -> 3, 3.2 -> 3.1)
    MinusTwoTenths, // the same with 0.2 (the five-line machines)
    NearestHalf,    // to the nearest multiple of 0.5
    None,           // left as trimmed
};

// A machine's snap: one of the presets, or the machine's own function of the
// trimmed reading (which must return a value held to one decimal).
struct SnapRule {
    SnapVariant variant = SnapVariant::MinusTenth;
    std::function<double(double trimmed)> own;
    SnapRule() = default;
    SnapRule(SnapVariant v) : variant(v) {} // NOLINT: a preset is a rule
    SnapRule(std::function<double(double)> f) : variant(SnapVariant::None), own(std::move(f)) {} // NOLINT
    double apply(double trimmed) const;
};

// Strip geometry of one machine: M cells of c units, resting on stop position p
// at y = anchor - p * c (modulo the strip length).
struct ReelGeometry {
    int maxSegments = 13;
    double cellHeight = 196.0;
    double anchor = 385.0;
    double length() const { return maxSegments * cellHeight; }
};

// Rounds to one decimal, halves up.
double trim(double value);
// True when the value is a multiple of 0.5 (within rounding noise).
bool onHalfGrid(double value);
// True for a whole number (a stop that shows a symbol).
bool isWhole(double value);
// The machine's snap, applied to a trimmed reading.
double snap(double trimmed, SnapVariant variant);

// Cells of an offset, taking a non-negative remainder modulo the strip length,
// so the result lies in [0, maxSegments).
double getNumber(double offset, const ReelGeometry& g);
// The stop position read from a landed strip: M - getNumber(stripY - 20 - refY),
// M counting as 0, trimmed, snapped and trimmed again; a value that rounding or
// the snap brings to M becomes 0. The result lies in [0, M).
double readStop(double stripY, double refY, const ReelGeometry& g, const SnapRule& snap);
// A value taken into [0, M): M (and a value above it) loses M, a value below 0
// (a snap lowering 0.1) gains M.
double wrapPosition(double value, const ReelGeometry& g);

// The y at which a strip placed by a machine's rule on stop position p lands
// (25 units below its rest, which the settle takes back).
double placedLandingY(double position, const ReelGeometry& g);
// A y rounded to hundredths of a unit, so placements carry no noise.
double exactY(double y);

// The whole-or-half choice and the extra cells of one reel's run, drawn from
// two uniform draws: `wholeDraw` is used only after a whole stop.
struct RunDraws {
    bool wholeCell = true; // one more whole cell, else half a cell
    int extraCells = 0;    // j, 0 to 5
};
RunDraws runDraws(bool previousWhole, double wholeDraw, double extraDraw);
// The per-reel run of reel k (1..3): 25 + 3kc + jc + (c or c/2) units.
double perReelRun(int reel, const RunDraws& d, const ReelGeometry& g);

// A machine's table from stop position to symbol number for one reel.
class StripMap {
public:
    StripMap() = default;
    explicit StripMap(std::vector<int> symbols) : symbols_(std::move(symbols)) {}
    // The symbol shown at a value: whole positions 0 .. M - 1, and M as 0.
    // A half-stop, or any value off the grid, maps to nothing.
    std::optional<int> symbolAt(double value) const;
    // The value after the map: the symbol number, or the value unchanged.
    double apply(double value) const;
    const std::vector<int>& symbols() const { return symbols_; }
    int size() const { return static_cast<int>(symbols_.size()); }

private:
    std::vector<int> symbols_;
};

} // namespace engine
