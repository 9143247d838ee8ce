#pragma once
// game13: three-coin machine on 11-cell strips whose reel 2 carries a symbol of
// its own, the 4 on stop position 4: it stands in for a missing symbol as the
// wild 0 does and triples the line (six times with one wild); 0-4-0 pays 3,000
// times the bet, a flat 15,000 at bet 3. The wild doubles a line, two wilds
// quadruple it. Open at every level.
#include "engine/reelMachine.hpp"

namespace threecoin {

class game13 : public engine::reelMachine {
public:
    game13(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    // A 0 or a 7 on reel 1 and a 0, the 4 or a 7 on reel 2.
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    const char* kindName() const override { return "game13"; }
};

} // namespace threecoin
