/*
 * Turns the plan made from three stop positions into position updates, strip tweens and one
 * delayed evaluation. The callback waits in a member until the timer tick or an early fireNow
 * takes it, so one run evaluates at most once.
 */
#include "machines/nudge/nudge_step.hpp"

#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

namespace nudge {

NudgePlan NudgeStep::run(platform::Runtime& rt, const std::array<std::shared_ptr<platform::DisplayObject>, 3>& strips,
                         double cellHeight, const std::array<double*, 3>& positions, std::function<void()> evaluate,
                         std::weak_ptr<void> owner)
{
    if (timer_) timer_->reset();
    NudgePlan plan = planNudges({*positions[0], *positions[1], *positions[2]});
    for (size_t k = 0; k < 3; ++k) *positions[k] = plan.positions[k];
    for (const auto& m : plan.moves) {
        const auto& strip = strips[static_cast<size_t>(m.reel - 1)];
        // Relative to the strip's present y: with cells of 196 units, a strip at y 149 moved by
        // -0.5 ends at 51.
        double target = strip->y() + m.cells * cellHeight;
        rt.tweens().to(strip, kNudgeSeconds, platform::TweenProps{}.setY(target)).delay(m.startSeconds);
    }
    evaluate_ = std::move(evaluate);
    timer_ = rt.timers().create(plan.evaluationDelayMs, 1);
    timer_->onTick("spinTimerListener", [this](platform::Timer&) { fireNow(); }, std::move(owner));
    timer_->start();
    return plan;
}

bool NudgeStep::pending() const { return static_cast<bool>(evaluate_); }

void NudgeStep::fireNow()
{
    if (timer_) timer_->reset();
    // The member is emptied before the call, so pending() is already false inside the callback,
    // and a run started from there keeps its new callback.
    auto evaluate = std::move(evaluate_);
    evaluate_ = nullptr;
    if (evaluate) evaluate();
}

} // namespace nudge
