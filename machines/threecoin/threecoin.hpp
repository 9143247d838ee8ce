#pragma once
// What the three-coin machines (game2, game6, game17, game13, game7) share:
// their common definition (bets of 1 to 3 credits, every win presented and
// counted up with Spin locked, the pulse without overlays, no level boost, the
// lock-free coin flight), the strip most of them carry, the suspense trigger
// on wilds and 7s, the flat top prize and the wild reveal's rectangles.
#include "engine/machine_definition.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace threecoin {

// Stop positions 0..10 -> 0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2 (game2, game6, game17,
// and game13's reels 1 and 3).
engine::StripMap plainStripMap();

// A whole value showing the wild 0 or the 7 (a half-stop shows neither).
bool wildOrSeven(double value);

// The flat top prize of one rule: at each bet 1..3 either a flat amount of
// credits or, with 0, the rule's multiple of the bet.
struct TopPrize {
    std::string rule;
    std::array<int64_t, 3> flatAtBet{0, 0, 0};
    // The rule's pay at `bet` given its multiple of the bet.
    int64_t amount(int64_t bet, double timesBet) const;
};

// The three-coin bet ladder: rung 1..3 is 1..3 credits, any other rung 1.
int64_t threeCoinBet(int rung);
// Bet Plus and Bet Max on the ladder given the credits: the new (rung, bet).
// Bet Minus (and any other name) leaves both as they are.
struct BetStep {
    int rung;
    int64_t bet;
};
BetStep threeCoinBetStep(const std::string& buttonName, int rung, int64_t bet, int64_t credits);

// The spin-sound cycle: the counter after a spin start and the sound it plays
// (spinSoundV1, V2, V3, then V1 again).
struct SpinSoundStep {
    int counter;
    const char* sound;
};
SpinSoundStep nextSpinSound(int counter);

// A win clip's place for the wild reveal, in design units.
struct Rect {
    double x, y, width, height;
};
using RevealRects = std::array<Rect, 3>;
extern const RevealRects kGame2Reveal;
extern const RevealRects kWideReveal; // game6, game13, game17
extern const RevealRects kGame7Reveal;

// The definition every three-coin machine starts from: 11 cells of 196 units
// resting at y 345 - 196 p, the snap to the nearest half, the strip map at the
// evaluation, the suspense outcome 75/40, the fast count-up with Spin locked,
// the pulse without overlays (bulb from 40 times the bet), the spin-sound
// cycle, symbol frames reset to 13 at every spin start.
engine::machineDefinition threeCoinDefinition(const std::string& name, const engine::StripMap& map,
                                              engine::PayTable table, bool (*trigger)(double, double));

} // namespace threecoin
