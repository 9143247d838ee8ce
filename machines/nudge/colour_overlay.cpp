/*
 * Builds the presentation's overlay clip, sizes and places it from the presentation's numbers, and
 * adds it to the parent as its newest child.
 */
#include "machines/nudge/colour_overlay.hpp"

#include "platform/assets.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"

namespace nudge {

std::shared_ptr<platform::Clip> layColourOverlay(platform::Runtime& rt, platform::Container& parent,
                                                 const engine::PulsePresentation& p)
{
    auto overlay = rt.assets().create(p.colourOverlayClip);
    if (!overlay) return nullptr;
    overlay->setPosition(p.overlayX, p.overlayY);
    overlay->setWidth(p.overlayWidth);
    overlay->setHeight(p.overlayHeight);
    overlay->setName("colorOver");
    // Mouse input is off for the clip and its children, so an overlay covering the reels doesn't
    // take taps meant for what lies beneath.
    overlay->setMouseEnabled(false);
    overlay->setMouseChildren(false);
    parent.addChild(overlay);
    return overlay;
}

} // namespace nudge
