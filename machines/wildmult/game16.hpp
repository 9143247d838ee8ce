#pragma once
// game16: three reels, one line, eleven-cell strips; reels 1 and 3 share a
// strip map, reel 2 has its own with the multiplier symbols 4 (times 3) and 9
// (times 5). The 0 is a wild that multiplies the line by 4 (16 with two 0s; a
// 0 beside the 4 by 12, beside the 9 by 20); three 0s pay nothing. Reels 1 and
// 2 are forced onto the stop list in most spins, and the strip map applies only
// at the evaluation. The lobby opens it from level 25.
#include "engine/reelMachine.hpp"

namespace wildmult {

class game16 : public engine::reelMachine {
public:
    game16(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // Reel 1 on 0 or 7 and reel 2 on 0, 4, 7 or 9 (symbol numbers).
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game16"; }
};

} // namespace wildmult
