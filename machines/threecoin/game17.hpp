#pragma once
// game17: three-coin machine on 11-cell strips. Its wild 0 doubles a line (two
// wilds quadruple it); three wilds pay 1,500 times the bet, a flat 5,000 at
// bet 3. Opens from level 15.
#include "engine/reelMachine.hpp"

namespace threecoin {

class game17 : public engine::reelMachine {
public:
    game17(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // Reels 1 and 2 both on a 0 or a 7.
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game17"; }
};

} // namespace threecoin
