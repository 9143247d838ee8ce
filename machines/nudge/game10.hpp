#pragma once
// game10: the three-coin nudge machine. Bets of 1 to 3 credits with Spin
// locked during the count-up and the coin flight, the wild 0 revealed at its
// reel's settle, reels 1 and 2 often forced onto half-stops, the nudge after
// reel 3's settle, and wins that blink without overlays. Three 0s pay 1,500
// times the bet, a flat 5,000 at bet 3. Open to every level.
#include "engine/reelMachine.hpp"

namespace nudge {

class game10 : public engine::reelMachine {
public:
    game10(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    static engine::StripMap stripMap();
    static engine::PayTable payTable();
    // On reels 1 and 2 after the strip map: both whole and each 0 or 7.
    static bool suspenseTrigger(double a, double b);
    static engine::TintTable tints();
    // The top prize at bet 3, in credits.
    static constexpr int64_t kFlatTopPrize = 5000;
    const char* kindName() const override { return "game10"; }
};

} // namespace nudge
