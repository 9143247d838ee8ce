/*
 * Runs one blink of one reel per call and repeats through a callback. blinkPartsOf collects the
 * machine's display parts, and blinkStep raises the shared beep count, then either shows and fades
 * the reel's win clip or, past the budget, puts its parts back. The fade's completion calls
 * `again`, through which the caller can ask for the next blink. All reels of a presentation must
 * share one counter, because the budget covers their calls together.
 */
#include "machines/nudge/blink_presentation.hpp"

#include "engine/reelMachine.hpp"

#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"

namespace nudge {

BlinkParts blinkPartsOf(const engine::reelMachine& m)
{
    BlinkParts parts;
    for (int k = 1; k <= 3; ++k) {
        size_t i = static_cast<size_t>(k - 1);
        // The window lookup counts reels from 0, the other lookups from 1.
        parts.windows[i] = m.reelWindowOf(k - 1);
        parts.blurStrips[i] = m.blurStripOf(k);
        parts.winClips[i] = m.winClip(k);
        parts.glazes[i] = m.glazeOf(k);
    }
    parts.lightBulb = m.lightBulbClip();
    return parts;
}


namespace {
constexpr double kShowSeconds = 0.4;
constexpr double kFadeDelay = 0.3;
constexpr double kFadeSeconds = 0.4;
constexpr double kOverlayFadeSeconds = 0.5;
constexpr double kGlazeOverlay = 0.7;
constexpr int kBlinksPerReel = 12;
} // namespace

void blinkStep(platform::Runtime& rt, const BlinkParts& parts, const BlinkOptions& options, const BlinkState& state,
               int reel, double overlayLevel, std::function<void()> again, std::shared_ptr<void> keep)
{
    if (reel < 1 || reel > 3 || !state.totalBeeps) return;
    const size_t i = static_cast<size_t>(reel - 1);
    int& beeps = *state.totalBeeps;
    // Counted before the highlight test, so a call for a reel that isn't highlighted also uses up
    // budget.
    ++beeps;
    int highlighted = int(state.highlighted[0]) + int(state.highlighted[1]) + int(state.highlighted[2]);
    // Three highlighted reels get 36 calls, 12 each, and the 37th is the first past the budget.
    // With no flag set the budget is still 12.
    int budget = highlighted >= 3 ? 3 * kBlinksPerReel : highlighted == 2 ? 2 * kBlinksPerReel : kBlinksPerReel;
    const auto& clip = parts.winClips[i];
    std::shared_ptr<platform::Clip> colourOverlay = parts.colorOver ? *parts.colorOver : nullptr;

    if (beeps <= budget) {
        // Only a highlighted reel with a win clip hands on `again`; for another reel the chain
        // ends with this call.
        if (state.highlighted[i]) {
            if (parts.windows[i]) parts.windows[i]->setAlpha(1.0);
            if (parts.blurStrips[i]) parts.blurStrips[i]->setAlpha(0.0);
            if (clip) {
                clip->setAlpha(1.0);
                // An exact comparison, so the glaze plays only if the caller passes the same 0.7.
                if (overlayLevel == kGlazeOverlay && parts.glazes[i]) {
                    parts.glazes[i]->setVisible(true);
                    parts.glazes[i]->gotoAndPlay(1);
                }
                rt.tweens().to(clip, kShowSeconds, platform::TweenProps{}.setAlpha(1.0), platform::Ease::BounceOut);
                // The fade waits 0.3 s and takes 0.4 s, so a blink lasts 0.7 s and twelve of them
                // about 8.4 s. It begins 0.1 s before the show tween ends.
                rt.tweens()
                    .to(clip, kFadeSeconds, platform::TweenProps{}.setAlpha(0.0))
                    .delay(kFadeDelay)
                    .onComplete(std::move(again), std::move(keep));
            }
        }
        if (options.overlays) {
            if (parts.bgOverlay) parts.bgOverlay->setAlpha(1.0);
            // Only the first call creates the overlay and starts the background's fade; if that
            // call makes none, later calls go on without it.
            if (!colourOverlay && beeps == 1 && parts.makeColourOverlay) {
                if (parts.bgOverlay) {
                    rt.tweens().to(parts.bgOverlay, kOverlayFadeSeconds,
                                   platform::TweenProps{}.setAlpha(overlayLevel), platform::Ease::BackInOut, true);
                }
                colourOverlay = parts.makeColourOverlay();
                // Stored in the caller's slot, where the later calls, for whichever reel, find it
                // again.
                if (parts.colorOver) *parts.colorOver = colourOverlay;
            }
        }
        // With overlays a bulb number of 1 or more is enough; without them the win must also reach
        // the ratio.
        bool bulbLit = state.lightBulbNumber >= 1 && (options.overlays || state.winRatio >= options.bulbFromRatio);
        if (parts.lightBulb) {
            if (bulbLit) {
                // The colour table ends at 8; a higher number lights the bulb in its present tint.
                if (state.lightBulbNumber <= 8) {
                    parts.lightBulb->setTint(options.bulbColours[static_cast<size_t>(state.lightBulbNumber - 1)]);
                }
                parts.lightBulb->setVisible(true);
            }
        }
        if (options.overlays && colourOverlay) colourOverlay->gotoAndStop(state.lightBulbNumber);
        if (parts.lightBulb) parts.lightBulb->gotoAndPlay(1);
        return;
    }

    // The budget is spent: this reel's part ends (the others at their own next call).
    if (parts.windows[i]) parts.windows[i]->setAlpha(1.0);
    if (parts.blurStrips[i]) parts.blurStrips[i]->setAlpha(0.0);
    if (clip) {
        clip->setAlpha(0.0);
        // Ends a show or fade still running on this clip, which could otherwise change its alpha
        // again.
        rt.tweens().killTweensOf(clip.get());
    }
    if (parts.glazes[i]) parts.glazes[i]->setVisible(false);
    if (options.overlays) {
        if (colourOverlay) colourOverlay->setAlpha(0.0);
        if (parts.bgOverlay) parts.bgOverlay->setAlpha(0.0);
    }
    if (parts.lightBulb) parts.lightBulb->setVisible(false);
}

} // namespace nudge
