#include "tools/stats/family_rules.hpp"

#include "machines/catalogue.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace stats {

namespace {

int halves(double position) { return static_cast<int>(std::lround(2.0 * position)); }

using Outcomes = std::vector<std::pair<int, double>>;

// Forced stops rolled per reel: each listed reel, on its own, stays where it
// landed or goes to an entry of the stop list, each entry as likely.
std::function<std::vector<StagedRules::PairOutcome>(int, int)> perReel(const engine::ForcedStops& f)
{
    auto listed = [&f](int reel) { return std::find(f.reels.begin(), f.reels.end(), reel) != f.reels.end(); };
    const double force = (10.0 - f.perReelAbove) / 10.0;
    auto reel = [f, force](bool forced, int s) {
        if (!forced) return Outcomes{{s, 1.0}};
        Outcomes v{{s, 1.0 - force}};
        for (double e : f.stopList) v.push_back({halves(e), force / static_cast<double>(f.stopList.size())});
        return v;
    };
    return [reel, one = listed(1), two = listed(2)](int a, int b) {
        std::vector<StagedRules::PairOutcome> out;
        for (auto [x, p] : reel(one, a)) {
            for (auto [y, q] : reel(two, b)) out.push_back({x, y, p * q});
        }
        return out;
    };
}

// Forced stops rolled per spin (on reels 1 and 2): both reels stay, or each goes
// to an entry of the stop list, on it or half a cell before it.
std::function<std::vector<StagedRules::PairOutcome>(int, int)> perSpin(const engine::ForcedStops& f)
{
    const double half = f.halfBelow / 10.0;
    Outcomes each;
    for (double e : f.stopList) {
        each.push_back({halves(e), (1.0 - half) / static_cast<double>(f.stopList.size())});
        each.push_back({halves(e - 0.5), half / static_cast<double>(f.stopList.size())});
    }
    return [each, force = f.forceBelow / 10.0, stay = (10.0 - f.forceBelow) / 10.0](int a, int b) {
        std::vector<StagedRules::PairOutcome> out{{a, b, stay}};
        for (auto [x, p] : each) {
            for (auto [y, q] : each) out.push_back({x, y, force * p * q});
        }
        return out;
    };
}

} // namespace

std::optional<StagedRules> stagedRulesOf(const engine::machineDefinition& def, int64_t bet)
{
    const auto& f = def.forcedStops;
    const bool perReelStops = f && f->roll == engine::ForcedStops::Roll::PerReel;
    if (!def.settleStep && !def.holdsReelThree && !perReelStops) return std::nullopt;
    StagedRules r;
    r.bet = bet > 0 ? bet : 1;
    if (f) r.placeReelsOneTwo = perReelStops ? perReel(*f) : perSpin(*f);
    if (def.settleStep) {
        std::shared_ptr<engine::SettleStep> step = def.settleStep();
        r.afterSettle = [step](int, int s) { return halves(step->settledPosition(s / 2.0)); };
    }
    if (def.holdsReelThree) {
        r.holdsNext = [hold = def.holdsReelThree, maps = def.stripMaps](bool held, int a, int b, int c) {
            return hold(held, {maps[0].apply(a / 2.0), maps[1].apply(b / 2.0), maps[2].apply(c / 2.0)});
        };
    }
    return r;
}

std::optional<StagedRules> stagedRulesFor(const std::string& machine, int64_t bet)
{
    auto def = machines::definitionOf(machine);
    return def ? stagedRulesOf(*def, bet) : std::nullopt;
}

} // namespace stats
