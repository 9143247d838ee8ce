#include "tools/stats/fiveline_exact.hpp"

#include "machines/catalogue.hpp"

#include <array>
#include <cmath>

namespace stats {

namespace {
// The chance of j extra cells: round(5v) for a uniform v.
constexpr std::array<double, 6> kExtra{0.1, 0.2, 0.2, 0.2, 0.2, 0.1};
constexpr double kWholeAfterWhole = 0.7;
constexpr double kTail = 1e-18; // the weight of the terms left out of the series
} // namespace

FiveLineFigures fiveLineExact(const fiveline::FiveLineReels& reels, const FiveLineChain& chain)
{
    return fiveLineExact([&reels](const std::array<double, 3>& stops) { return fiveline::evaluateLines(reels, stops).timesBet; },
                         chain);
}

FiveLineFigures fiveLineExact(const RestingPay& restingPay, const FiveLineChain& chain)
{
    const int n = 2 * chain.maxSegments;
    auto wrap = [n](int s) { return ((s % n) + n) % n; };

    // Where a forced reel rests: each list entry alike, whole or half a cell before it.
    std::vector<double> forced(static_cast<size_t>(n), 0.0);
    const double each = 1.0 / static_cast<double>(chain.stopList.size());
    for (int e : chain.stopList) {
        forced[static_cast<size_t>(wrap(2 * e))] += each * (1.0 - chain.halfChance);
        forced[static_cast<size_t>(wrap(2 * e - 1))] += each * chain.halfChance;
    }
    // One landing of reel k from a distribution over half cells.
    auto land = [&](const std::vector<double>& from, int reel) {
        std::vector<double> to(from.size(), 0.0);
        for (int s = 0; s < n; ++s) {
            double p = from[static_cast<size_t>(s)];
            if (p == 0.0) continue;
            bool whole = s % 2 == 0;
            for (int j = 0; j <= 5; ++j) {
                int base = 2 * (chain.commonRunCells + 3 * reel + j);
                if (whole) {
                    to[static_cast<size_t>(wrap(s - base - 2))] += p * kExtra[j] * kWholeAfterWhole;
                    to[static_cast<size_t>(wrap(s - base - 1))] += p * kExtra[j] * (1.0 - kWholeAfterWhole);
                } else {
                    to[static_cast<size_t>(wrap(s - base - 1))] += p * kExtra[j];
                }
            }
        }
        return to;
    };

    // The pay of every resting place of the three reels.
    std::vector<double> pay(static_cast<size_t>(n * n * n));
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            for (int c = 0; c < n; ++c) {
                pay[static_cast<size_t>((a * n + b) * n + c)] = restingPay({a / 2.0, b / 2.0, c / 2.0});
            }
        }
    }

    // The stationary distribution is a mixture over the spins since the last forced
    // one: after t unforced landings each reel has run t landings on from `forced`.
    FiveLineFigures out;
    std::array<std::vector<double>, 3> reel{forced, forced, forced};
    double weight = chain.forcedChance;
    while (weight > kTail) {
        for (int a = 0; a < n; ++a) {
            double pa = reel[0][static_cast<size_t>(a)];
            if (pa == 0.0) continue;
            for (int b = 0; b < n; ++b) {
                double pab = pa * reel[1][static_cast<size_t>(b)];
                if (pab == 0.0) continue;
                for (int c = 0; c < n; ++c) {
                    double p = weight * pab * reel[2][static_cast<size_t>(c)];
                    double x = pay[static_cast<size_t>((a * n + b) * n + c)];
                    out.returnToPlayer += p * x;
                    out.payoutVariance += p * x * x;
                    if (x > 0.0) out.hitFrequency += p;
                }
            }
        }
        for (int k = 0; k < 3; ++k) reel[static_cast<size_t>(k)] = land(reel[static_cast<size_t>(k)], k + 1);
        weight *= 1.0 - chain.forcedChance;
    }
    out.payoutVariance -= out.returnToPlayer * out.returnToPlayer;
    out.forcedShare = chain.forcedChance;
    out.forcedHalfShare = chain.halfChance;
    return out;
}

std::optional<FiveLineFigures> fiveLineExactOf(const std::string& machine)
{
    auto def = machines::definitionOf(machine);
    if (!def || !def->evaluator || def->stripMapMoment != engine::StripMapMoment::Never || !def->forcedStops) {
        return std::nullopt;
    }
    FiveLineChain chain;
    chain.maxSegments = def->geometry.maxSegments;
    chain.commonRunCells = def->timing.commonRunCells;
    chain.stopList.clear();
    for (double e : def->forcedStops->stopList) chain.stopList.push_back(static_cast<int>(e));
    chain.forcedChance = def->forcedStops->forceBelow / 10.0;
    chain.halfChance = def->forcedStops->halfBelow / 10.0;
    return fiveLineExact(
        [&d = *def](const std::array<double, 3>& stops) { return d.evaluator(d, stops, 1).timesBet; }, chain);
}

} // namespace stats
