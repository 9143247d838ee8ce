#pragma once
// game2: three-coin machine on 11-cell strips. Its wild 0 multiplies a line by
// 3 (two wilds by 9); 1, 2 and 3 also pay mixed; the 9 pays even alone. Three
// wilds pay 2,000 times the bet, a flat 7,500 at bet 3. Opens from level 20.
#include "engine/reelMachine.hpp"

namespace threecoin {

class game2 : public engine::reelMachine {
public:
    game2(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // Reels 1 and 2 both on a 0 or a 7.
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game2"; }
};

} // namespace threecoin
