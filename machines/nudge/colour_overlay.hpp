#pragma once
// The colour overlay that the nudge machines' presentations lay over the reels.
#include "engine/machine_definition.hpp"

#include <memory>

namespace platform {
class Clip;
class Container;
class Runtime;
} // namespace platform

namespace nudge {

// Lays the presentation's colour overlay over `parent` (null when the library lacks it).
std::shared_ptr<platform::Clip> layColourOverlay(platform::Runtime& rt, platform::Container& parent,
                                                 const engine::PulsePresentation& p);

} // namespace nudge
