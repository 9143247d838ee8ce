/*
 * Moves strips directly or by tween at the moments when a reel stops or a presentation starts or
 * ends. The placing functions keep two things in step: the strip's y and the stop position handed
 * back, which the caller must take over as the reel's new position.
 */
#include "machines/nudge/reel_stops.hpp"

#include "machines/nudge/nudge_rules.hpp"

#include "platform/assets.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"

namespace nudge {

void placeOn(platform::DisplayObject& strip, double position, const engine::ReelGeometry& g)
{
    strip.setY(engine::placedLandingY(position, g));
}

double forceHalfStop(platform::DisplayObject& strip, double position, const engine::ReelGeometry& g,
                     platform::RandomSource& random)
{
    double roll = random.next();
    // A roll above 0.5 forces the stop; exactly 0.5 leaves the reel as it landed. The second draw
    // is made only past this line, so an unforced reel uses up one random number.
    if (!(10.0 * roll > 5.0)) return position;
    auto h = forcedHalfStop(roll, random.next());
    placeOn(strip, *h, g);
    return *h;
}

double suspenseOutcome(platform::DisplayObject& strip3, double landed, double reelTwo, const engine::ReelGeometry& g,
                       engine::SuspenseOutcome outcome)
{
    switch (outcome) {
    case engine::SuspenseOutcome::OntoReelTwo:
        placeOn(strip3, reelTwo, g);
        return ontoStrip(reelTwo, g.maxSegments);
    case engine::SuspenseOutcome::HalfBelow:
        // A larger y means a smaller position, so half a cell is added to y while 0.5 is taken
        // from the position: reel 2 on 3 gives 2.5. Reel 2 on 0 gives -0.5, which is why the
        // result goes through ontoStrip.
        strip3.setY(engine::placedLandingY(reelTwo, g) + g.cellHeight / 2.0);
        return ontoStrip(reelTwo - 0.5, g.maxSegments);
    case engine::SuspenseOutcome::AsLanded:
        break;
    }
    return landed;
}

void holdReelThree(platform::Runtime& rt, const std::shared_ptr<platform::DisplayObject>& strip,
                   const std::shared_ptr<platform::DisplayObject>& blur, const engine::ReelTiming& t, bool commonRun,
                   std::shared_ptr<void> keep, std::function<void()> onCommonEnd, std::function<void()> onStop)
{
    strip->setAlpha(1.0);
    blur->setAlpha(0.0);
    // The landing run lasts three reel steps, as reel 3 is the last to stop: at 0.5 s per reel it
    // takes 1.5 s.
    double seconds = commonRun ? t.commonRunSeconds : 3 * t.perReelSeconds;
    // The target is the strip's own y, so nothing moves, yet the completion still arrives when the
    // travel would have ended.
    auto& run = rt.tweens().to(strip, seconds, platform::TweenProps{}.setY(strip->y()), platform::Ease::Linear, true);
    run.onComplete(commonRun ? std::move(onCommonEnd) : std::move(onStop), keep);
    rt.tweens().to(blur, seconds, platform::TweenProps{}.setY(blur->y()), platform::Ease::Linear, true);
}

void endPresentation(platform::Runtime& rt, const std::array<std::shared_ptr<platform::Clip>, 3>& winClips)
{
    for (const auto& clip : winClips) {
        if (!clip) continue;
        // The tweens go first; one still running could set the alpha again after the clip is
        // hidden.
        rt.tweens().killTweensOf(clip.get());
        clip->setAlpha(0.0);
    }
}

std::shared_ptr<platform::Clip> layColourOverlay(platform::Runtime& rt, platform::Container& parent,
                                                 const engine::PulsePresentation& p)
{
    auto overlay = rt.assets().create(p.colourOverlayClip);
    if (!overlay) return nullptr;
    overlay->setPosition(p.overlayX, p.overlayY);
    overlay->setWidth(p.overlayWidth);
    overlay->setHeight(p.overlayHeight);
    overlay->setName("colorOver");
    // The overlay lies on top of the parent's children, so it must let the mouse through to them.
    overlay->setMouseEnabled(false);
    overlay->setMouseChildren(false);
    parent.addChild(overlay);
    return overlay;
}

} // namespace nudge
