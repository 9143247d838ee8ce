// game19's crazy re-spin: the shiver of the win clips and the free re-spin of
// exactly one strip length. The draw and the held controls are in game19.cpp.
#include "machines/classic/game19.hpp"

#include "platform/audio.hpp"
#include "platform/runtime.hpp"

#include <algorithm>

namespace classic {

using platform::DisplayObject;
using platform::Ease;
using platform::TweenProps;

namespace {
constexpr double kShiverDelay = 0.1;  // s before the shaking starts
constexpr double kCycleSeconds = 0.3; // one shake
constexpr int kCycles = 10;
constexpr double kShakeUnits = 15.0;
constexpr double kReturnSeconds = 0.2;
constexpr double kShiverSeconds = kShiverDelay + kCycles * kCycleSeconds + kReturnSeconds;
} // namespace

void game19::shiverTween()
{
    int run = ++shiverRun_;
    shiverStartMs_ = rt_.nowMs();
    totalBeeps = 0;
    std::array<double, 3> rest{};
    for (size_t i = 0; i < 3; ++i) {
        auto& clip = animation_[i];
        if (!clip) continue;
        rt_.tweens().killTweensOf(clip.get());
        clip->setScale(1.0);
        rest[i] = clip->y();
    }
    for (auto& b : blurStrip_) b->setAlpha(0.0);
    if (!crazySoundPlay) crazySoundPlay = playSound("crazySound");
    restThreeY_ = rest[2];

    for (size_t i = 0; i < 3; ++i) {
        auto clip = animation_[i];
        if (!clip) continue;
        double y0 = rest[i];
        double shaken = y0 + (i == 1 ? -kShakeUnits : kShakeUnits);
        // Each cycle starts again from the rest position; the last one returns to it.
        auto cycle = std::make_shared<std::function<void(int)>>();
        std::weak_ptr<std::function<void(int)>> self = cycle;
        *cycle = [this, run, clip, y0, shaken, self](int n) {
            auto me = self.lock();
            if (!me || run != shiverRun_) return;
            if (n == kCycles) {
                DisplayObject* c = clip.get();
                tweenTo(clip, kReturnSeconds, TweenProps{}.setY(y0), Ease::ExpoInOut)
                    .onComplete([this, run, c] {
                        if (run == shiverRun_) shiverFinished(*c);
                    }, keep());
                return;
            }
            clip->setY(y0);
            tweenTo(clip, kCycleSeconds, TweenProps{}.setY(shaken), Ease::ExpoInOut)
                .onComplete([me, n] { (*me)(n + 1); }, keep());
        };
        // The cycle is held by its running tween only.
        tweenTo(clip, kShiverDelay, TweenProps{}.setY(y0)).onComplete([cycle] { (*cycle)(0); }, keep());
    }
}

void game19::meNotOnStageNow()
{
    const bool shivering = shiverStartMs_ >= 0.0;
    reelMachine::meNotOnStageNow();
    // Leaving ends the win clips' tweens, the shiver's among them; the shiver's
    // end still comes when it is due and starts the re-spin off screen.
    if (!shivering || !animation_[2]) return;
    const int run = ++shiverRun_;
    const double left = std::max(0.0, kShiverSeconds - (rt_.nowMs() - shiverStartMs_) / 1000.0);
    DisplayObject* c = animation_[2].get();
    tweenTo(animation_[2], left, TweenProps{}.setY(restThreeY_)).onComplete([this, run, c] {
        if (run == shiverRun_) shiverFinished(*c);
    }, keep());
}

void game19::shiverFinished(DisplayObject& clip)
{
    if (clip.name() != "animation3") return;
    shiverStartMs_ = -1.0;
    shouldShiver = false;
    crazySoundPlay = nullptr;
    goCrazy();
}

void game19::goCrazy()
{
    respinning_ = true;
    // The paid spin's suspense spin stays behind: the re-spin stops every reel where it was.
    thirdSpin = false;
    for (int k = 0; k < 3; ++k) {
        strip_[k]->setAlpha(0.0);
        if (animation_[k]) animation_[k]->setAlpha(0.0);
        blurStrip_[k]->setAlpha(1.0);
    }
    for (auto& w : window_) {
        if (w) w->setAlpha(1.0);
    }
    // Exactly one strip length (the settle takes the 25 units back); each reel
    // stops as in any spin, and reel 3's landing starts no suspense spin.
    for (int k = 1; k <= 3; ++k) {
        runReel(k, def_.timing.settleUnits + def_.geometry.length(), 0.4 + 0.4 * k, 0.4 + 0.39 * k);
    }
    spinSoundChannel = playSound("spinSoundCrazy");
    refreshControls();
}

} // namespace classic
