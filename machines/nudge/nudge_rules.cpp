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
        delayMs += 500;
        double start = std::max(0.0, 0.4 * (delayMs / 500.0) - 0.4);
        plan.moves.push_back({k, n->cells, engine::trim(start * 100.0) / 100.0});
    }
    plan.evaluationDelayMs = delayMs;
    return plan;
}

double ontoStrip(double value, int maxSegments)
{
    if (!std::isfinite(value) || maxSegments <= 0) return value;
    double m = static_cast<double>(maxSegments);
    double r = std::fmod(value, m);
    if (r < 0.0) r += m;
    r = engine::trim(r);
    if (r >= m) r -= m;
    return engine::trim(r);
}

double labelNumber(int reel, double position, int maxSegments, bool tenShowsFive)
{
    double p = ontoStrip(position, maxSegments);
    if (tenShowsFive && reel < 3 && p == 10.0) return 5.0;
    return p;
}

std::optional<double> forcedHalfStop(double roll, double pick)
{
    if (!(10.0 * roll > 5.0)) return std::nullopt;
    auto i = static_cast<size_t>(std::floor(pick * static_cast<double>(kForcedHalfStops.size())));
    if (i >= kForcedHalfStops.size()) i = kForcedHalfStops.size() - 1;
    return kForcedHalfStops[i];
}

std::string valueText(double value)
{
    if (std::isnan(value)) return "NaN";
    char buf[32];
    double t = engine::trim(value);
    if (t == std::floor(t)) std::snprintf(buf, sizeof buf, "%.0f", t);
    else std::snprintf(buf, sizeof buf, "%.1f", t);
    return buf;
}

} // namespace nudge
