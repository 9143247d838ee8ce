#pragma once
// game7: three-coin machine on 11-cell strips without forced stops: a wild 0,
// the high symbols 2 and 10 and the low symbols 1, 3 and 4, each group also
// paying mixed. Three wilds pay 3,000 times the bet at bet 1, a flat 8,000 at
// bet 2 and 18,000 at bet 3. The strip map applies at reel 3's stop. Opens
// from level 10.
#include "engine/reelMachine.hpp"

namespace threecoin {

class game7 : public engine::reelMachine {
public:
    game7(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // Reels 1 and 2 alike on anything but a 1, or a 0 beside anything but a 1.
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game7"; }
};

} // namespace threecoin
