/*
 * Blinks the win clips of the highlighted reels. start() opens one chain per highlighted reel: a
 * blink shows the clip, fades it and, when the fade completes, calls blink() again for the same
 * reel. The chains share the machine's totalBeeps, so they spend one common budget, and the first
 * call past it begins the clean-up, reel by reel. The chosen overlay level travels along each
 * chain and also marks a small win.
 */
#include "machines/nudge/blink_presentation.hpp"

#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"

namespace nudge {

using platform::Ease;
using platform::TweenProps;

namespace {
constexpr double kShowSeconds = 0.4;
constexpr double kFadeDelay = 0.3;
constexpr double kFadeSeconds = 0.4;
} // namespace

void BlinkPresentation::start(const engine::WinShown& win)
{
    started_ = true;
    ratio_ = win.ratio;
    const auto& p = m_.definition().presentation;
    // The test is strict: a win exactly at largeAboveRatio still takes the small level.
    const double overlayLevel = win.ratio > p.largeAboveRatio ? p.largeOverlay : p.smallOverlay;
    for (int k = 1; k <= 3; ++k) {
        if (!m_.shouldAnimate(k)) continue;
        if (m_.winClip(k)) m_.winClip(k)->setAlpha(1.0);
        if (k == 3) m_.reelStrip(3)->setAlpha(0.0);
        blink(k, overlayLevel);
    }
}

void BlinkPresentation::step(int reel) { blink(reel, m_.definition().presentation.largeOverlay); }

int BlinkPresentation::budget() const
{
    const int highlighted = int(m_.oneShouldAnimate) + int(m_.twoShouldAnimate) + int(m_.threeShouldAnimate);
    // With no reel highlighted the result is still 12.
    return (highlighted >= 3 ? 3 : highlighted == 2 ? 2 : 1) * kBlinksPerReel;
}

void BlinkPresentation::blink(int reel, double overlayLevel)
{
    // A machine that has left shows nothing more.
    if (reel < 1 || reel > 3 || m_.hasLeft()) return;
    const auto& p = m_.definition().presentation;
    const bool overlays = p.colourOverlay;
    // Reel windows are indexed from 0, the other per-reel parts from 1.
    const auto& window = m_.reelWindowOf(reel - 1);
    const auto& blur = m_.blurStripOf(reel);
    const auto& clip = m_.winClip(reel);
    const auto& glaze = m_.glazeOf(reel);
    const auto& bg = m_.bgOverlayClip();
    const auto& bulb = m_.lightBulbClip();
    // Counted before the test, so with three reels calls 1 to 36 blink and calls 37 to 39 each end
    // one reel.
    const int beeps = ++m_.totalBeeps;

    if (beeps <= budget()) {
        if (m_.shouldAnimate(reel)) {
            if (window) window->setAlpha(1.0);
            blur->setAlpha(0.0);
            if (clip) {
                clip->setAlpha(1.0);
                // The level is handed on unchanged from the definition, so the exact comparison of
                // doubles holds.
                if (overlayLevel == p.smallOverlay && glaze) {
                    glaze->setVisible(true);
                    glaze->gotoAndPlay(1);
                }
                m_.tweenTo(clip, kShowSeconds, TweenProps{}.setAlpha(1.0), Ease::BounceOut);
                // The fade waits 0.3 s and lasts 0.4 s, overlapping the end of the 0.4 s show; a
                // blink therefore takes 0.7 s. The next blink hangs on this completion, so a reel
                // without a win clip does not chain.
                m_.tweenTo(clip, kFadeSeconds, TweenProps{}.setAlpha(0.0))
                    .delay(kFadeDelay)
                    .onComplete([this, reel, overlayLevel] { blink(reel, overlayLevel); }, m_.keep());
            }
        }
        if (overlays) {
            if (bg) bg->setAlpha(1.0);
            if (!m_.colorOver && beeps == 1) {
                if (bg) m_.tweenTo(bg, p.overlayFadeSeconds, TweenProps{}.setAlpha(overlayLevel), Ease::BackInOut, true);
                m_.colorOver = engine::layColourOverlay(m_, p.colourOverlayClip, p.overlayX, p.overlayY,
                                                        p.overlayWidth, p.overlayHeight);
            }
        }
        const int number = m_.lightBulbNumber;
        if (bulb && number >= 1 && ratio_ >= p.bulbFromRatio) {
            if (number <= 8) bulb->setTint(p.bulbColours[static_cast<size_t>(number - 1)]);
            bulb->setVisible(true);
        }
        if (overlays && m_.colorOver) m_.colorOver->gotoAndStop(number);
        if (bulb) bulb->gotoAndPlay(1);
        return;
    }

    // The budget is spent: this reel's part ends (the others at their own next blink).
    if (window) window->setAlpha(1.0);
    blur->setAlpha(0.0);
    if (clip) {
        clip->setAlpha(0.0);
        m_.runtime().tweens().killTweensOf(clip.get());
    }
    if (glaze) glaze->setVisible(false);
    if (overlays) {
        // Overlay and bulb serve all three reels, so the first reel past the budget hides them for
        // the others too.
        if (m_.colorOver) m_.colorOver->setAlpha(0.0);
        if (bg) bg->setAlpha(0.0);
    }
    if (bulb) bulb->setVisible(false);
}

void BlinkPresentation::reset()
{
    // A blink neither moves nor scales the win clips: they stay where the
    // screen (or the wild reveal) put them.
    started_ = false;
    engine::resetWinParts(m_, m_.definition().presentation.resetOverlay);
}

void BlinkPresentation::stop()
{
    started_ = false;
    engine::stopWinParts(m_);
}

bool BlinkPresentation::shows(int reel) const
{
    return started_ && reel >= 1 && reel <= 3 && m_.shouldAnimate(reel) && m_.totalBeeps <= budget();
}

} // namespace nudge
