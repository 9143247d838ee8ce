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
    int64_t frames = 0;
    // Flat prizes (a rule that pays no multiple of the bet, game5's jackpot).
    int64_t flatHits = 0;
    int64_t flatPaid = 0;
    // The return without the flat prizes, comparable with the exact figure.
    double returnWithoutFlat() const { return totalBet ? double(totalPaid - flatPaid) / double(totalBet) : 0.0; }
    double returnToPlayer() const { return totalBet ? double(totalPaid) / double(totalBet) : 0.0; }
    double hitFrequency() const { return spins ? double(hits) / double(spins) : 0.0; }
    double suspenseShare() const { return spins ? double(suspense) / double(spins) : 0.0; }
};

class Simulator {
public:
    // Throws std::runtime_error for an unknown machine, unreadable assets or a
    // bet that Bet Plus does not reach. A bet of 0 keeps the machine's entry bet.
    Simulator(const std::string& machine, uint64_t seed, const std::filesystem::path& assetDir, int64_t bet = 0);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Plays one spin to its end (the machine idle again) and counts it.
    void spinOnce();
    void run(int64_t spins);
    const SpinTotals& totals() const { return totals_; }
    // The bet every spin takes (the entry bet, or the one Bet Plus reached).
    int64_t bet() const;

private:
    std::unique_ptr<platform::HeadlessPlatform> platform_;
    engine::standaloneHost* host_ = nullptr;
    std::shared_ptr<engine::reelMachine> machine_;
    SpinTotals totals_;
};

} // namespace stats
