#pragma once
// game22: three reels, one line, nine-cell strips and no wild. It pays three
// alike (three 0s: 400 times the bet), two mixed groups and the 5 alone, in
// pairs and in threes. The lobby opens it from level 125.
#include "engine/reelMachine.hpp"

namespace classic {

class game22 : public engine::reelMachine {
public:
    game22(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game22"; }
};

} // namespace classic
