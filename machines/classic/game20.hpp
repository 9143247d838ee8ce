#pragma once
// game20: three reels, one line, 13-cell strips with two wilds, 0 and 4, that
// combine with each other; three 0s pay 500 times the bet. Readings snap to
// the nearest half cell and the tournament panel does not slide. Opens from
// level 35.
#include "engine/reelMachine.hpp"

namespace classic {

class game20 : public engine::reelMachine {
public:
    game20(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game20"; }
};

} // namespace classic
