#pragma once
// `game1`, the reference machine: three reels, one pay line, 13-cell strips and
// two wild symbols, 0 (times 10) and 4 (times 3). It is the engine run on its
// definition and replaces none of the engine's operations. The lobby wires it
// to `fiveXMachineBtn` from level 75.
#include "engine/reelMachine.hpp"

namespace engine {

class game1 : public reelMachine {
public:
    game1(platform::Runtime& rt, std::unique_ptr<machineHost> host);

    // game1's definition: strip map, suspense trigger, pay table and the rest.
    static machineDefinition definition();
    // The suspense trigger on the symbols of reels 1 and 2.
    static bool suspenseTrigger(double a, double b);
    static PayTable payTable();

    const char* kindName() const override { return "game1"; }
};

} // namespace engine
