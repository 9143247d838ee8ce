#pragma once
// What the three-coin machines (game2, game6, game17, game13, game7) share:
// their common definition, the strip most of them carry, the suspense trigger
// on wilds and 7s and the wild reveal's rectangles. Everything else is the
// engine's pieces (engine/machine_definition.hpp) with the values set here.
#include "engine/machine_definition.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace threecoin {

// Stop positions 0..10 -> 0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2 (game2, game6, game17,
// and game13's reels 1 and 3).
engine::StripMap plainStripMap();

// A whole value showing the wild 0 or the 7 (a half-stop shows neither).
bool wildOrSeven(double value);

// The win clips' places for the wild reveal, in design units.
using RevealRects = std::array<engine::WildReveal::Rect, 3>;
extern const RevealRects kGame2Reveal;
extern const RevealRects kWideReveal; // game6, game13, game17
extern const RevealRects kGame7Reveal;

// The three-coin controls, which game10 takes too: bets of 1 to 3 credits
// (entry bet 3), no level-boost offer, no panel slide, Spin locked through the
// count-up with the fast steps, the win box on every paid spin, the double-win
// parts hidden at entry, the mini game's close counting a spin, and a win
// presentation without overlays whose light bulb lights from 40 times the bet.
void threeCoinControls(engine::machineDefinition& d);

// The definition every three-coin machine starts from:
// - the three-coin controls; the reward coin's flight leaves the controls alone;
// - 11 cells of 196 units resting at y 345 - 196 p, the snap to the nearest half;
// - forced stops on reels 1 and 2 (70 % of spins, stop list 1, 2, 3, 7, half
//   placements 30 %), `bigWinStop` and the wild reveal on the wild's cell;
// - the strip map at the evaluation, the suspense outcome 75/40 onto reel 2's
//   stop position, the spin-sound cycle V1, V2, V3, frames reset to 13;
// - every win above 0 presented, reported and counted up.
engine::machineDefinition threeCoinDefinition(const std::string& name, const engine::StripMap& map,
                                              engine::PayTable table, bool (*trigger)(double, double),
                                              const RevealRects& reveal);

} // namespace threecoin
