#pragma once
// The blink presentation of game9 (and, without overlays, of game10): each
// highlighted reel's win clip shows for 0.3 s and fades out over 0.4 s, over
// and over, until the presentation's budget of blinks is spent: 36, 24 or 12
// for three, two or one highlighted reels, so each reel blinks 12 times. With
// the definition's overlays (`PulsePresentation::colourOverlay`) every blink
// makes `bgOverlay` opaque and the first one fades it and lays the colour
// overlay; the light bulb lights for wins of at least `bulbFromRatio` bets.
#include "engine/reelMachine.hpp"
#include "engine/win_presentation.hpp"

namespace nudge {

class BlinkPresentation : public engine::WinPresentation {
public:
    static constexpr int kBlinksPerReel = 12;

    explicit BlinkPresentation(engine::reelMachine& machine) : m_(machine)
    {
        const auto& p = machine.definition().presentation;
        if (p.colourOverlay) machine.addsLater(p.colourOverlayClip);
    }

    void start(const engine::WinShown& win) override;
    void step(int reel) override;
    // Back to rest at a spin start; the win clips stay where they are.
    void reset() override;
    void stop() override;
    bool shows(int reel) const override;

private:
    // One blink of `reel` (1..3); the next follows when it has faded out.
    void blink(int reel, double overlayLevel);
    int budget() const;

    engine::reelMachine& m_;
    bool started_ = false;
    double ratio_ = 0.0; // the win in bets
};

} // namespace nudge
