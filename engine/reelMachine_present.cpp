// reelMachine: the pulse presentation of a win and its reset at spin start.
#include "engine/reelMachine.hpp"

#include "engine/win_presentation.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"

namespace engine {

using platform::Ease;
using platform::TweenProps;

// Runs one pulse of a reel and chains the next: when the shrink tween completes it calls this
// method again with the same arguments. The reels share one count, totalBeeps. With beepsPerReel 4
// and two highlighted reels the budget is 8: calls 1 to 8 pulse, and calls 9 and 10 each end their
// own reel.
void reelMachine::beepSymbols(int reel, double xGrown, double xRest, double restScale, double grownScale,
                              double overlayLevel)
{
    // A machine that has left shows nothing more.
    if (reel < 1 || reel > 3 || left_) return;
    const auto& p = def_.presentation;
    const size_t i = static_cast<size_t>(reel - 1);
    ++totalBeeps;
    int highlighted = int(oneShouldAnimate) + int(twoShouldAnimate) + int(threeShouldAnimate);
    int budget = p.beepsPerReel * highlighted;
    const auto& clip = animation_[i];

    // With beepsPerReel at zero or below there is no budget, so the pulse repeats until reset or
    // stop kills the tweens.
    if (p.beepsPerReel <= 0 || totalBeeps <= budget) {
        if (shouldAnimate(reel) && clip) {
            if (window_[i]) window_[i]->setAlpha(0.0);
            blurStrip_[i]->setAlpha(0.0);
            clip->setAlpha(1.0);
            // The exact comparison works because PulsePresenter passes the smallOverlay field
            // through unchanged; the value doubles as the mark of a small win.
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
        // Alpha goes back to full first, so every beep fades from the same level.
        if (bgOverlay_ && p.overlayBlink) {
            bgOverlay_->setAlpha(1.0);
            tweenTo(bgOverlay_, p.overlayFadeSeconds, TweenProps{}.setAlpha(overlayLevel), Ease::BackInOut, true);
        }
        // Laid on the first beep that needs it and kept for later ones, so the reels share a
        // single overlay.
        if (p.colourOverlay && !colorOver) {
            colorOver = layColourOverlay(*this, p.colourOverlayClip, p.overlayX, p.overlayY, p.overlayWidth,
                                         p.overlayHeight);
        }
        bool bulb = lightBulb_ && winRatio_ >= p.bulbFromRatio;
        if (bulb) {
            // The number counts from 1, so 8 picks index 7; outside 1 to 8 the bulb keeps its last
            // tint.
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
    // PulsePresenter::start hides reel 3's strip as well as its window, so it must come back here.
    if (reel == 3) strip_[2]->setAlpha(1.0);
    blurStrip_[i]->setAlpha(0.0);
    if (clip) {
        clip->setAlpha(0.0);
        rt_.tweens().killTweensOf(clip.get());
    }
    if (glaze_[i]) glaze_[i]->setVisible(false);
    // The overlay is only hidden here; resetWinParts takes it off the machine when its overlays
    // argument is true.
    if (colorOver) colorOver->setAlpha(0.0);
    if (lightBulb_) lightBulb_->setVisible(false);
    if (bgOverlay_ && p.overlayBlink) bgOverlay_->setAlpha(0.0);
}

void reelMachine::resetPresentation() { presenter_->reset(); }

// With overlays false, the colour overlay and the background overlay stay exactly as they are;
// everything else is reset either way.
void resetWinParts(reelMachine& m, bool overlays)
{
    auto& tweens = m.runtime().tweens();
    if (overlays) {
        if (m.colorOver) m.removeChild(m.colorOver.get());
        m.colorOver = nullptr;
    }
    if (const auto& bulb = m.lightBulbClip()) {
        bulb->gotoAndStop("empty");
        bulb->setVisible(false);
    }
    for (int k = 1; k <= 3; ++k) {
        if (const auto& g = m.glazeOf(k)) g->setVisible(false);
    }
    m.lightBulbNumber = 1;
    // The budget is measured against this count, so a count left over would shorten the next win's
    // pulse.
    m.totalBeeps = 0;
    for (int k = 1; k <= 3; ++k) {
        const auto& clip = m.winClip(k);
        if (!clip) continue;
        // Tweens go before the alpha and frame are set, or a running pulse could go on and start
        // another beep.
        tweens.killTweensOf(clip.get());
        clip->setAlpha(0.0);
        clip->gotoAndStop("empty");
    }
    if (overlays && m.bgOverlayClip()) {
        tweens.killTweensOf(m.bgOverlayClip().get());
        m.bgOverlayClip()->setAlpha(1.0);
    }
    for (int i = 0; i < 6; ++i) {
        if (const auto& w = m.reelWindowOf(i)) w->setAlpha(1.0);
    }
}

// Ends the pulse chain but leaves alpha, scale and frames wherever the tweens had brought them.
void stopWinParts(reelMachine& m)
{
    auto& tweens = m.runtime().tweens();
    for (int k = 1; k <= 3; ++k) {
        if (const auto& clip = m.winClip(k)) tweens.killTweensOf(clip.get());
    }
    if (const auto& o = m.bgOverlayClip()) tweens.killTweensOf(o.get());
}

// Returns null when the clip can't be created. The overlay is added above the existing children,
// so its mouse input is turned off to let taps reach the controls beneath.
std::shared_ptr<platform::Clip> layColourOverlay(reelMachine& m, const std::string& clip, double x, double y,
                                                 double width, double height)
{
    auto overlay = m.runtime().assets().create(clip);
    if (!overlay) return nullptr;
    overlay->setPosition(x, y);
    overlay->setWidth(width);
    overlay->setHeight(height);
    overlay->setName("colorOver");
    overlay->setMouseEnabled(false);
    overlay->setMouseChildren(false);
    m.addChild(overlay);
    return overlay;
}

namespace {

// The engine's pulse: each highlighted reel beeps through `beepSymbols`.
class PulsePresenter : public WinPresentation {
public:
    explicit PulsePresenter(reelMachine& m) : m_(m)
    {
        const auto& p = m.definition().presentation;
        if (p.colourOverlay) m.addsLater(p.colourOverlayClip);
    }

    void start(const WinShown& w) override
    {
        started_ = true;
        const auto& p = m_.definition().presentation;
        // Strictly above: with a limit of 10, a ratio of 10 still gives the small pulse.
        bool large = w.ratio > p.largeAboveRatio;
        for (int k = 1; k <= 3; ++k) {
            if (!m_.shouldAnimate(k)) continue;
            if (m_.winClip(k)) m_.winClip(k)->setAlpha(1.0);
            if (k == 3) m_.reelStrip(3)->setAlpha(0.0);
            step(k, large, p);
        }
    }

    // Always uses the large sizes, whatever the win's ratio, and counts towards the shared budget.
    void step(int reel) override { step(reel, true, m_.definition().presentation); }

    void reset() override
    {
        started_ = false;
        const auto& p = m_.definition().presentation;
        resetWinParts(m_, p.resetOverlay);
        // A pulse cut short leaves the clips grown; they rest again, unseen.
        for (int k = 1; k <= 3; ++k) {
            if (const auto& clip = m_.winClip(k)) {
                clip->setScale(p.restScale);
                clip->setX(p.xRest[static_cast<size_t>(k - 1)]);
            }
        }
    }

    void stop() override
    {
        started_ = false;
        stopWinParts(m_);
    }

    // Uses the same limit as beepSymbols, so the two must change together. With a budget of 8 it
    // is true at count 8 and false for all reels at 9.
    bool shows(int reel) const override
    {
        if (!started_ || !m_.shouldAnimate(reel)) return false;
        const auto& p = m_.definition().presentation;
        int highlighted = int(m_.oneShouldAnimate) + int(m_.twoShouldAnimate) + int(m_.threeShouldAnimate);
        return p.beepsPerReel <= 0 || m_.totalBeeps <= p.beepsPerReel * highlighted;
    }

private:
    // Expects k from 1 to 3, since the position arrays are indexed before beepSymbols checks the
    // range.
    void step(int k, bool large, const PulsePresentation& p)
    {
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
