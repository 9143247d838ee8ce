#pragma once
// A nudge machine on its real screen: the machine fixture, whose spins on the
// way to a line keep off the landings that a nudge moves on.
#include "tests/unit/engine_fixture.hpp"

#include "machines/nudge/nudge_rules.hpp"

namespace nudgetest {

template <class Machine>
class NudgeTest : public enginetest::MachineTest<Machine> {
protected:
    std::filesystem::path assetDir() const override { return QUENMARA_ASSET_DIR; }
    int64_t startCredits() const override { return 100000; }
    bool restsWhereItLands(double position) const override { return !nudge::nudgeFor(position); }
};

} // namespace nudgetest
