#pragma once
// The five-line machines' reading of a spin: three pay rows per reel (the stop
// position, half a cell and a whole cell below it), five paylines across them,
// each paid by the machine's own per-line pay table, and the records of the
// winning lines that the winning-line display steps through.
//
// A row position is a stop position plus a row offset; a whole one is mapped
// through the reel's strip map, wrapping past the strip's end (position M is 0
// again), and a half one (or one off the half grid) stays as it is: a blank.
#include "engine/pay_table.hpp"
#include "engine/reel_math.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace fiveline {

// A reel's pay row; its row offset is 0, 0.5 or 1 cell below the stop position.
enum class Row { Top, Middle, Bottom };

// One payline: its number (1 to 5) and the row it takes on each reel.
struct PayLine {
    int line;
    std::array<Row, 3> rows;
};

// The five paylines in evaluation order: the middle row, the top row, the
// bottom row, the diagonal down from reel 1's top, the diagonal up from reel 1's bottom.
const std::array<PayLine, 5>& payLines();
double rowOffset(Row row);

// The value shown at a row position: the symbol number of a whole position
// (wrapping past the strip's end), else the position itself (a blank).
double rowValue(const engine::StripMap& map, double rowPosition);
bool isBlank(double value);

// What one line's pay table decides. `bulb` is empty when the rule leaves the
// light-bulb number as it was; `flags` are the reels that take part in the display.
struct LineOutcome {
    double timesBet = 0.0;
    std::optional<int> bulb;
    engine::Highlight flags{false, false, false};
};

// A machine's per-line pay table: one ordered rule list per line number (the
// pays of some rules depend on the line). A group whose condition holds decides
// the line; when none of its rules matches the line pays 0 with all three flags
// kept set. A line for which no group holds pays 0 with every flag cleared. A
// rule whose light-bulb number is 0 leaves the number as it was.
class LinePayTable {
public:
    LinePayTable() = default;
    explicit LinePayTable(std::array<engine::PayTable, 5> perLine) : perLine_(std::move(perLine)) {}
    // The machine's `checkWin`: the outcome of one line of three values.
    LineOutcome checkWin(const engine::ReelLine& values, int line) const;
    const engine::PayTable& table(int line) const { return perLine_[static_cast<size_t>(line - 1)]; }

private:
    std::array<engine::PayTable, 5> perLine_;
};

// One winning line of a spin: its number, the reels it highlights and the
// symbol numbers its win clips show.
struct WinLineRecord {
    int line = 0;
    engine::Highlight should{false, false, false};
    std::array<double, 3> animNo{};
    double timesBet = 0.0; // the line's pay
};

// The evaluation of the five lines of one spin.
struct SpinLines {
    double timesBet = 0.0;               // the sum of the line pays
    std::vector<WinLineRecord> winLine;  // the paying lines, in line order
    engine::Highlight flags{false, false, false}; // as line 5 left them
    int lightBulbNumber = 1;             // the last number a rule named (1 when none)
    std::array<double, 3> frames{};      // line 5's frame numbers
};

// The machine's reels as the evaluation sees them.
struct FiveLineReels {
    std::array<engine::StripMap, 3> maps;
    LinePayTable table;
};

// Reads the five lines of three stop positions and pays them (`setCorrectNumber`
// and `checkWin` of each line, summed).
SpinLines evaluateLines(const FiveLineReels& reels, const std::array<double, 3>& stops);

// The line pay in credits at a bet (every ladder bet is a multiple of 50, so
// the halves of a bet some rules pay stay whole).
int64_t creditsOf(double timesBet, int64_t bet);

// The display's step budget from the flags line 5 left: 21, 14 or 7 steps.
int beepBudget(const engine::Highlight& flags);

} // namespace fiveline
