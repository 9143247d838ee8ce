#pragma once
// `WinPresentation`: how a machine shows a paying spin, as a strategy the
// machine holds. The engine starts it from the evaluation (a win above the
// definition's `winThreshold`), resets it at every spin start and stops it when
// the machine leaves the screen. A family writes its own (a line display, a
// blink) in machines/<family>/ and hands the definition a factory:
//
//     d.presenter = [](engine::reelMachine& m) { return std::make_unique<LineDisplay>(m); };
//
// A presentation works on the machine's placed parts (reelMachine's part
// accessors) and starts its tweens and timers through the machine
// (`reelMachine::tweenTo`, `keep`), so they end with the machine.
#include "engine/machine_definition.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Clip;
}

namespace engine {

class reelMachine;

// The win a presentation shows.
struct WinShown {
    int64_t win = 0;      // after the double-win doubling and the multiplier
    double ratio = 0.0;   // win / bet
    int bulb = 1;         // the light-bulb number
    Highlight highlight{false, false, false};
    const std::vector<LineWin>* lines = nullptr; // the paying lines (one-line machines: empty)
};

class WinPresentation {
public:
    virtual ~WinPresentation() = default;
    // A paying spin has been evaluated: the presentation begins.
    virtual void start(const WinShown& win) = 0;
    // One further step for one reel (the engine's pulse: that reel's next beep).
    virtual void step(int /*reel*/) {}
    // The spin start: the running presentation ends and the screen is as at rest.
    virtual void reset() = 0;
    // The machine has left: every cosmetic tween and timer of the presentation ends.
    virtual void stop() = 0;
    // Whether the presentation currently shows reel k's (1..3) win clip.
    virtual bool shows(int reel) const = 0;
};

// The engine's pulse presentation on the definition's `PulsePresentation` data
// (with or without overlays, the bulb threshold and the beep budget).
std::unique_ptr<WinPresentation> makePulsePresentation(reelMachine& machine);

// The parts of the reset at spin start that every presentation shares: the
// light bulb hidden on "empty", the glazes hidden, the beep count 0 and the
// light-bulb number 1, each win clip's tweens stopped and the clip transparent
// on "empty", every reel window opaque; with `overlays` also the colour overlay
// removed and `bgOverlay` opaque again with its tweens stopped.
void resetWinParts(reelMachine& m, bool overlays);
// The machine has left: the tweens of the win clips and of `bgOverlay` stop.
void stopWinParts(reelMachine& m);
// Lays the colour overlay clip `clip` over the machine on this box, taking no
// taps (null when the library lacks the clip).
std::shared_ptr<platform::Clip> layColourOverlay(reelMachine& m, const std::string& clip, double x, double y,
                                                 double width, double height);

} // namespace engine
