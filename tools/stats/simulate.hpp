#pragma once
// Plays seeded spins of one machine headless, as fast as the frames go: the
// real engine on the headless backend's virtual clock, without the shell,
// without rendering and off the stage (so no timeline runs), the count-up
// finished at once by Spin as a player in a hurry would.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {
class HeadlessPlatform;
}

namespace engine {
class reelMachine;
class standaloneHost;
} // namespace engine

namespace stats {

// What a run of spins adds up to.
struct SpinTotals {
    int64_t spins = 0;
    int64_t totalBet = 0;
    int64_t totalPaid = 0;
    int64_t hits = 0;     // spins that paid something
    int64_t suspense = 0; // spins with a suspense spin
    int64_t offGrid = 0;  // readings that were neither a whole nor a half stop
    // Reels resting on a symbol whose value at the evaluation was not that symbol,
    // and gaps whose stop position lay outside [0, M).
    int64_t symbolReadAsNone = 0;
    int64_t offStrip = 0;
    int64_t frames = 0;
    // Forced stops: spins whose forced-stop roll cleared `winSomething`, the
    // reels those spins placed, and how many of them rest on a half-stop.
    int64_t forcedSpins = 0;
    int64_t forcedReels = 0;
    int64_t forcedHalfStops = 0;
    // Reels whose stored stop position is not the place the strip rests on.
    int64_t misread = 0;
    // The definition's stored prize (game5's jackpot): hits and credits paid.
    int64_t flatHits = 0;
    int64_t flatPaid = 0;
    // The return without the flat prizes, comparable with the exact figure.
    double returnWithoutFlat() const { return totalBet ? double(totalPaid - flatPaid) / double(totalBet) : 0.0; }
    double returnToPlayer() const { return totalBet ? double(totalPaid) / double(totalBet) : 0.0; }
    double hitFrequency() const { return spins ? double(hits) / double(spins) : 0.0; }
    double suspenseShare() const { return spins ? double(suspense) / double(spins) : 0.0; }
    double forcedShare() const { return spins ? double(forcedSpins) / double(spins) : 0.0; }
    double forcedHalfShare() const { return forcedReels ? double(forcedHalfStops) / double(forcedReels) : 0.0; }
};

class Simulator {
public:
    // Throws std::runtime_error for an unknown machine or unreadable assets.
    Simulator(const std::string& machine, uint64_t seed, const std::filesystem::path& assetDir);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Plays one spin to its end (the machine idle again) and counts it.
    void spinOnce();
    void run(int64_t spins);
    const SpinTotals& totals() const { return totals_; }
    // The bet every spin takes (the machine's entry bet unless chosen).
    int64_t bet() const;
    // Steps the machine's Bet Plus until the bet is `bet`; false when its ladder has no such bet.
    bool chooseBet(int64_t bet);
    // The machine's entry bet (before any chooseBet).
    int64_t entryBet() const;

private:
    // Where reel k's strip rests, as a stop position (-1 off the half grid).
    double restingPosition(int k) const;

    std::unique_ptr<platform::HeadlessPlatform> platform_;
    engine::standaloneHost* host_ = nullptr;
    std::shared_ptr<engine::reelMachine> machine_;
    SpinTotals totals_;
};

} // namespace stats
