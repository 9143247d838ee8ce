// reelMachine: the pulse presentation of a win and its reset at spin start.
#include "engine/reelMachine.hpp"

#include "engine/win_presentation.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"

namespace engine {

using platform::Ease;
using platform::TweenProps;

// One call is one pulse of one reel. When the clip has shrunk back, the tween calls this method
// again with the same values, so the pulse repeats itself until the budget is spent or the clip's
// tweens are killed.
void reelMachine::beepSymbols(int reel, double xGrown, double xRest, double restScale, double grownScale,
                              double overlayLevel)
{
    // A machine that has left shows nothing more.
    if (reel < 1 || reel > 3 || left_) return;
    const auto& p = def_.presentation;
    const size_t i = static_cast<size_t>(reel - 1);
    ++totalBeeps;
    int highlighted = int(oneShouldAnimate) + int(twoShouldAnimate) + int(threeShouldAnimate);
    // The reels share one counter. With 3 beeps per reel and 2 reels highlighted the budget is 6;
    // calls 7 and 8 then end one reel each. A setting of 0 or less has no limit.
    int budget = p.beepsPerReel * highlighted;
    const auto& clip = animation_[i];

    if (p.beepsPerReel <= 0 || totalBeeps <= budget) {
        if (shouldAnimate(reel) && clip) {
            if (window_[i]) window_[i]->setAlpha(0.0);
            blurStrip_[i]->setAlpha(0.0);
            clip->setAlpha(1.0);
            // The overlay level also serves as the mark of a small win. The exact comparison works
            // because the presenter passes this very field on unchanged.
            if (overlayLevel == p.smallOverlay && glaze_[i]) {
                glaze_[i]->setVisible(true);
                glaze_[i]->gotoAndPlay(1);
            }
            tweenTo(clip, p.growSeconds, TweenProps{}.setScale(grownScale).setX(xGrown), Ease::BounceOut);
            // The delay counts from the same moment as the growth above, so shrinkDelay and
            // growSeconds have to be tuned together.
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
            // The colours are numbered from 1 to 8; outside that range the bulb keeps the tint it
            // has.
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
    // Only the third reel's strip is hidden when the presentation starts, so only that one is
    // brought back.
    if (reel == 3) strip_[2]->setAlpha(1.0);
    blurStrip_[i]->setAlpha(0.0);
    if (clip) {
        clip->setAlpha(0.0);
        // No new tween follows, and this ends the reel's chain of pulses.
        rt_.tweens().killTweensOf(clip.get());
    }
    if (glaze_[i]) glaze_[i]->setVisible(false);
    if (colorOver) colorOver->setAlpha(0.0);
    if (lightBulb_) lightBulb_->setVisible(false);
    if (bgOverlay_ && p.overlayBlink) bgOverlay_->setAlpha(0.0);
}

void reelMachine::resetPresentation() { presenter_->reset(); }

namespace {

// The engine's pulse: each highlighted reel beeps through `beepSymbols`.
class PulsePresenter : public WinPresentation {
public:
    explicit PulsePresenter(reelMachine& m) : m_(m) {}

    void start(const WinShown& w) override
    {
        started_ = true;
        const auto& p = m_.definition().presentation;
        // A win equal to the bet, with a ratio of exactly 1, still gets the small pulse.
        bool large = w.ratio > 1.0;
        for (int k = 1; k <= 3; ++k) {
            if (!m_.shouldAnimate(k)) continue;
            if (m_.winClip(k)) m_.winClip(k)->setAlpha(1.0);
            if (k == 3) m_.reelStrip(3)->setAlpha(0.0);
            step(k, large, p);
        }
    }

    // A single step from outside uses the large pulse, whatever the win's ratio.
    void step(int reel) override { step(reel, true, m_.definition().presentation); }

    void reset() override
    {
        // From here shows answers false for each reel, whatever is left of the budget.
        started_ = false;
        const auto& p = m_.definition().presentation;
        auto& rt = m_.runtime();
        if (p.resetOverlay) {
            if (m_.colorOver) m_.removeChild(m_.colorOver.get());
            m_.colorOver = nullptr;
        }
        if (const auto& bulb = m_.lightBulbClip()) {
            bulb->gotoAndStop("empty");
            bulb->setVisible(false);
        }
        for (int k = 1; k <= 3; ++k) {
            if (const auto& g = m_.glazeOf(k)) g->setVisible(false);
        }
        m_.lightBulbNumber = 1;
        // Without this the next win would begin with part of its budget already used and stop
        // early.
        m_.totalBeeps = 0;
        for (int k = 1; k <= 3; ++k) {
            const auto& clip = m_.winClip(k);
            if (!clip) continue;
            // The tweens have to go first: a running one would overwrite the values set below and,
            // on completing, call beepSymbols again.
            rt.tweens().killTweensOf(clip.get());
            clip->setAlpha(0.0);
            clip->gotoAndStop("empty");
            // A pulse cut short leaves the clip grown; it rests again, unseen.
            clip->setScale(p.restScale);
            clip->setX(p.xRest[static_cast<size_t>(k - 1)]);
        }
        if (p.resetOverlay && m_.bgOverlayClip()) {
            rt.tweens().killTweensOf(m_.bgOverlayClip().get());
            m_.bgOverlayClip()->setAlpha(1.0);
        }
        for (int i = 0; i < 6; ++i) {
            if (const auto& w = m_.reelWindowOf(i)) w->setAlpha(1.0);
        }
    }

    void stop() override
    {
        // Halts the movement but leaves the clips as they stand; putting them back to rest is the
        // work of reset.
        started_ = false;
        auto& rt = m_.runtime();
        for (int k = 1; k <= 3; ++k) {
            if (const auto& clip = m_.winClip(k)) rt.tweens().killTweensOf(clip.get());
        }
        if (const auto& o = m_.bgOverlayClip()) rt.tweens().killTweensOf(o.get());
    }

    bool shows(int reel) const override
    {
        if (!started_ || !m_.shouldAnimate(reel)) return false;
        const auto& p = m_.definition().presentation;
        int highlighted = int(m_.oneShouldAnimate) + int(m_.twoShouldAnimate) + int(m_.threeShouldAnimate);
        // The same test as in beepSymbols, and the two must change together. With a budget of 6
        // the sixth pulse still counts as showing; the seventh call makes the answer false for all
        // reels at once.
        return p.beepsPerReel <= 0 || m_.totalBeeps <= p.beepsPerReel * highlighted;
    }

private:
    void step(int k, bool large, const PulsePresentation& p)
    {
        // Reels count from 1, the position tables from 0.
        size_t i = static_cast<size_t>(k - 1);
        m_.beepSymbols(k, large ? p.xGrownLarge[i] : p.xGrownSmall[i], p.xRest[i], p.restScale,
                       large ? p.largeScale : p.smallScale, large ? p.largeOverlay : p.smallOverlay);
    }

    // Held by reference, so the machine must outlive its presenter.
    reelMachine& m_;
    bool started_ = false;
};

} // namespace

std::unique_ptr<WinPresentation> makePulsePresentation(reelMachine& machine)
{
    return std::make_unique<PulsePresenter>(machine);
}

} // namespace engine
