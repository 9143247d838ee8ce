/*
 * Moves reels off nudge half-stops, then has the spin evaluated once. run() stores the callback
 * and starts a one-shot timer, whose tick goes through fireNow(), the only place that calls it.
 */
#include "machines/nudge/nudge_step.hpp"

#include "engine/reelMachine.hpp"

#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace nudge {

void NudgeStep::run(engine::reelMachine& m, std::function<void()> evaluate)
{
    auto& rt = m.runtime();
    if (timer_) timer_->reset();
    NudgePlan plan = planNudges({m.numOne, m.numTwo, m.numThree});
    for (int k = 1; k <= 3; ++k) m.reelValue(k) = plan.positions[static_cast<size_t>(k - 1)];
    const double cellHeight = m.definition().geometry.cellHeight;
    for (const auto& move : plan.moves) {
        const auto& strip = m.reelStrip(move.reel);
        double target = strip->y() + move.cells * cellHeight;
        rt.tweens().to(strip, kNudgeSeconds, platform::TweenProps{}.setY(target)).delay(move.startSeconds);
    }
    evaluate_ = std::move(evaluate);
    // The delay outlasts the tweens: with three nudges the last ends at 0.88 + 0.4 = 1.28 s, and
    // the evaluation comes at 1.6 s.
    timer_ = rt.timers().create(plan.evaluationDelayMs, 1);
    timer_->onTick("spinTimerListener", [this](platform::Timer&) { fireNow(); }, m.weak_from_this());
    timer_->start();
}

double NudgeStep::settledPosition(double position) const
{
    auto n = nudgeFor(position);
    return n ? n->target : position;
}

bool NudgeStep::pending() const { return static_cast<bool>(evaluate_); }

void NudgeStep::fireNow()
{
    if (timer_) timer_->reset();
    // Emptied before the call, so a second fireNow() does nothing and the callback may itself
    // start a new step.
    auto evaluate = std::move(evaluate_);
    evaluate_ = nullptr;
    if (evaluate) evaluate();
}

} // namespace nudge
