#pragma once
// Tweens: timed property animations of display objects. A tween keeps its
// target (and the keep-alive of its completion) alive while it runs. Start
// values are read when the tween starts moving, after its delay; the end value
// is set exactly when it completes. Tweens advance once per logical frame in
// the order they were created, so equal tweens started together end together,
// in start order. Killing a tween never calls its completion.
#include "platform/easing.hpp"
#include "platform/geometry.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class DisplayObject;

// End values of a tween; unset properties are left alone.
struct TweenProps {
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    std::optional<Tint> tint; // amount 0 removes the tint
    TweenProps& setX(double v) { x = v; return *this; }
    TweenProps& setY(double v) { y = v; return *this; }
    TweenProps& setScale(double v) { scaleX = v; scaleY = v; return *this; }
    TweenProps& setScaleX(double v) { scaleX = v; return *this; }
    TweenProps& setScaleY(double v) { scaleY = v; return *this; }
    TweenProps& setRotation(double v) { rotation = v; return *this; }
    TweenProps& setAlpha(double v) { alpha = v; return *this; }
    TweenProps& setTint(unsigned rgb, double amount = 1.0) { tint = Tint{rgb & 0xFFFFFFu, amount}; return *this; }
    TweenProps& removeTint() { tint = Tint{0, 0.0}; return *this; }
};

class TweenEngine;

class Tween {
public:
    // Builders; call them right after creating the tween.
    Tween& delay(double seconds) { delay_ = seconds; return *this; }
    // Extra cycles after the first one (1 = two passes).
    Tween& repeat(int count) { repeat_ = count; return *this; }
    Tween& yoyo(bool on) { yoyo_ = on; return *this; }
    Tween& onComplete(std::function<void()> handler, std::shared_ptr<void> keepAlive = nullptr)
    {
        onComplete_ = std::move(handler);
        keepAlive_ = std::move(keepAlive);
        return *this;
    }
    void kill() { alive_ = false; }
    bool active() const { return alive_; }
    DisplayObject* target() const { return target_.get(); }

private:
    friend class TweenEngine;
    struct Start {
        double x, y, scaleX, scaleY, rotation, alpha;
        Tint tint;
    };
    void advance(double dt);
    void apply(double progress);

    std::shared_ptr<DisplayObject> target_;
    double duration_ = 0;
    TweenProps end_;
    Ease ease_ = kDefaultEase;
    double delay_ = 0;
    int repeat_ = 0;
    bool yoyo_ = false;
    double elapsed_ = 0;
    bool started_ = false;
    bool alive_ = true;
    bool done_ = false;
    Start start_{};
    std::function<void()> onComplete_;
    std::shared_ptr<void> keepAlive_;
};

class TweenEngine {
public:
    explicit TweenEngine(double frameSeconds) : dt_(frameSeconds) {}
    // Starts a tween of `target` to `end` over `seconds`. With `overwrite`, every
    // other tween of the target (delayed ones too) is killed first. The returned
    // reference is for the builders only: it is not valid after the frame ends.
    Tween& to(const std::shared_ptr<DisplayObject>& target, double seconds, const TweenProps& end,
              Ease ease = kDefaultEase, bool overwrite = false);
    // Kills every tween of the target, delayed ones included, without completions.
    void killTweensOf(const DisplayObject* target);
    bool isTweening(const DisplayObject* target) const;
    // One frame: advances the tweens that existed when it began, then delivers
    // the completions of those that ended, in creation order.
    void step();
    size_t activeCount() const;

private:
    double dt_;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

} // namespace platform
