#pragma once
// game14: three reels, one line, twelve-cell strips. The 0 is a wild on every
// reel; reel 3 alone carries the multiplier symbol 10 at stop position 10,
// which raises a pair on reels 1 and 2 to 50 times, and a 0 with one symbol to
// 150 times, that symbol's three-alike value. Its top line, a 0 and a 2 beside
// the 10, pays 30,000 times the bet. The lobby opens it from level 120.
#include "engine/reelMachine.hpp"

namespace wildmult {

class game14 : public engine::reelMachine {
public:
    game14(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // A pair other than 1-1 and 5-5, or a 0 beside a 2, 3, 4 or 11.
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game14"; }
};

} // namespace wildmult
