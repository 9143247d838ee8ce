/*
 * Tests three reel values against the ordered pay table and prices the outcome. `evaluate` copies
 * the matching rule into a self-contained result, and the bet enters only afterwards, in
 * `amountFor`.
 */
#include "engine/pay_table.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

int ReelLine::count(int symbol) const
{
    return static_cast<int>(std::count(v.begin(), v.end(), static_cast<double>(symbol)));
}

bool ReelLine::allIn(std::initializer_list<int> symbols) const
{
    return std::all_of(v.begin(), v.end(), [&](double x) {
        return std::any_of(symbols.begin(), symbols.end(), [x](int s) { return x == static_cast<double>(s); });
    });
}

// Drops only the first match, so 4,4,7 without 4 gives 4,7. With no match the third value is lost:
// 7,8,9 gives 7,8.
std::array<double, 2> ReelLine::others(int symbol) const
{
    std::array<double, 2> out{};
    size_t n = 0;
    bool skipped = false;
    for (double x : v) {
        if (!skipped && x == static_cast<double>(symbol)) {
            skipped = true;
            continue;
        }
        if (n < 2) out[n++] = x;
    }
    return out;
}

PayResult PayTable::evaluate(const ReelLine& line) const
{
    // Every group and rule needs a condition set; calling an empty `std::function` throws.
    for (const auto& group : groups_) {
        if (!group.when(line)) continue;
        for (const auto& rule : group.rules) {
            if (!rule.when(line)) continue;
            PayResult r;
            r.timesBet = rule.timesBet;
            r.bulb = rule.bulb;
            r.highlight = rule.highlight ? rule.highlight(line) : Highlight{true, true, true};
            r.rule = rule.name;
            r.flat = rule.flat;
            r.tag = rule.tag;
            return r;
        }
        return {};
    }
    return {};
}

int64_t PayResult::amountFor(int64_t bet) const
{
    for (const auto& f : flat) {
        if (f.bet == bet) return f.amount;
    }
    // Halves round away from zero: 0.5 times a bet of 5 is 2.5 and pays 3.
    return std::llround(timesBet * static_cast<double>(bet));
}

Highlight reelsShowing(const ReelLine& line, std::initializer_list<int> symbols)
{
    // Starts all false, so an empty symbol list highlights nothing.
    Highlight h{};
    for (size_t i = 0; i < 3; ++i) {
        h[i] = std::any_of(symbols.begin(), symbols.end(),
                           [&](int s) { return line.v[i] == static_cast<double>(s); });
    }
    return h;
}

} // namespace engine
