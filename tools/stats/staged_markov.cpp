/*
 * Computes the long-run figures of a machine whose spins go through extra stages: placing reels 1
 * and 2 after landing, moving reels once settled, and holding reel 3 for the next spin. The
 * chain's state is the three half-cell positions plus a hold flag, which carries the decision made
 * at the end of one spin into the next. Placements, settle moves and triggers are tabled before
 * the loop, so their callbacks must depend on their arguments alone. Each round then lands the
 * reels and applies placement, suspense, settle moves and the hold decision in that order. The pay
 * table is read at the end, on the settled positions.
 */
#include "tools/stats/staged_markov.hpp"

#include <array>
#include <cmath>

namespace stats {

namespace {
constexpr std::array<double, 6> kExtra{0.1, 0.2, 0.2, 0.2, 0.2, 0.1};
constexpr double kWholeAfterWhole = 0.7;
constexpr double kTolerance = 1e-13;
constexpr int kMaxIterations = 20000;

using Kernel = std::vector<std::vector<std::pair<int, double>>>;
} // namespace

// rules.bet divides every win and so must not be zero. The chances that placeReelsOneTwo gives for
// one landed pair should sum to 1, since the rescaling in the loop corrects the total but not the
// balance between states.
StagedFigures stagedFigures(const engine::machineDefinition& def, const StagedRules& rules)
{
    const int m = def.geometry.maxSegments;
    const int n = 2 * m;
    // The hold layer exists only when there is a hold rule. A strip of 6 cells has n = 12, so 1728
    // states without it and 3456 with it.
    const int holds = rules.holdsNext ? 2 : 1;
    auto wrap = [n](int s) { return ((s % n) + n) % n; };
    // The hold flag is the slowest index: all states of layer 0 come before those of layer 1.
    auto idx = [n](int h, int a, int b, int c) { return ((h * n + a) * n + b) * n + c; };
    const size_t size = static_cast<size_t>(holds * n * n * n);
    const int common = def.timing.commonRunCells;
    const int suspenseHalves = 2 * def.timing.suspenseCells;
    const double pOnto = (100.0 - def.suspense.high) / 100.0;
    const double pHalf = (def.suspense.high - def.suspense.low) / 100.0;
    const double pLanded = def.suspense.low / 100.0;

    auto kernel = [&](int reel) {
        Kernel k(static_cast<size_t>(n));
        for (int s = 0; s < n; ++s) {
            bool whole = s % 2 == 0;
            for (int j = 0; j <= 5; ++j) {
                // With common 3, reel 3 and j = 5 the base is 2 * (3 + 9 + 5) = 34 half cells.
                // From half-stop 5 on n = 12 the reel moves to 5 - 34 - 1 = -30, which wraps to 6,
                // a whole stop.
                int base = 2 * (common + 3 * reel + j);
                if (whole) {
                    k[s].push_back({wrap(s - base - 2), kExtra[j] * kWholeAfterWhole});
                    k[s].push_back({wrap(s - base - 1), kExtra[j] * (1.0 - kWholeAfterWhole)});
                } else {
                    k[s].push_back({wrap(s - base - 1), kExtra[j]});
                }
            }
        }
        return k;
    };
    const std::array<Kernel, 3> kernels{kernel(1), kernel(2), kernel(3)};

    // Values after the strip maps, by half-cell index.
    std::array<std::vector<double>, 3> value;
    for (size_t r = 0; r < 3; ++r) {
        value[r].resize(static_cast<size_t>(n));
        for (int s = 0; s < n; ++s) value[r][s] = def.stripMaps[r].apply(s / 2.0);
    }
    // Placement of reels 1 and 2, per landed pair.
    std::vector<std::vector<StagedRules::PairOutcome>> placed(static_cast<size_t>(n * n));
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            // The returned positions index the tables below without wrapping, so they must lie in
            // 0 to n - 1. With no placement rule the pair stays as landed, with chance 1.
            if (rules.placeReelsOneTwo) placed[a * n + b] = rules.placeReelsOneTwo(a, b);
            else placed[a * n + b] = {{a, b, 1.0}};
        }
    }
    std::vector<char> trigger(static_cast<size_t>(n * n));
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < n; ++b) {
            trigger[a * n + b] = def.suspense.trigger && def.suspense.trigger(value[0][a], value[1][b]);
        }
    }
    std::array<std::vector<int>, 3> settled;
    for (int r = 0; r < 3; ++r) {
        settled[r].resize(static_cast<size_t>(n));
        // The callback numbers reels from 1 and may step past either end of the strip, as its
        // result is wrapped. Without one, each position maps to itself.
        for (int s = 0; s < n; ++s) settled[r][s] = rules.afterSettle ? wrap(rules.afterSettle(r + 1, s)) : s;
    }

    std::vector<double> pi(size, 0.0), next(size), previous(size);
    // Index 0 is hold flag off and all three reels at position 0.
    pi[0] = 1.0;
    // Per-spin tallies of the last iteration (the chain's state before the spin).
    double suspense = 0.0, held = 0.0;
    std::array<double, 2> placedReel{0.0, 0.0};
    StagedFigures out;
    for (int it = 0; it < kMaxIterations; ++it) {
        previous = pi;
        // Cleared each round, so after the loop the tallies describe the last spin alone rather
        // than a sum over all of them.
        suspense = held = 0.0;
        placedReel = {0.0, 0.0};
        // The landings: every reel travels, reel 3 not while held.
        for (int axis = 0; axis < 3; ++axis) {
            std::fill(next.begin(), next.end(), 0.0);
            for (int h = 0; h < holds; ++h) {
                for (int a = 0; a < n; ++a) {
                    for (int b = 0; b < n; ++b) {
                        for (int c = 0; c < n; ++c) {
                            double p = pi[idx(h, a, b, c)];
                            if (p == 0.0) continue;
                            // A held reel 3 keeps its position, while reels 1 and 2 have travelled
                            // as usual in the two passes before.
                            if (axis == 2 && h == 1) {
                                next[idx(h, a, b, c)] += p;
                                continue;
                            }
                            int from = axis == 0 ? a : axis == 1 ? b : c;
                            for (auto [to, q] : kernels[axis][from]) {
                                int i = axis == 0 ? idx(h, to, b, c) : axis == 1 ? idx(h, a, to, c) : idx(h, a, b, to);
                                next[i] += p * q;
                            }
                        }
                    }
                }
            }
            pi.swap(next);
        }
        // Placement of reels 1 and 2, suspense spin, after-settle moves and the hold.
        std::fill(next.begin(), next.end(), 0.0);
        for (int h = 0; h < holds; ++h) {
            for (int a0 = 0; a0 < n; ++a0) {
                for (int b0 = 0; b0 < n; ++b0) {
                    for (int c0 = 0; c0 < n; ++c0) {
                        double p = pi[idx(h, a0, b0, c0)];
                        if (p == 0.0) continue;
                        if (h == 1) held += p;
                        for (const auto& o : placed[a0 * n + b0]) {
                            double q = p * o.chance;
                            // Counts placements that really move the reel; an outcome equal to the
                            // landing adds nothing.
                            if (o.a != a0) placedReel[0] += q;
                            if (o.b != b0) placedReel[1] += q;
                            // The trigger is looked up at the placed positions, not the landed
                            // ones, and a spin with reel 3 held runs no suspense even on a
                            // matching pair.
                            bool runs = h == 0 && trigger[o.a * n + o.b];
                            // Without suspense the landing c0 takes the whole weight; the two
                            // spare slots have weight 0 and are skipped below.
                            std::array<std::pair<int, double>, 3> thirds{
                                {{c0, 1.0}, {0, 0.0}, {0, 0.0}}};
                            if (runs) {
                                suspense += q;
                                // Reel 3 is sent to reel 2's stop position itself, not to its
                                // symbol number. With o.b = 0 the half-stop wraps to n - 1.
                                thirds = {{{o.b, pOnto}, {wrap(o.b - 1), pHalf}, {wrap(c0 - suspenseHalves), pLanded}}};
                            }
                            for (auto [c, w] : thirds) {
                                if (w == 0.0) continue;
                                // Settle moves come after the suspense outcome, so they act on
                                // where reel 3 finally stopped.
                                int a = settled[0][o.a], b = settled[1][o.b], cc = settled[2][c];
                                // The hold rule sees the settled positions and whether this spin
                                // was itself held; its answer picks the layer in which the next
                                // spin starts.
                                int h2 = rules.holdsNext && rules.holdsNext(h == 1, a, b, cc) ? 1 : 0;
                                next[idx(h2, a, b, cc)] += q * w;
                            }
                        }
                    }
                }
            }
        }
        double mass = 0.0;
        for (double x : next) mass += x;
        // Brings the total back to 1, so rounding can't build up over many rounds.
        for (double& x : next) x /= mass;
        double diff = 0.0;
        for (size_t i = 0; i < size; ++i) diff += std::fabs(next[i] - previous[i]);
        pi.swap(next);
        out.iterations = it + 1;
        if (diff < kTolerance) break;
    }

    // Both hold layers are summed: the flag stored here concerns the next spin and has no bearing
    // on this line's pay.
    for (int h = 0; h < holds; ++h) {
        for (int a = 0; a < n; ++a) {
            for (int b = 0; b < n; ++b) {
                for (int c = 0; c < n; ++c) {
                    double p = pi[idx(h, a, b, c)];
                    if (p == 0.0) continue;
                    engine::ReelLine line{{value[0][a], value[1][b], value[2][c]}};
                    auto r = def.payTable.evaluate(line);
                    double t = r.pays() ? double(r.amountFor(rules.bet)) / double(rules.bet) : 0.0;
                    out.returnToPlayer += p * t;
                    out.payoutVariance += p * t * t;
                    // Only a win above zero counts as a hit, so a line whose rule pays no multiple
                    // is left out.
                    if (t > 0.0) out.hitFrequency += p;
                }
            }
        }
    }
    // Up to here the field holds the mean of the squared win.
    out.payoutVariance -= out.returnToPlayer * out.returnToPlayer;
    out.suspenseShare = suspense;
    out.heldShare = held;
    // The placement rule covers reels 1 and 2 alone, so the entry for reel 3 is fixed at 0.
    out.placedShare = {placedReel[0], placedReel[1], 0.0};
    return out;
}

} // namespace stats
