#pragma once
// The pieces the nudge machines (game9, game10, game11) take from the engine,
// filled from the values in which they differ, as the five-line family does.
#include "engine/machine_definition.hpp"

#include <array>
#include <string>

namespace nudge {

struct NudgeValues {
    std::string className;          // also the screen's name in the asset library
    engine::ReelGeometry geometry;  // cells, cell height and reel anchor
    std::array<engine::StripMap, 3> stripMaps;
    bool (*trigger)(double a, double b) = nullptr; // the suspense trigger on reels 1 and 2's symbols
    engine::TintTable tints;
    engine::PayTable payTable;
};

// Every nudge machine: the strip map at the evaluation, the win clips labelled
// by stop position, the suspense outcome onto reel 2's stop position at 75 and
// 40, the nudge step after reel 3's settle, no panel slide.
engine::machineDefinition nudgeDefinition(const NudgeValues& v);

// game9 and game10 on top of that: position 10's label on reels 1 and 2 shown
// as 5, the snap to the nearest half, forced half-stops on reels 1 and 2 (each
// reel on its own: above 5 of ten a draw of kForcedHalfStops, the blur strip
// left alone), `bigWinStop` on the wild's stop position 0, the fast count-up
// ending with the level-boost offer before the pop-ups, the new-machine badge up
// to level 85, and the blink presentation.
engine::machineDefinition halfStopDefinition(const NudgeValues& v);

// What game9 and game10 share beside that: the strip map of their reels (all
// three on game10, reels 1 and 2 on game9), the suspense trigger (reels 1 and 2
// each on the 0 or a 7) and the suspense clip's tints.
engine::StripMap halfStopStripMap();
bool zeroOrSevenOnBoth(double a, double b);
engine::TintTable halfStopTints();

} // namespace nudge
