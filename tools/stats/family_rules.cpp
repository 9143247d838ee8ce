#include "tools/stats/family_rules.hpp"

#include "machines/nudge/game10.hpp"
#include "machines/nudge/game11.hpp"
#include "machines/nudge/game9.hpp"
#include "machines/nudge/nudge_rules.hpp"

#include <cmath>

namespace stats {

namespace {

int halves(double position) { return static_cast<int>(std::lround(2.0 * position)); }

// Reels 1 and 2 each forced onto a half-stop of the list with their own 50 % roll.
std::vector<StagedRules::PairOutcome> forcedHalfStops(int a, int b)
{
    std::vector<std::pair<int, double>> one;
    auto reel = [](int s) {
        std::vector<std::pair<int, double>> v{{s, 0.5}};
        for (double h : nudge::kForcedHalfStops) v.push_back({halves(h), 0.5 / 7.0});
        return v;
    };
    std::vector<StagedRules::PairOutcome> out;
    for (auto [x, p] : reel(a)) {
        for (auto [y, q] : reel(b)) out.push_back({x, y, p * q});
    }
    return out;
}

// game11: on 70 % of spins both reels take a stop of the list, each whole or
// the half-stop before it at 50 %.
std::vector<StagedRules::PairOutcome> forcedStops(int a, int b)
{
    std::vector<int> stops;
    for (double e : nudge::game11::kStopList) {
        stops.push_back(halves(e));
        stops.push_back(halves(e - 0.5));
    }
    std::vector<StagedRules::PairOutcome> out{{a, b, 0.3}};
    double each = 0.7 / double(stops.size() * stops.size());
    for (int x : stops) {
        for (int y : stops) out.push_back({x, y, each});
    }
    return out;
}

int nudged(int, int s)
{
    auto n = nudge::nudgeFor(s / 2.0);
    return n ? halves(n->target) : s;
}

} // namespace

std::optional<StagedRules> stagedRulesFor(const std::string& machine, int64_t bet)
{
    StagedRules r;
    r.bet = bet > 0 ? bet : 1;
    r.afterSettle = &nudged;
    if (machine == "game9") {
        r.placeReelsOneTwo = &forcedHalfStops;
        // Reel 3 on 10 is held for the next spin, unless 0-0-10 ends the hold at once.
        r.holdsNext = [](bool held, int a, int b, int c) { return !held && c == 20 && !(a == 0 && b == 0); };
        return r;
    }
    if (machine == "game10") {
        r.placeReelsOneTwo = &forcedHalfStops;
        return r;
    }
    if (machine == "game11") {
        r.placeReelsOneTwo = &forcedStops;
        return r;
    }
    return std::nullopt;
}

} // namespace stats
