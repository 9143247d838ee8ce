#pragma once
// The nudge step of the nudge machines, run once per spin when reel 3's settle
// ends: every reel resting on a nudge half-stop takes its whole position at
// once and its strip moves half a cell in 0.4 s, one reel after the other; the
// evaluation timer `spinBtnEnableTimer` then fires once, 100 ms plus 500 ms per
// nudge later. Only the sharp strips move (their blur copies are hidden).
#include "machines/nudge/nudge_rules.hpp"

#include <array>
#include <functional>
#include <memory>

namespace platform {
class DisplayObject;
class Runtime;
class Timer;
} // namespace platform

namespace nudge {

class NudgeStep {
public:
    // Nudges the reels whose position is a nudge half-stop (positions are
    // updated at once, in reel order) and starts the evaluation timer, which
    // runs `evaluate` once. `owner` is kept alive until the timer has fired.
    NudgePlan run(platform::Runtime& rt, const std::array<std::shared_ptr<platform::DisplayObject>, 3>& strips,
                  double cellHeight, const std::array<double*, 3>& positions, std::function<void()> evaluate,
                  std::weak_ptr<void> owner);
    // Whether the evaluation is still to come.
    bool pending() const;
    // Fires a pending evaluation now (a machine that leaves still pays its spin).
    void fireNow();
    // The timer (null before the first nudge step), for tests.
    const std::shared_ptr<platform::Timer>& spinBtnEnableTimer() const { return timer_; }

private:
    std::shared_ptr<platform::Timer> timer_;
    std::function<void()> evaluate_;
};

} // namespace nudge
