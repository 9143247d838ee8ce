/*
 * Turns three stop positions into the pays of five lines. evaluateLines reads each line's three
 * row values through the strip maps, asks that line's pay table for an outcome and adds it to the
 * spin's record. The order of the lines matters, because the flags and frames kept at the end are
 * those of the last one.
 */
#include "machines/fiveline/paylines.hpp"

#include <cmath>

namespace fiveline {

using engine::Highlight;

const std::array<PayLine, 5>& payLines()
{
    static const std::array<PayLine, 5> lines{{
        {1, {Row::Middle, Row::Middle, Row::Middle}},
        {2, {Row::Top, Row::Top, Row::Top}},
        {3, {Row::Bottom, Row::Bottom, Row::Bottom}},
        {4, {Row::Top, Row::Middle, Row::Bottom}},
        {5, {Row::Bottom, Row::Middle, Row::Top}},
    }};
    return lines;
}

double rowOffset(Row row)
{
    switch (row) {
    case Row::Top:
        return 0.0;
    case Row::Middle:
        return 0.5;
    case Row::Bottom:
        return 1.0;
    }
    return 0.0;
}

bool isBlank(double value) { return !engine::isWhole(value); }

double rowValue(const engine::StripMap& map, double rowPosition)
{
    // The size test also keeps the modulo below from dividing by zero.
    if (isBlank(rowPosition) || map.size() == 0) return rowPosition;
    long m = map.size();
    // The second modulo brings negatives into range: with 11 cells, 11 gives 0 and -1 gives 10.
    long p = ((std::lround(rowPosition) % m) + m) % m;
    return static_cast<double>(map.symbols()[static_cast<size_t>(p)]);
}

LineOutcome LinePayTable::checkWin(const engine::ReelLine& values, int line) const
{
    LineOutcome out;
    if (line < 1 || line > 5) return out;
    for (const auto& group : table(line).groups()) {
        if (!group.when(values)) continue;
        // Set before the rules are tried, so that a group without a matching rule returns them set
        // and pays 0.
        out.flags = {true, true, true};
        for (const auto& rule : group.rules) {
            if (!rule.when(values)) continue;
            out.timesBet = rule.timesBet;
            if (rule.bulb > 0) out.bulb = rule.bulb;
            out.flags = rule.highlight ? rule.highlight(values) : Highlight{true, true, true};
            // The first matching rule ends the search, so a narrower rule must stand before a
            // wider one.
            return out;
        }
        return out;
    }
    return out;
}

SpinLines evaluateLines(const FiveLineReels& reels, const std::array<double, 3>& stops)
{
    SpinLines out;
    for (const auto& pl : payLines()) {
        engine::ReelLine values;
        for (size_t k = 0; k < 3; ++k) {
            // A stop at 4 reads 4, 4.5 and 5, so the middle row is blank; a stop at 4.5 makes only
            // the middle row whole.
            values.v[k] = rowValue(reels.maps[k], stops[k] + rowOffset(pl.rows[k]));
        }
        LineOutcome o = reels.table.checkWin(values, pl.line);
        out.flags = o.flags;
        out.frames = values.v;
        if (o.bulb) out.lightBulbNumber = *o.bulb;
        // A rule that pays 0 adds no record, though its bulb number has already been taken.
        if (o.timesBet > 0.0) {
            out.timesBet += o.timesBet;
            out.winLine.push_back({pl.line, o.flags, values.v, o.timesBet});
        }
    }
    return out;
}

int64_t creditsOf(double timesBet, int64_t bet) { return std::llround(timesBet * static_cast<double>(bet)); }

int beepBudget(const Highlight& flags)
{
    // No flag at all also gets the shortest budget, 7.
    int n = int(flags[0]) + int(flags[1]) + int(flags[2]);
    if (n == 3) return 21;
    if (n == 2) return 14;
    return 7;
}

} // namespace fiveline
