#pragma once
// The five-line machines' win presentation: the winning lines of a spin shown
// one after another, 2 seconds each, with the win clips moved onto the line's
// rows and darkening twice, `bgOverlay` blinking, the light bulb and the colour
// overlay in the win's colour. Its step budget (21, 14 or 7 steps for three,
// two or one highlighted reels) comes from the flags the evaluation of line 5
// left; the step after the budget takes the display down.
//
// The 2-second hold is a tween on win clip 1; its completion steps the display
// on only while the display is live: a reset (the next spin start) or `leave`
// (the machine left) stops it for good.
#include "machines/fiveline/paylines.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Clip;
class Container;
class Runtime;
} // namespace platform

namespace fiveline {

// Where one machine shows its winning lines.
struct LineDisplayLayout {
    std::array<double, 3> rowY{441.4, 484.4, 527.4}; // the win clips' y on the top, middle and bottom rows
    double overlayX = 240.0, overlayY = 455.0, overlayWidth = 426.0, overlayHeight = 219.0;
    std::string overlayClip = "colorOverlayMulti";
    std::array<unsigned, 8> bulbColours{0xFFFFFF, 0xFF0000, 0x6633FF, 0xFFCC00,
                                        0xFF66FF, 0xFF6600, 0x33CC00, 0x00FFFF};
};

// The machine's children the display works on (any may be missing).
struct LineDisplayParts {
    std::array<std::shared_ptr<platform::Clip>, 3> winClips;
    std::shared_ptr<platform::Clip> lightBulb, bgOverlay;
    platform::Container* screen = nullptr; // where the colour overlay is laid
};

class WinningLineDisplay {
public:
    static constexpr double kHoldSeconds = 0.5; // one pass of the hold; four passes make a step
    static constexpr int kHoldRepeats = 3;

    WinningLineDisplay(platform::Runtime& rt, LineDisplayLayout layout) : rt_(rt), layout_(std::move(layout)) {}
    void attach(LineDisplayParts parts) { parts_ = std::move(parts); }

    // Back to idle at a spin start: no pending step, overlay removed, clips
    // transparent on "empty" with their tint fading out in 0.1 s, bgOverlay opaque.
    void reset();
    // The evaluation's records; the first step when there is one.
    void start(std::vector<WinLineRecord> records, engine::Highlight flags, int lightBulbNumber);
    // One step of the display (`beepSymbols`).
    void step();
    // The hold's end: the next record, and its step (`cycleAnimation`).
    void cycleAnimation();
    // The machine has left: no step follows.
    void leave();

    int animationVar() const { return animationVar_; }
    int totalBeeps() const { return totalBeeps_; }
    int budget() const { return beepBudget(flags_); }
    bool showing() const { return live_; }
    const std::vector<WinLineRecord>& winLine() const { return records_; }
    const std::shared_ptr<platform::Clip>& colorOver() const { return colorOver_; }
    // Called at every step with the index of the record on display (game15's debug line).
    std::function<void(int)> onStep;

private:
    void takeDown();
    void stopClips();

    platform::Runtime& rt_;
    LineDisplayLayout layout_;
    LineDisplayParts parts_;
    std::vector<WinLineRecord> records_;
    engine::Highlight flags_{false, false, false};
    int bulb_ = 1;
    int animationVar_ = -1;
    int totalBeeps_ = 0;
    bool live_ = false;
    // Bumped by every reset and leave: a hold started before then is stale.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
    std::shared_ptr<platform::Clip> colorOver_;
};

} // namespace fiveline
