// reelMachine: the pulse presentation of a win and its reset at spin start.
#include "engine/reelMachine.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"

namespace engine {

using platform::Ease;
using platform::TweenProps;

void reelMachine::beepSymbols(int reel, double xGrown, double xRest, double restScale, double grownScale,
                              double overlayLevel)
{
    if (reel < 1 || reel > 3) return;
    const auto& p = def_.presentation;
    const size_t i = static_cast<size_t>(reel - 1);
    ++totalBeeps;
    int highlighted = int(oneShouldAnimate) + int(twoShouldAnimate) + int(threeShouldAnimate);
    int budget = p.beepsPerReel * highlighted;
    const auto& clip = animation_[i];

    if (p.beepsPerReel <= 0 || totalBeeps <= budget) {
        if (shouldAnimate(reel) && clip) {
            if (window_[i]) window_[i]->setAlpha(0.0);
            blurStrip_[i]->setAlpha(0.0);
            clip->setAlpha(1.0);
            if (overlayLevel == p.smallOverlay && glaze_[i]) {
                glaze_[i]->setVisible(true);
                glaze_[i]->gotoAndPlay(1);
            }
            tweenTo(clip, p.growSeconds, TweenProps{}.setScale(grownScale).setX(xGrown), Ease::BounceOut);
            tweenTo(clip, p.shrinkSeconds, TweenProps{}.setScale(restScale).setX(xRest))
                .delay(p.shrinkDelay)
                .onComplete([=, this] { beepSymbols(reel, xGrown, xRest, restScale, grownScale, overlayLevel); },
                            keep());
        }
        if (bgOverlay_ && p.overlayBlink) {
            bgOverlay_->setAlpha(1.0);
            tweenTo(bgOverlay_, p.overlayFadeSeconds, TweenProps{}.setAlpha(overlayLevel), Ease::BackInOut, true);
        }
        if (p.colourOverlay && !colorOver) {
            colorOver = rt_.assets().create(p.colourOverlayClip);
            if (colorOver) {
                colorOver->setPosition(p.overlayX, p.overlayY);
                colorOver->setWidth(p.overlayWidth);
                colorOver->setHeight(p.overlayHeight);
                colorOver->setName("colorOver");
                colorOver->setMouseEnabled(false);
                colorOver->setMouseChildren(false);
                addChild(colorOver);
            }
        }
        bool bulb = lightBulb_ && winRatio_ >= p.bulbFromRatio;
        if (bulb) {
            if (lightBulbNumber >= 1 && lightBulbNumber <= 8) {
                lightBulb_->setTint(p.bulbColours[static_cast<size_t>(lightBulbNumber - 1)]);
            }
            lightBulb_->setVisible(true);
        }
        if (colorOver) colorOver->gotoAndStop(lightBulbNumber);
        if (bulb) lightBulb_->gotoAndPlay(1);
        return;
    }

    // The budget is spent: this reel's part ends.
    if (window_[i]) window_[i]->setAlpha(1.0);
    if (reel == 3) strip_[2]->setAlpha(1.0);
    blurStrip_[i]->setAlpha(0.0);
    if (clip) {
        clip->setAlpha(0.0);
        rt_.tweens().killTweensOf(clip.get());
    }
    if (glaze_[i]) glaze_[i]->setVisible(false);
    if (colorOver) colorOver->setAlpha(0.0);
    if (lightBulb_) lightBulb_->setVisible(false);
    if (bgOverlay_ && p.overlayBlink) bgOverlay_->setAlpha(0.0);
}

void reelMachine::resetPresentation()
{
    const auto& p = def_.presentation;
    if (colorOver) removeChild(colorOver.get());
    colorOver = nullptr;
    if (lightBulb_) {
        lightBulb_->gotoAndStop("empty");
        lightBulb_->setVisible(false);
    }
    for (auto& g : glaze_) {
        if (g) g->setVisible(false);
    }
    lightBulbNumber = 1;
    totalBeeps = 0;
    for (size_t i = 0; i < 3; ++i) {
        auto& clip = animation_[i];
        if (!clip) continue;
        rt_.tweens().killTweensOf(clip.get());
        clip->setAlpha(0.0);
        clip->gotoAndStop("empty");
        // A pulse cut short leaves the clip grown; it rests again, unseen.
        clip->setScale(p.restScale);
        clip->setX(p.xRest[i]);
    }
    if (bgOverlay_) {
        rt_.tweens().killTweensOf(bgOverlay_.get());
        bgOverlay_->setAlpha(1.0);
    }
    for (auto& w : window_) {
        if (w) w->setAlpha(1.0);
    }
}

} // namespace engine
