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

#include "engine/reelMachine.hpp"
#include "engine/win_presentation.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fiveline {

// Where one machine shows its winning lines.
struct LineDisplayLayout {
    std::array<double, 3> rowY{441.4, 484.4, 527.4}; // the win clips' y on the top, middle and bottom rows
    double overlayX = 240.0, overlayY = 455.0, overlayWidth = 426.0, overlayHeight = 219.0;
    std::string overlayClip = "colorOverlayMulti";
    std::array<unsigned, 8> bulbColours{0xFFFFFF, 0xFF0000, 0x6633FF, 0xFFCC00,
                                        0xFF66FF, 0xFF6600, 0x33CC00, 0x00FFFF};
};

// The display as the machine's win presentation. It reads the paying lines
// the evaluation recorded and the reels' stop positions, and writes the
// machine's `totalBeeps` and `colorOver`.
class WinningLineDisplay : public engine::WinPresentation {
public:
    static constexpr double kHoldSeconds = 0.5; // one pass of the hold; four passes make a step
    static constexpr int kHoldRepeats = 3;

    WinningLineDisplay(engine::reelMachine& machine, FiveLineReels reels, LineDisplayLayout layout)
        : m_(machine), reels_(std::move(reels)), layout_(std::move(layout))
    {
        m_.addsLater(layout_.overlayClip);
    }

    // The evaluation's paying lines; the first step when there is one.
    void start(const engine::WinShown& win) override;
    // Back to idle at a spin start: no pending step, overlay removed, clips
    // transparent on "empty" with their tint fading out in 0.1 s, bgOverlay opaque.
    void reset() override;
    // The machine has left: no step follows.
    void stop() override;
    bool shows(int reel) const override;

    // One step of the display (`beepSymbols`).
    void beepSymbols();
    // The hold's end: the next record, and its step.
    void cycleAnimation();

    int animationVar() const { return animationVar_; }
    int budget() const { return beepBudget(flags_); }
    bool showing() const { return live_; }
    const std::vector<WinLineRecord>& winLine() const { return winLine_; }
    // Called at every step with the index of the record on display (game15's debug line).
    std::function<void(int)> onStep;

private:
    void takeDown();
    void stopClips();

    engine::reelMachine& m_;
    FiveLineReels reels_;
    LineDisplayLayout layout_;
    std::vector<WinLineRecord> winLine_;
    engine::Highlight flags_{false, false, false};
    int animationVar_ = -1;
    bool live_ = false;
    // Bumped by every reset, take-down and stop: a hold started before then is stale.
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

} // namespace fiveline
