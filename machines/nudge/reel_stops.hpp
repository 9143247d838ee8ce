#pragma once
// Reel-stop steps of the nudge machines, as functions of the strips they move:
// placing a reel on a stop position, the forced half-stop roll of game9 and
// game10, the suspense outcome onto reel 2's stop position, game9's held reel 3,
// the end of a presentation when a machine leaves, and the colour overlay.
#include "engine/machine_definition.hpp"
#include "engine/suspense.hpp"

#include <array>
#include <functional>
#include <memory>

namespace platform {
class Clip;
class Container;
class DisplayObject;
class RandomSource;
class Runtime;
} // namespace platform

namespace nudge {

// Sets a strip where a reel placed on `position` lands (25 units below its rest).
void placeOn(platform::DisplayObject& strip, double position, const engine::ReelGeometry& g);

// The forced half-stop roll of reel 1 or 2 that stopped on `position`: with a
// 50 % roll the reel's strip (not its blur copy) is set on a half-stop of the
// list, which is returned; otherwise `position` stands. Draws once, or twice
// when forced.
double forceHalfStop(platform::DisplayObject& strip, double position, const engine::ReelGeometry& g,
                     platform::RandomSource& random);

// Where the suspense spin leaves reel 3 (landed on `landed`), by its outcome:
// on reel 2's stop position, half a cell below it, or as landed. Returns the
// stop position, onto the strip.
double suspenseOutcome(platform::DisplayObject& strip3, double landed, double reelTwo, const engine::ReelGeometry& g,
                       engine::SuspenseOutcome outcome);

// Replaces a held reel 3's travel, just started by the engine's `moveReels`,
// by a run of no distance that takes the same time: the sharp strip stays
// shown and the blur strip hidden. `commonRun` tells the spin's first phase,
// whose end calls `onCommonEnd`; the landing's end calls `onStop`.
void holdReelThree(platform::Runtime& rt, const std::shared_ptr<platform::DisplayObject>& strip,
                   const std::shared_ptr<platform::DisplayObject>& blur, const engine::ReelTiming& t, bool commonRun,
                   std::shared_ptr<void> keep, std::function<void()> onCommonEnd, std::function<void()> onStop);

// Ends a running presentation: the win clips' tweens stop and the clips hide.
void endPresentation(platform::Runtime& rt, const std::array<std::shared_ptr<platform::Clip>, 3>& winClips);

// Lays the presentation's colour overlay over `parent` (null when the library lacks it).
std::shared_ptr<platform::Clip> layColourOverlay(platform::Runtime& rt, platform::Container& parent,
                                                 const engine::PulsePresentation& p);

} // namespace nudge
