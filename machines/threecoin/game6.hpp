#pragma once
// game6: three-coin machine on 11-cell strips. Its wild 0 multiplies a line by
// 10 (two wilds by 100); two wilds and a 7 pay 10,000 times the bet; three
// wilds pay 5,000 times the bet, a flat 30,000 at bet 3. Opens from level 5.
#include "engine/reelMachine.hpp"

namespace threecoin {

class game6 : public engine::reelMachine {
public:
    game6(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // Reels 1 and 2 both on a 0 or a 7.
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game6"; }
};

} // namespace threecoin
