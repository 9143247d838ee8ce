#pragma once
// game8: three reels, one line, eleven-cell strips with one strip map. The 0
// is a wild that doubles a line (two 0s: four times); three 0s pay 200 times
// the bet. The groups {1, 6}, {1, 3, 4, 6} and {2, 6, 7} pay for any three of
// their symbols and the 5 pays alone, from half the bet. The lobby opens it
// from level 30.
#include "engine/reelMachine.hpp"

namespace wildmult {

class game8 : public engine::reelMachine {
public:
    game8(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // A pair of 2s, 6s or 7s, or a 0 beside a 2, 6 or 7 (0-0 starts none).
    static bool suspenseTrigger(double a, double b);
    // The 31 rules in their order.
    static engine::PayTable payTable();
    const char* kindName() const override { return "game8"; }
};

} // namespace wildmult
