#pragma once
// The tournament panel that every machine screen carries as its placed child
// `fakeTournyPage`. It runs timed rounds against 249 simulated players:
//   frame 1 waiting: 30 s before the first round (`firstTimer`),
//   frame 2 running: 360 s of play (`myTimer`), scores updated every 5 s,
//   frame 3 result:  30 s until the next round starts (`firstTimer`).
// The player ("You") scores the wins its machine reports through
// `submitScore`. A player ranked 30th or better when a round ends wins
// round(pool / (rank + 3)), written into the machine's `poolPrize` (added to a
// prize still waiting there) and `finalRank`; the machine offers and pays it.
// The panel lives and dies with its machine: leaving the screen stops both
// timers, placing it again restarts the wait. Nothing is stored.
#include "platform/scene.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Runtime;
class Timer;
class RandomSource;
class TextField;
} // namespace platform

namespace shell {
class machineSurface;
}

namespace tournament {

// One player's standing in the running round. `listIndex` is the entry's place
// in `nameOfPlayer`; it settles ties.
struct playerRecord {
    std::string name;
    int64_t score = 0;
    size_t listIndex = 0;
};

// Standings order, lowest first: by score, and among equal scores the entry
// later in the name list ranks lower. So "You" (the last entry) ranks below
// every simulated player with the same score, and a seeded run always gives
// the same ranks.
bool ranksBelow(const playerRecord& a, const playerRecord& b);

// One row of the score increment table: a first draw r in [0, 100) below
// `below` picks the row, a second draw u in [0, 1) gives base + floor(u * width).
struct incrementRow {
    double below;
    int64_t base;
    int64_t width;
};
inline constexpr std::array<incrementRow, 10> kIncrementTable{{
    {30, 50, 10},
    {50, 100, 10},
    {60, 500, 100},
    {70, 1000, 100},
    {78, 5000, 500},
    {85, 10000, 1000},
    {91, 25000, 2500},
    {95, 50000, 5000},
    {97, 100000, 10000},
    {100, 1000000, 100000},
}};
// The increment for the draws r in [0, 100) and u in [0, 1).
int64_t incrementFor(double r, double u);

// The prize for a final rank: round(pool / (rank + 3)), halves up, for ranks
// 1 to 30; 0 for any other rank.
int64_t prizeFor(int64_t pool, int rank);

// "MM:SS" of a number of seconds (minutes within the hour).
std::string clockText(int seconds);

class fakeTourny : public platform::Clip {
public:
    static constexpr int kWaitSeconds = 30;      // before the first round and after each result
    static constexpr int kRoundSeconds = 360;    // one round
    static constexpr int kUpdateSeconds = 5;     // simulated scores grow this often
    static constexpr int kRedFromSeconds = 30;   // `endsIn` turns red from "00:30"
    static constexpr unsigned kEndsInRed = 0xFF0000;
    static constexpr int64_t kStartPool = 1000;  // the pool at every round start
    static constexpr double kPoolGrowth = 2100;  // pool += round(random * this) per update
    static constexpr int kPrizeRanks = 30;       // ranks 1..30 win a prize
    static constexpr int kExtraPlayersShown = 10; // shown count = n + round(random * this)
    static constexpr int kFrameWaiting = 1, kFrameRunning = 2, kFrameResult = 3;

    // A panel filled from the asset descriptor "fakeTourny", named
    // "fakeTournyPage", resting on frame 1.
    static std::shared_ptr<fakeTourny> create(platform::Runtime& rt);

    explicit fakeTourny(platform::Runtime& rt);
    ~fakeTourny() override;

    // The machine reports a spin's win (after doubling and the mini-game
    // multiplier). Counted only on the running frame while on the screen;
    // ignored otherwise.
    void submitScore(int64_t win);

    // --- the panel's own steps, in the order a round meets them
    void meOnStage();       // placed: frame 1, the wait starts
    void meNotOnStage();    // removed: both timers stop
    void setFirstSeconds(); // one second of the wait or of the result
    void startTourny();     // a round starts
    void countDown();       // one second of the round
    void submitFakeScore(); // simulated players score, the pool grows
    int64_t randomRange();  // one simulated increment (two draws)
    void sortScore();       // ranks and shows the standings
    void finaliseScore();   // the round ends, the prize is handed over

    // --- state (public, like every component of the game)
    std::vector<playerRecord> playerNames; // the round's standings, lowest first; empty between rounds
    int64_t totalScore = 0;                // the player's wins in this round
    int64_t poolPrize = 0;                 // this round's pool
    int finalRank = 0;                     // the player's current rank, 1 = best
    int secondsLeft = kWaitSeconds;        // the waiting countdown
    int count = kRoundSeconds;             // the round's length in seconds
    bool firstUpdate = true;               // until the panel's first sort
    std::shared_ptr<platform::Timer> firstTimer; // 1 s x 30: the wait and the result
    std::shared_ptr<platform::Timer> myTimer;    // 1 s x 360: the round
    shell::machineSurface* prntMainGame = nullptr; // the machine, while placed

    const char* kindName() const override { return "fakeTourny"; }

private:
    platform::TextField* field(const std::string& path) const;
    // Writes a text and fits it into its box, starting from the field's designed size.
    void show(const std::string& path, const std::string& text);
    int64_t randomRound(double scale); // round(random * scale)

    platform::Runtime& rt_;
    std::map<std::string, double> designSize_; // font size of each written field as drawn
    unsigned endsInColor_ = 0;                  // `endsIn`'s designed colour
    bool endsInColorKnown_ = false;
};

// Puts the real panel in place of the machine's placed child `fakeTournyPage`
// (the machine screen's art holds a plain clip there): same index, name,
// position, scale, rotation, transparency and visibility. Call it after the
// machine is built from its descriptor and before anything is wired to
// `fakeTournyPage.mover`. Returns the panel (the existing one if it is already
// real), or null when the machine has no `fakeTournyPage`.
std::shared_ptr<fakeTourny> attachPanel(platform::Runtime& rt, shell::machineSurface& machine);

// The machine's real panel, or null.
fakeTourny* panelOf(const shell::machineSurface& machine);

// Reports a spin's win to the machine's panel; does nothing without a real panel.
void submitScore(const shell::machineSurface& machine, int64_t win);

} // namespace tournament
