#pragma once
// The nudge step of the nudge machines, the settle step of their definitions:
// run once per spin when reel 3's settle ends, every reel resting on a nudge
// half-stop takes its whole position at once and its strip moves half a cell
// in 0.4 s, one reel after the other; the evaluation timer `spinBtnEnableTimer`
// then fires once, 100 ms plus 500 ms per nudge later. Only the sharp strips
// move (their blur copies are hidden).
#include "machines/nudge/nudge_rules.hpp"

#include "engine/machine_definition.hpp"

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

namespace nudge {

class NudgeStep : public engine::SettleStep {
public:
    // Nudges the machine's reels whose position is a nudge half-stop (positions
    // are updated at once, in reel order) and starts the evaluation timer, which
    // runs `evaluate` once. The timer does not keep the machine alive.
    void run(engine::reelMachine& machine, std::function<void()> evaluate) override;
    // The whole position a nudge half-stop moves onto; any other stays.
    double settledPosition(double position) const override;
    // Whether the evaluation is still to come.
    bool pending() const;
    // Fires a pending evaluation now.
    void fireNow();
    // The timer (null before the first nudge step), for tests.
    const std::shared_ptr<platform::Timer>& spinBtnEnableTimer() const { return timer_; }

private:
    std::shared_ptr<platform::Timer> timer_;
    std::function<void()> evaluate_;
};

} // namespace nudge
