#include "tools/stats/markov.hpp"

#include <array>
#include <cmath>

namespace stats {

namespace {
// The chance of j extra cells: round(5v) for a uniform v.
constexpr std::array<double, 6> kExtra{0.1, 0.2, 0.2, 0.2, 0.2, 0.1};
constexpr double kWholeAfterWhole = 0.7;
constexpr double kTolerance = 1e-14;
constexpr int kMaxIterations = 20000;

struct Chain {
    int n;   // half cells per strip (2M)
    int idx(int a, int b, int c) const { return (a * n + b) * n + c; }
    int wrap(int s) const { return ((s % n) + n) % n; }
};

// The value the strip map gives a half-cell index: a symbol number, or x.5.
double valueAt(const engine::StripMap& map, int halfCells)
{
    return map.apply(halfCells / 2.0);
}

// Forced stops rolled once per spin: with the forcing chance every listed reel
// leaves its landing for an entry of the stop list (or the half-stop before
// it), whatever it landed on; the reels are forced together and draw apart.
void applyForcedStops(const Chain& ch, const engine::ForcedStops& f, std::vector<double>& pi,
                      std::vector<double>& scratch)
{
    const int n = ch.n;
    const double pf = f.forceBelow / 10.0;
    const double half = f.halfBelow / 10.0;
    std::vector<double> place(static_cast<size_t>(n), 0.0);
    for (double e : f.stopList) {
        double share = 1.0 / double(f.stopList.size());
        place[static_cast<size_t>(ch.wrap(static_cast<int>(std::lround(2.0 * e))))] += share * (1.0 - half);
        place[static_cast<size_t>(ch.wrap(static_cast<int>(std::lround(2.0 * e)) - 1))] += share * half;
    }
    std::vector<double> forced(pi.size());
    for (size_t i = 0; i < pi.size(); ++i) forced[i] = pi[i] * pf;
    for (int reel : f.reels) {
        int axis = reel - 1;
        std::fill(scratch.begin(), scratch.end(), 0.0);
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                for (int c = 0; c < n; ++c) {
                    double p = forced[static_cast<size_t>(ch.idx(a, b, c))];
                    if (p == 0.0) continue;
                    for (int s = 0; s < n; ++s) {
                        if (place[static_cast<size_t>(s)] == 0.0) continue;
                        int i = axis == 0 ? ch.idx(s, b, c) : axis == 1 ? ch.idx(a, s, c) : ch.idx(a, b, s);
                        scratch[static_cast<size_t>(i)] += p * place[static_cast<size_t>(s)];
                    }
                }
            }
        }
        forced.swap(scratch);
    }
    for (size_t i = 0; i < pi.size(); ++i) pi[i] = pi[i] * (1.0 - pf) + forced[i];
}
} // namespace

