#pragma once
// game3: three reels, one line, six-cell strips. Its 0 is a multiplying wild
// (one 0 times 7, two 0s times 49); every line of three whole reels pays at
// least the bet; wins count up with the fast steps. Opens from level 95.
#include "engine/reelMachine.hpp"

namespace classic {

class game3 : public engine::reelMachine {
public:
    game3(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game3"; }
};

} // namespace classic
