// quenmara-stats: plays N seeded spins of a machine headless and prints the
// return to player, the hit frequency and the share of suspense spins; for a
// machine on the engine's own reels also the exact figures of the Markov chain
// over stop positions, so the two can be compared.
#include "tools/stats/fiveline_exact.hpp"
#include "tools/stats/family_rules.hpp"
#include "tools/stats/markov.hpp"
#include "tools/stats/simulate.hpp"

#include "machines/catalogue.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#ifndef QUENMARA_ASSET_DIR
#define QUENMARA_ASSET_DIR "assets"
#endif

namespace {
// A machine that may pay a line again with chance p after every payment (the
// definition's `payAgainChance`) pays it 1 / (1 - p) times on average.
stats::PaymentsOf paymentsOf(const engine::machineDefinition& def)
{
    // An empty function is a valid answer: exactFigures tests it before calling and then uses a
    // default LinePayments for the line.
    if (!def.payAgainChance) return {};
    return [again = def.payAgainChance](const engine::PayResult& r) {
        // With chance p of paying again, the number of payments is geometric: its mean is 1 / (1 -
        // p) and the mean of its square (1 + p) / (1 - p)^2. For p = 0.5 that gives 2 and 6. The
        // square is needed for the variance, and p must stay below 1 or both divisions break down.
        double p = again(r);
        if (p <= 0.0) return stats::LinePayments{};
        return stats::LinePayments{1.0 / (1.0 - p), (1.0 + p) / ((1.0 - p) * (1.0 - p))};
    };
}

// Status 0 is a request for help and prints to stdout; any other status prints to stderr. The
// status comes back unchanged so that main can return it directly.
int usage(int status)
{
    std::fprintf(status ? stderr : stdout,
                 "usage: quenmara-stats [--machine NAME] [--spins N] [--seed S] [--bet B] [--assets DIR] [--no-exact]\n"
                 "  plays N seeded spins (default 100000 of game1, seed 1, at the entry bet) and prints the figures\n");
    return status;
}
} // namespace

