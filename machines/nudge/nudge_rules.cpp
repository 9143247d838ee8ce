/*
 * Decides which half-stops move to a neighbouring whole stop, and schedules those moves and the
 * evaluation after them.
 */
#include "machines/nudge/nudge_rules.hpp"

#include "engine/reel_math.hpp"

#include <cmath>
#include <cstdio>

namespace nudge {

std::optional<Nudge> nudgeFor(double position)
{
    struct Row {
        double from, to, cells;
    };
    // In each row the target plus the cells gives the starting stop: 1 - 0.5 = 0.5. Other
    // half-stops, such as 5.5, aren't nudged.
    static constexpr Row kTable[] = {{0.5, 1, -0.5}, {2.5, 2, 0.5}, {3.5, 3, 0.5},
                                     {4.5, 4, 0.5},  {7.5, 8, -0.5}, {10.5, 11, -0.5}};
    double p = engine::trim(position);
    for (const auto& r : kTable) {
        if (p == r.from) return Nudge{r.to, r.cells};
    }
    return std::nullopt;
}

NudgePlan planNudges(const std::array<double, 3>& positions)
{
    NudgePlan plan;
    plan.positions = positions;
    int delayMs = 100;
    for (int k = 1; k <= 3; ++k) {
        auto n = nudgeFor(positions[static_cast<size_t>(k - 1)]);
        if (!n) continue;
        plan.positions[static_cast<size_t>(k - 1)] = n->target;
        // Each nudged reel adds 500 ms, so two nudges start at 0.08 and 0.48 s, with the
        // evaluation at 1100 ms.
        delayMs += 500;
        double start = std::max(0.0, 0.4 * (delayMs / 500.0) - 0.4);
        plan.moves.push_back({k, n->cells, engine::trim(start * 100.0) / 100.0});
    }
    plan.evaluationDelayMs = delayMs;
    return plan;
}

std::string valueText(double value)
{
    // NaN needs its own exit, as it never equals its floor.
    if (std::isnan(value)) return "NaN";
    char buf[32];
    double t = engine::trim(value);
    if (t == std::floor(t)) std::snprintf(buf, sizeof buf, "%.0f", t);
    else std::snprintf(buf, sizeof buf, "%.1f", t);
    return buf;
}

} // namespace nudge
