/*
 * Finds the long-run figures of a machine by following the joint distribution of its three stop
 * positions, in half cells, spin after spin until it stops changing. chainRulesOf turns the
 * definition into forced-stop and suspense rules, and exactFigures applies them in the order of a
 * spin: landings, forced stops, suspense spin. That order matters, because forced stops overwrite
 * landings and the suspense trigger looks at where reels 1 and 2 finally rest. Each step reads
 * `pi`, accumulates into a cleared `next` and swaps the two. The settled distribution is then
 * weighted with the pay table.
 */
#include "tools/stats/markov.hpp"

#include <array>
#include <cmath>

namespace stats {

namespace {
// The chance of j extra cells: round(5v) for a uniform v.
constexpr std::array<double, 6> kExtra{0.1, 0.2, 0.2, 0.2, 0.2, 0.1};
// The chance that a reel resting on a whole stop lands on a whole stop again; otherwise it lands
// on a half-stop. From a half-stop the next landing is whole in every case.
constexpr double kWholeAfterWhole = 0.7;
// Compared with the sum of absolute changes over all states between two successive spins.
constexpr double kTolerance = 1e-14;
// Ends the loop when the tolerance is not reached; the reported iteration count then equals this
// limit.
constexpr int kMaxIterations = 20000;

struct Chain {
    int n;   // half cells per strip (2M)
    // Reel 3 varies fastest. With n = 12, the state (1, 2, 3) has index (1 * 12 + 2) * 12 + 3 =
    // 171.
    int idx(int a, int b, int c) const { return (a * n + b) * n + c; }
    // The remainder of a negative number is negative in C++, hence the second step: for n = 12,
    // -14 gives -2, then 10.
    int wrap(int s) const { return ((s % n) + n) % n; }
};

// The value the strip map gives a half-cell index: a symbol number, or x.5.
double valueAt(const engine::StripMap& map, int halfCells)
{
    return map.apply(halfCells / 2.0);
}
} // namespace

ChainRules chainRulesOf(const engine::machineDefinition& def)
{
    ChainRules r;
    r.outcomeOnStopPosition = def.suspense.target == engine::SuspenseTarget::ReelTwoPosition;
    // Stops rolled per reel are not carried over, as this chain has a single forcing chance per
    // spin.
    if (def.forcedStops && def.forcedStops->roll == engine::ForcedStops::Roll::PerSpin) {
        const auto& f = *def.forcedStops;
        // The definition's thresholds are out of ten, so a forceBelow of 7 becomes 0.7.
        r.forcedChance = f.forceBelow / 10.0;
        r.forcedHalfChance = f.halfBelow / 10.0;
        for (int reel : f.reels) {
            // The definition numbers reels from 1, the array from 0; numbers outside 1 to 3 are
            // ignored.
            if (reel >= 1 && reel <= 3) r.forcedReels[static_cast<size_t>(reel - 1)] = true;
        }
        for (double e : f.stopList) r.forcedStops.push_back(static_cast<int>(e));
    }
    return r;
}

ExactFigures exactFigures(const engine::machineDefinition& def, const PaymentsOf& payments, int64_t bet)
{
    const ChainRules rules = chainRulesOf(def);
    const int m = def.geometry.maxSegments;
    // The bet the return is counted at: the one asked for, else the entry bet.
    const int64_t atBet = bet > 0 ? bet : def.betControl == engine::BetControl::ThreeCoin ? 3 : 50;
    const Chain ch{2 * m};
    const int n = ch.n;
    const int size = n * n * n;
    const int common = def.timing.commonRunCells;
    const int suspenseHalves = 2 * def.timing.suspenseCells;
    // The two limits cut 100 percent into three outcomes. With low 30 and high 80 reel 3 goes onto
    // the target with 0.2, half a cell before it with 0.5 and runs on from its landing with 0.3.
    // The three add up to 1 for whatever limits are given.
    const double pOnto = (100.0 - def.suspense.high) / 100.0;
    const double pHalf = (def.suspense.high - def.suspense.low) / 100.0;
    const double pLanded = def.suspense.low / 100.0;

    // One reel's landing kernel: from a half-cell index to (index, chance).
    auto kernel = [&](int reel) {
        std::vector<std::vector<std::pair<int, double>>> k(static_cast<size_t>(n));
        for (int s = 0; s < n; ++s) {
            bool whole = s % 2 == 0;
            for (int j = 0; j <= 5; ++j) {
                // The run length in half cells, so it is even. With 3 common cells, reel 1 and j =
                // 0 it is 12; on a strip of 12 half cells, a reel at 0 then goes to 10 (whole) or
                // 11 (half).
                int base = 2 * (common + 3 * reel + j);
                if (whole) {
                    k[s].push_back({ch.wrap(s - base - 2), kExtra[j] * kWholeAfterWhole});
                    k[s].push_back({ch.wrap(s - base - 1), kExtra[j] * (1.0 - kWholeAfterWhole)});
                } else {
                    // An odd index minus an even run minus 1 is even, so this lands on a whole
                    // stop.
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
            // A definition without a trigger never runs the suspense spin.
            trigger[a * n + b] = def.suspense.trigger && def.suspense.trigger(v1[a], v2[b]);
        }
    }

    std::vector<double> pi(static_cast<size_t>(size), 0.0), next(pi.size()), previous(pi.size());
    pi[0] = 1.0; // every visit starts on whole stops
    ExactFigures out;
    for (int it = 0; it < kMaxIterations; ++it) {
        // Kept aside because `pi` is swapped several times within a spin, while convergence must
        // be judged from one complete spin to the next.
        previous = pi;
        // Reel by reel: the landings.
        for (int axis = 0; axis < 3; ++axis) {
            // The reels land independently, so they can be moved one at a time. That costs at most
            // 12 targets per state and reel instead of 12 * 12 * 12 at once.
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
        // Forced stops replace the landings of their reels, all in the same spins.
        if (rules.forcedChance > 0.0 && !rules.forcedStops.empty()) {
            std::vector<std::pair<int, double>> forced;
            const double each = 1.0 / static_cast<double>(rules.forcedStops.size());
            for (int e : rules.forcedStops) {
                // With five entries and a half chance of 0.5, entry 3 puts 0.1 on index 6 and 0.1
                // on index 5.
                forced.push_back({ch.wrap(2 * e), each * (1.0 - rules.forcedHalfChance)});
                forced.push_back({ch.wrap(2 * e - 1), each * rules.forcedHalfChance});
            }
            next.assign(pi.size(), 0.0);
            for (int a = 0; a < n; ++a) {
                for (int b = 0; b < n; ++b) {
                    for (int c = 0; c < n; ++c) {
                        double p = pi[ch.idx(a, b, c)];
                        if (p == 0.0) continue;
                        next[ch.idx(a, b, c)] += p * (1.0 - rules.forcedChance);
                        // A reel that is not forced keeps its landing with chance 1, so the triple
                        // loop below serves every combination of forced reels.
                        std::vector<int> as{a}, bs{b}, cs{c};
                        std::vector<double> pa{1.0}, pb{1.0}, pc{1.0};
                        auto spread = [&](int reel, std::vector<int>& to, std::vector<double>& q) {
                            if (!rules.forcedReels[static_cast<size_t>(reel)]) return;
                            to.clear();
                            q.clear();
                            for (auto [s, w] : forced) {
                                to.push_back(s);
                                q.push_back(w);
                            }
                        };
                        spread(0, as, pa);
                        spread(1, bs, pb);
                        spread(2, cs, pc);
                        for (size_t i = 0; i < as.size(); ++i) {
                            for (size_t j = 0; j < bs.size(); ++j) {
                                for (size_t k = 0; k < cs.size(); ++k) {
                                    // The weights of each reel add up to 1, so together with the
                                    // unforced share above the whole of p is passed on.
                                    next[ch.idx(as[i], bs[j], cs[k])] += p * rules.forcedChance * pa[i] * pb[j] * pc[k];
                                }
                            }
                        }
                    }
                }
            }
            pi.swap(next);
        }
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
                    // Reel 2 holds its stop position, or a symbol number that is
                    // also a stop position of reel 3.
                    int onto = rules.outcomeOnStopPosition ? b : ch.wrap(static_cast<int>(std::lround(2.0 * v2[b])));
                    next[ch.idx(a, b, onto)] += p * pOnto;
                    next[ch.idx(a, b, ch.wrap(onto - 1))] += p * pHalf;
                    // Just this outcome depends on where reel 3 landed; the other two replace its
                    // position.
                    next[ch.idx(a, b, ch.wrap(c - suspenseHalves))] += p * pLanded;
                }
            }
        }
        // Rounding lets the total drift by a few units in the last place: keep it at 1.
        double mass = 0.0;
        for (double x : next) mass += x;
        for (double& x : next) x /= mass;
        // Both distributions sum to 1 here, so the difference measures movement between states and
        // not drift of the total.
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
                // The payments function is asked about paying results alone; other results add
                // nothing to the sums whatever the default is.
                LinePayments times = payments && r.pays() ? payments(r) : LinePayments{};
                // In bets at the entry bet (a flat amount for that bet counts as its share of the bet).
                const double inBets = r.pays() ? static_cast<double>(r.amountFor(atBet)) / static_cast<double>(atBet) : 0.0;
                out.returnToPlayer += p * inBets * times.mean;
                // The mean of the squared win is the squared pay times the mean square of the
                // payment count. A pay of 3 bets that repeats with chance 0.5 contributes 9 * 6 =
                // 54, not the square of its mean 6.
                out.payoutVariance += p * inBets * inBets * times.meanSquare;
                if (r.pays()) out.hitFrequency += p;
                // The stored prize goes into its own chance and not into the return. Its hit is
                // added apart from the pays() test above, so it is counted once only while pays()
                // is false for this rule.
                if (def.storedPrize && r.rule == def.storedPrize->rule) {
                    out.flatHitChance += p;
                    out.hitFrequency += p;
                }
                // The suspense spin moves reel 3 alone, so the resting reels 1 and 2 still tell
                // whether it ran.
                if (trigger[a * n + b]) out.suspenseShare += p;
                if (a % 2 == 0) out.wholeShare[0] += p;
                if (b % 2 == 0) out.wholeShare[1] += p;
                if (c % 2 == 0) out.wholeShare[2] += p;
            }
        }
    }
    // Until here the field holds the mean square, so the mean may be taken off only after both
    // sums are complete.
    out.payoutVariance -= out.returnToPlayer * out.returnToPlayer;
    return out;
}

} // namespace stats