// Exits with 0 on success, 1 when an exception ends the run and 2 for bad arguments or a bet the
// machine does not have.
int main(int argc, char** argv)
{
    std::string machine = "game1";
    long long spins = 100000;
    unsigned long long seed = 1;
    std::string assets = QUENMARA_ASSET_DIR;
    bool exact = true;
    // Zero stands for no choice and leaves the simulator at the bet it starts with.
    long long bet = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i on only when another argument follows, otherwise yields null. Each branch below
        // compares the option name first, so just the matching option consumes a value. A trailing
        // `--spins` gets null, fails its branch and all later ones, and ends in the usage message.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--help") return usage(0);
        if (a == "--no-exact") {
            exact = false;
        } else if (a == "--machine" && (v = value())) {
            machine = v;
        } else if (a == "--spins" && (v = value())) {
            spins = std::atoll(v);
        } else if (a == "--seed" && (v = value())) {
            seed = std::strtoull(v, nullptr, 10);
        } else if (a == "--bet" && (v = value())) {
            bet = std::atoll(v);
        } else if (a == "--assets" && (v = value())) {
            assets = v;
        } else {
            return usage(2);
        }
    }
    // Catches text that is not a number too, since atoll turns it into 0. The figures below divide
    // by the number of spins.
    if (spins <= 0) return usage(2);

    try {
        stats::Simulator sim(machine, seed, assets);
        if (bet > 0 && !sim.chooseBet(bet)) {
            std::fprintf(stderr, "quenmara-stats: %s has no bet %lld\n", machine.c_str(), bet);
            return 2;
        }
        // The clock starts after the simulator is built and the bet chosen, so the speed printed
        // below covers the spins alone. A steady clock is not disturbed by changes to the system
        // time.
        auto t0 = std::chrono::steady_clock::now();
        sim.run(spins);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const auto& t = sim.totals();
        std::printf("%s, %lld seeded spins (seed %llu) at bet %lld\n", machine.c_str(), spins, seed,
                    static_cast<long long>(sim.bet()));
        std::printf("  simulated: return to player %.4f%%, hit frequency %.4f%%, suspense spins %.4f%%\n",
                    100.0 * t.returnToPlayer(), 100.0 * t.hitFrequency(), 100.0 * t.suspenseShare());
        // The exact figure of the plain chain leaves the flat prize out, so the return without
        // flat prizes is the one to compare with it.
        if (t.flatHits > 0) {
            std::printf("  flat prizes: %lld paying %lld; return to player without them %.4f%%\n",
                        static_cast<long long>(t.flatHits), static_cast<long long>(t.flatPaid),
                        100.0 * t.returnWithoutFlat());
        }
        std::printf("  paid %lld of %lld bet; off-grid readings %lld, symbols read as none %lld, gaps off the strip "
                    "%lld\n",
                    static_cast<long long>(t.totalPaid), static_cast<long long>(t.totalBet),
                    static_cast<long long>(t.offGrid), static_cast<long long>(t.symbolReadAsNone),
                    static_cast<long long>(t.offStrip));
        std::printf("  %.0f spins per second (%.1f frames a spin)\n", double(t.spins) / seconds,
                    double(t.frames) / double(t.spins));
        if (t.forcedSpins > 0) {
            std::printf("  forced spins %.4f%% (their reels on half-stops %.4f%%); stops not where the strip rests %lld\n",
                        100.0 * t.forcedShare(), 100.0 * t.forcedHalfShare(), static_cast<long long>(t.misread));
        }
        // The exact methods are tried from the most specific to the most general: five-line, then
        // staged, then the plain chain. With --no-exact this stays empty and the other branch is
        // skipped as well.
        auto fiveLine = exact ? stats::fiveLineExactOf(machine) : std::nullopt;
        if (fiveLine) {
            const auto& e = *fiveLine;
            std::printf("  exact:     return to player %.4f%%, hit frequency %.4f%%, forced spins %.4f%%\n",
                        100.0 * e.returnToPlayer, 100.0 * e.hitFrequency, 100.0 * e.forcedShare);
            // The error of a mean shrinks with the square root of the spins. A variance of 100
            // squared bets over 100000 spins gives sqrt(0.001), about 0.0316, printed as 3.16%.
            double sigma = std::sqrt(e.payoutVariance / double(t.spins));
            std::printf("  (Markov chain over stop positions with the forced stops, five lines; one standard\n"
                        "   error of the simulated return at this many spins: %.2f%%)\n", 100.0 * sigma);
        } else if (exact) {
            // An unknown name gives no definition here, and then no exact figures are printed.
            auto def = machines::definitionOf(machine);
            // Has to be asked before the plain chain, whose iteration has no settle step, no
            // reel-3 hold and no stops forced per reel. It returns none for a machine without
            // these, which then falls through to exactFigures.
            auto staged = def ? stats::stagedRulesOf(*def, sim.bet()) : std::nullopt;
            if (staged) {
                auto e = stats::stagedFigures(*def, *staged);
                std::printf("  exact:     return to player %.4f%%, hit frequency %.4f%%, suspense spins %.4f%%\n",
                            100.0 * e.returnToPlayer, 100.0 * e.hitFrequency, 100.0 * e.suspenseShare);
                if (e.heldShare > 0) std::printf("  exact:     reel 3 held on %.4f%% of spins\n", 100.0 * e.heldShare);
                double sigma = std::sqrt(e.payoutVariance / double(t.spins));
                std::printf("  (Markov chain over stop positions after placements and nudges, %d iterations;\n"
                            "   one standard error of the simulated return at this many spins: %.2f%%)\n",
                            e.iterations, 100.0 * sigma);
            } else if (def) {
                // A flat prize makes the return depend on the bet: the figure is for the bet played.
                auto e = stats::exactFigures(*def, paymentsOf(*def), sim.bet());
                std::printf("  exact:     return to player %.4f%%, hit frequency %.4f%%, suspense spins %.4f%%\n",
                            100.0 * e.returnToPlayer, 100.0 * e.hitFrequency, 100.0 * e.suspenseShare);
                // The test also keeps the division below away from zero. A chance of 0.0002 prints
                // as once in 5000 spins.
                if (e.flatHitChance > 0) {
                    std::printf("  exact:     flat prize (jackpot) once in %.0f spins, left out of the return\n",
                                1.0 / e.flatHitChance);
                }
                double sigma = std::sqrt(e.payoutVariance / double(t.spins));
                std::printf("  (Markov chain over stop positions, %d iterations; one standard error of the\n"
                            "   simulated return at this many spins: %.2f%%)\n", e.iterations, 100.0 * sigma);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenmara-stats: %s\n", e.what());
        return 1;
    }
    return 0;
}
