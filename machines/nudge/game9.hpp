#pragma once
// game9: the reference nudge machine. Thirteen-cell strips of 196 units;
// reels 1 and 2 may be forced onto half-stops, reels resting on a nudge
// half-stop are nudged onto a symbol after reel 3's settle, and a reel 3 that
// stops on its multiplier symbol 10 (x50, x100 with one 0) is held for one more
// spin. Wins blink 36 / 24 / 12 times. Opens from level 40.
#include "engine/reelMachine.hpp"

#include <array>
#include <string>

namespace nudge {

class game9 : public engine::reelMachine {
public:
    game9(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    static std::array<engine::StripMap, 3> stripMaps();
    static engine::PayTable payTable();
    // On reels 1 and 2 after the strip map: both whole and each 0 or 7.
    static bool suspenseTrigger(double a, double b);
    static engine::TintTable tints();
    // The `dummy` readout: reels 1 and 2's trigger classes joined by "----".
    static std::string dummyText(double positionOne, double positionTwo);
    // Whether a spin that ends on these symbols, begun held or not, holds reel 3
    // through the next: reel 3 on its 10, not held, and not 0-0-10.
    static bool holdsNext(bool held, const std::array<double, 3>& values);
    const char* kindName() const override { return "game9"; }

    void meOnStageNow() override;
    void moveReels() override;
    void moveReel3() override;

    // Reel 3 is held for the next spin: it neither travels nor settles.
    bool reel3ReSpin = false;

protected:
    bool reelThreeTravels() override { return !reel3ReSpin; }
    void reelStopped(int reel) override;
    bool reelSettled(int reel) override;
    void evaluated() override;

private:
    void showFreeze(bool held);
    std::shared_ptr<platform::Clip> freeze_;
};

} // namespace nudge
