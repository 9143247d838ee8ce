#pragma once
// What every machine screen offers to the shell and to its tournament panel.
// The shell reaches a machine only through this surface and through the placed
// children it drives by name (`timerDisp` with its `doubleTimeLeftText`,
// `light4`, `videoBtn`, `twoXMc`, and `watchDisableBtn` or a machine-level
// `doubleTimeLeftText`); a child a machine lacks is skipped by the shell.
#include "platform/scene.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Runtime;
}

namespace shell {

class Main;

class machineSurface : public platform::Clip {
public:
    int64_t winMoney = 0;    // credits the next count-up adds
    int levelMultiplier = 1; // 2 during the level boost
    int64_t poolPrize = 0;   // a tournament prize waiting to be offered
    int finalRank = 0;       // its rank

    // Coin flight to the credit display, then the count-up of `winMoney`.
    virtual void addOnEnterFrame() = 0;
    // Offers the level boost again.
    virtual void openLevelBoost() = 0;
};

// Makes a new instance of one machine class for one visit.
using MachineFactory = std::function<std::shared_ptr<machineSurface>(platform::Runtime&, Main&)>;

} // namespace shell
