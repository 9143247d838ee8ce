#pragma once
// The five-line machines: game4 (six symbols, wild 0 x3 / x9), game21 (thirteen
// cells, combining wilds 0, 5, 8 and reel 3's 11, fast count-up) and game15
// (eleven tall cells, its own snap, a debug readout of the stops). Each is the
// engine on its definition; only game15 adds an operation of its own.
#include "engine/reelMachine.hpp"

namespace fiveline {

class game4 : public engine::reelMachine {
public:
    game4(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    const char* kindName() const override { return "game4"; }
    // The double-up's result (here `checkWin` is the pay of one payline).
    void checkCardWin(int64_t stake) { checkWin(stake); }
};

class game21 : public engine::reelMachine {
public:
    game21(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    const char* kindName() const override { return "game21"; }
    void checkCardWin(int64_t stake) { checkWin(stake); }
};

class game15 : public engine::reelMachine {
public:
    game15(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // game15's snap of a reading: exactly on a whole or half cell it stays, any
    // other reading loses 0.1 (rounded to one decimal again).
    static double snapReading(double reading);
    const char* kindName() const override { return "game15"; }
    void checkCardWin(int64_t stake) { checkWin(stake); }

protected:
    // At reel 3's stop: the forced-stop flag and the three stops in `dummy`.
    void reelStopped(int reel) override;
};

} // namespace fiveline