ExactFigures exactFigures(const engine::machineDefinition& def, const PaymentsOf& payments, int64_t bet)
{
    const int m = def.geometry.maxSegments;
    // The bet the return is counted at: the one asked for, else the entry bet.
    const int64_t atBet = bet > 0 ? bet : def.betControl == engine::BetControl::ThreeCoin ? 3 : 50;
    const Chain ch{2 * m};
    const int n = ch.n;
    const int size = n * n * n;
    const int common = def.timing.commonRunCells;
    const int suspenseHalves = 2 * def.timing.suspenseCells;
    const double pOnto = (100.0 - def.suspense.high) / 100.0;
    const double pHalf = (def.suspense.high - def.suspense.low) / 100.0;
    const double pLanded = def.suspense.low / 100.0;
    const bool ontoPosition = def.suspense.target == engine::SuspenseTarget::ReelTwoPosition;
    const engine::ForcedStops* forced =
        def.forcedStops && def.forcedStops->roll == engine::ForcedStops::Roll::PerSpin ? &*def.forcedStops : nullptr;

    // One reel's landing kernel: from a half-cell index to (index, chance).
    auto kernel = [&](int reel) {
        std::vector<std::vector<std::pair<int, double>>> k(static_cast<size_t>(n));
        for (int s = 0; s < n; ++s) {
            bool whole = s % 2 == 0;
            for (int j = 0; j <= 5; ++j) {
                int base = 2 * (common + 3 * reel + j);
                if (whole) {
                    k[s].push_back({ch.wrap(s - base - 2), kExtra[j] * kWholeAfterWhole});
                    k[s].push_back({ch.wrap(s - base - 1), kExtra[j] * (1.0 - kWholeAfterWhole)});
                } else {
                    k[s].push_back({ch.wrap(s - base - 1), kExtra[j]});
                }
            }
        }
        return k;
    };
    const std::array<std::vector<std::vector<std::pair<int, double>>>, 3> kernels{kernel(1), kernel(2), kernel(3)};

    std::vector<double> v1(static_cast<size_t>(n)), v2(v1.size()), v3(v1.size());
    std::vector<char> trigger(static_cast<size_t>(n * n));
    for (int s = 0; s < n; ++s) {
        v1[s] = valueAt(def.stripMaps[0], s);
        v2[s] = valueAt(def.stripMaps[1], s);
        v3[s] = valueAt(def.stripMaps[2], s);
    }
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            trigger[a * n + b] = def.suspense.trigger && def.suspense.trigger(v1[a], v2[b]);
        }
    }

    std::vector<double> pi(static_cast<size_t>(size), 0.0), next(pi.size()), previous(pi.size());
    pi[0] = 1.0; // every visit starts on whole stops
    ExactFigures out;
    for (int it = 0; it < kMaxIterations; ++it) {
        previous = pi;
        // Reel by reel: the landings.
        for (int axis = 0; axis < 3; ++axis) {
            std::fill(next.begin(), next.end(), 0.0);
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    for (int c = 0; c < n; ++c) {
                        double p = pi[ch.idx(a, b, c)];
                        if (p == 0.0) continue;
                        int from = axis == 0 ? a : axis == 1 ? b : c;
                        for (auto [to, q] : kernels[axis][from]) {
                            int i = axis == 0 ? ch.idx(to, b, c) : axis == 1 ? ch.idx(a, to, c) : ch.idx(a, b, to);
                            next[i] += p * q;
                        }
                    }
                }
            }
            pi.swap(next);
        }
        if (forced) applyForcedStops(ch, *forced, pi, next);
        // The suspense spin and its outcome.
        std::fill(next.begin(), next.end(), 0.0);
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                bool runs = trigger[a * n + b];
                for (int c = 0; c < n; ++c) {
                    double p = pi[ch.idx(a, b, c)];
                    if (p == 0.0) continue;
                    if (!runs) {
                        next[ch.idx(a, b, c)] += p;
                        continue;
                    }
                    // Onto reel 2's stop position, or onto the position numbered like its
                    // symbol (a symbol number that is also a stop position showing it).
                    int onto = ontoPosition ? b : ch.wrap(static_cast<int>(std::lround(2.0 * v2[b])));
                    next[ch.idx(a, b, onto)] += p * pOnto;
                    next[ch.idx(a, b, ch.wrap(onto - 1))] += p * pHalf;
                    next[ch.idx(a, b, ch.wrap(c - suspenseHalves))] += p * pLanded;
                }
            }
        }
        // Rounding lets the total drift by a few units in the last place: keep it at 1.
        double mass = 0.0;
        for (double x : next) mass += x;
        for (double& x : next) x /= mass;
        double diff = 0.0;
        for (size_t i = 0; i < pi.size(); ++i) diff += std::fabs(next[i] - previous[i]);
        pi.swap(next);
        out.iterations = it + 1;
        if (diff < kTolerance) break;
    }

    out.wholeShare.assign(3, 0.0);
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            for (int c = 0; c < n; ++c) {
                double p = pi[ch.idx(a, b, c)];
                if (p == 0.0) continue;
                auto r = def.payTable.evaluate(engine::ReelLine{{v1[a], v2[b], v3[c]}});
                LinePayments times = payments && r.pays() ? payments(r) : LinePayments{};
                // In bets at the entry bet (a flat amount for that bet counts as its share of the bet).
                const double inBets = r.pays() ? static_cast<double>(r.amountFor(atBet)) / static_cast<double>(atBet) : 0.0;
                out.returnToPlayer += p * inBets * times.mean;
                out.payoutVariance += p * inBets * inBets * times.meanSquare;
                if (r.pays()) out.hitFrequency += p;
                if (!r.pays() && !r.rule.empty()) {
                    out.flatHitChance += p;
                    out.hitFrequency += p;
                }
                if (trigger[a * n + b]) out.suspenseShare += p;
                if (a % 2 == 0) out.wholeShare[0] += p;
                if (b % 2 == 0) out.wholeShare[1] += p;
                if (c % 2 == 0) out.wholeShare[2] += p;
            }
        }
    }
    out.payoutVariance -= out.returnToPlayer * out.returnToPlayer;
    return out;
}

} // namespace stats
