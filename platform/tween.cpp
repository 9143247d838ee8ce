/*
 * Moves display objects from the values they have to given end values, frame by frame. to() queues
 * a tween; step() advances a copy of the queue, each tween turning elapsed time into eased
 * progress that apply() writes to the target, then runs completions. Killing only sets a flag, and
 * step() drops flagged tweens at its end.
 */
#include "platform/tween.hpp"

#include "platform/scene.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kEps = 1e-9;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

Tint lerpTint(const Tint& from, const Tint& to, double t)
{
    // From no tint, the colour is the target's from the start; towards no tint,
    // the colour stays and only the amount fades.
    unsigned c0 = from.none() ? to.rgb : from.rgb;
    unsigned c1 = to.none() ? c0 : to.rgb;
    auto ch = [&](int shift) {
        double a = (c0 >> shift) & 0xFF, b = (c1 >> shift) & 0xFF;
        return static_cast<unsigned>(std::lround(lerp(a, b, t))) & 0xFFu;
    };
    unsigned rgb = (ch(16) << 16) | (ch(8) << 8) | ch(0);
    // From no tint to FF0000 at amount 1, t = 0.5 gives FF0000 at 0.5.
    return {rgb, lerp(from.none() ? 0.0 : from.amount, to.none() ? 0.0 : to.amount, t)};
}
} // namespace

void Tween::advance(double dt)
{
    if (!alive_ || done_) return;
    elapsed_ += dt;
    double moving = elapsed_ - delay_;
    if (moving < -kEps) return;
    if (!started_) {
        started_ = true;
        auto& o = *target_;
        start_ = {o.x(), o.y(), o.scaleX(), o.scaleY(), o.rotation(), o.alpha(), o.tint()};
    }
    double total = duration_ * (repeat_ + 1);
    // A zero duration ends here on the first moving frame, before the divisions below.
    if (duration_ <= 0.0 || moving >= total - kEps) {
        // With yoyo, an odd repeat makes the last pass a backward one: repeat 1 goes out and back,
        // so it ends at the start values.
        bool backAtStart = yoyo_ && (repeat_ % 2 == 1);
        apply(backAtStart ? 0.0 : 1.0);
        done_ = true;
        return;
    }
    // With a duration of 0.5, moving = 1.25 gives cycle 2 and local 0.5. The tolerance can push a
    // time just short of a boundary into the next cycle, making local slightly negative; the clamp
    // takes that to 0.
    int cycle = static_cast<int>(std::floor(moving / duration_ + kEps));
    double local = (moving - cycle * duration_) / duration_;
    local = std::clamp(local, 0.0, 1.0);
    if (yoyo_ && cycle % 2 == 1) local = 1.0 - local;
    apply(ease(ease_, local));
}

void Tween::apply(double p)
{
    auto& o = *target_;
    // Exactly 1 writes the end value itself, free of rounding. Other progress is not clamped, so
    // an ease that overshoots may pass the end.
    if (end_.x) o.setX(p == 1.0 ? *end_.x : lerp(start_.x, *end_.x, p));
    if (end_.y) o.setY(p == 1.0 ? *end_.y : lerp(start_.y, *end_.y, p));
    if (end_.scaleX) o.setScaleX(p == 1.0 ? *end_.scaleX : lerp(start_.scaleX, *end_.scaleX, p));
    if (end_.scaleY) o.setScaleY(p == 1.0 ? *end_.scaleY : lerp(start_.scaleY, *end_.scaleY, p));
    if (end_.rotation) o.setRotation(p == 1.0 ? *end_.rotation : lerp(start_.rotation, *end_.rotation, p));
    if (end_.alpha) o.setAlpha(p == 1.0 ? *end_.alpha : lerp(start_.alpha, *end_.alpha, p));
    if (end_.tint) {
        if (p == 1.0) {
            if (end_.tint->none()) o.clearTint();
            else o.setTintValue(*end_.tint);
        } else {
            o.setTintValue(lerpTint(start_.tint, *end_.tint, p));
        }
    }
}

Tween& TweenEngine::to(const std::shared_ptr<DisplayObject>& target, double seconds, const TweenProps& end, Ease e,
                       bool overwrite)
{
    if (overwrite) killTweensOf(target.get());
    auto t = std::make_shared<Tween>();
    t->target_ = target;
    t->duration_ = seconds;
    t->end_ = end;
    t->ease_ = e;
    tweens_.push_back(t);
    return *t;
}

void TweenEngine::killTweensOf(const DisplayObject* target)
{
    for (auto& t : tweens_) {
        // One that reached its end this frame has ended: its completion still comes.
        if (t->target_.get() == target && !t->done_) t->alive_ = false;
    }
}

bool TweenEngine::isTweening(const DisplayObject* target) const
{
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return t->alive_ && !t->done_ && t->target_.get() == target; });
}

size_t TweenEngine::activeCount() const
{
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->alive_ && !t->done_; }));
}

void TweenEngine::step()
{
    std::vector<std::shared_ptr<Tween>> batch = tweens_;
    for (auto& t : batch) {
        t->advance(dt_);
    }
    // A second pass, so each completion sees the whole batch already moved. Tweens that a handler
    // creates are not in the batch and first advance next frame.
    for (auto& t : batch) {
        if (!t->alive_ || !t->done_) continue;
        t->alive_ = false;
        auto handler = std::move(t->onComplete_);
        auto keep = std::move(t->keepAlive_);
        if (handler) handler();
    }
    std::erase_if(tweens_, [](const auto& t) { return !t->alive_; });
}

} // namespace platform
