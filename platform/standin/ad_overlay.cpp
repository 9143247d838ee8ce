/*
 * Draws the simulated ads into one layer of the scene and reports back to the network through the
 * callbacks it was given. Each change to the layer ends in raiseLayer, which puts it on top of the
 * stage or takes it off when empty. While a video is up, a poller calls update every frame to move
 * the bar and report the end once; the close button then reports whether that end was reached.
 * Closing clears the overlay's own state before the callback runs.
 */
#include "platform/standin/ad_overlay.hpp"

#include "platform/assets.hpp"
#include "platform/render/vector_art.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The position is part of the path, not of the shape's own transform. A zero radius gives square
// corners and a zero stroke colour no outline.
std::shared_ptr<Shape> box(Rect r, unsigned argb, double radius = 0.0, unsigned strokeArgb = 0)
{
    ArtPrimitive p;
    p.path = makeArtPath([&](cairo_t* cr) {
        if (radius <= 0.0) {
            cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            return;
        }
        // The radius cannot exceed half the shorter side: the 56 by 56 close button with radius 28
        // becomes a full circle.
        double rr = std::min(radius, std::min(r.w, r.h) / 2.0);
        // Four quarter arcs run clockwise from the top right corner; cairo joins each to the next
        // with a straight line, which makes the sides.
        cairo_new_sub_path(cr);
        cairo_arc(cr, r.x + r.w - rr, r.y + rr, rr, -M_PI / 2, 0);
        cairo_arc(cr, r.x + r.w - rr, r.y + r.h - rr, rr, 0, M_PI / 2);
        cairo_arc(cr, r.x + rr, r.y + r.h - rr, rr, M_PI / 2, M_PI);
        cairo_arc(cr, r.x + rr, r.y + rr, rr, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    });
    ArtPaint fill;
    fill.argb = argb;
    p.fill = fill;
    if (strokeArgb != 0) {
        ArtPaint stroke;
        stroke.argb = strokeArgb;
        p.stroke = stroke;
        p.strokeWidth = 2.0;
    }
    return std::make_shared<Shape>(std::make_shared<VectorArt>(std::vector<ArtPrimitive>{p}));
}

// Unlike box, the colour here has no alpha byte, and the rectangle sets both the field's size and
// its position.
std::shared_ptr<TextField> label(Runtime& rt, Rect r, const std::string& text, double size, unsigned rgb,
                                 TextFormat::Align align = TextFormat::Align::Center)
{
    auto t = std::make_shared<TextField>(rt.assets().textMetrics(), r.w, r.h);
    TextFormat f;
    f.font = "sans-bold";
    f.size = size;
    f.color = rgb;
    f.align = align;
    t->setFormat(f);
    t->setText(text);
    t->setPosition(r.x, r.y);
    return t;
}

// The round close button in the top right corner.
std::shared_ptr<Container> closeButton(Runtime& rt, std::function<void()> onTap)
{
    auto b = std::make_shared<Container>();
    b->setName("adClose");
    b->addChild(box({412, 12, 56, 56}, 0xFFFFFFFFu, 28.0, 0xFF222233u));
    b->addChild(label(rt, {412, 12, 56, 56}, "X", 28, 0x222233));
    b->onTap("close", [onTap](Event&) { onTap(); });
    return b;
}

} // namespace

AdOverlay::AdOverlay(Runtime& rt) : rt_(rt), layer_(std::make_shared<Container>())
{
    layer_->setName("adStandIn");
    // The poller may outlive the overlay. The weak pointer expires along with it, so update is not
    // called on a destroyed object.
    std::weak_ptr<bool> alive = alive_;
    rt_.addPoller([this, alive] {
        if (alive.lock()) update();
    });
}

AdOverlay::~AdOverlay()
{
    *alive_ = false;
    // The close buttons capture this object, so a layer left on the stage could call into it after
    // it is gone.
    if (auto* parent = layer_->parent()) parent->removeChild(layer_.get());
}

void AdOverlay::raiseLayer()
{
    // A hidden banner is still a child, so it keeps the layer on the stage.
    if (layer_->numChildren() == 0) {
        if (auto* parent = layer_->parent()) parent->removeChild(layer_.get());
        return;
    }
    rt_.stage().addChild(layer_); // on top of the game
    // The banner lies under an interstitial or a video.
    if (banner_ && layer_->contains(banner_.get())) layer_->addChildAt(banner_, 0);
}

void AdOverlay::setBanner(bool exists, bool visible)
{
    // Without a banner the visible flag has no meaning and is ignored.
    if (!exists) {
        if (banner_) layer_->removeChild(banner_.get());
        banner_ = nullptr;
        raiseLayer();
        return;
    }
    // Built once and kept; later calls only switch its visibility, until the banner is destroyed.
    if (!banner_) {
        banner_ = std::make_shared<Container>();
        banner_->setName("adBanner");
        // The strip lies under the stage, in the desktop window's banner strip,
        // so it hides nothing of the game; it takes no taps.
        banner_->setMouseEnabled(false);
        banner_->setMouseChildren(false);
        const double top = Runtime::kDesignHeight;
        banner_->addChild(box({0, top, Runtime::kDesignWidth, kBannerHeight}, 0xFF1C1F2Eu));
        banner_->addChild(box({6, top + 8, 38, kBannerHeight - 16}, 0xFFFFC400u, 4.0));
        banner_->addChild(label(rt_, {6, top + 8, 38, kBannerHeight - 16}, "AD", 15, 0x1C1F2E));
        // Starts at 52, right of the badge, and is 60 narrower than the stage, which leaves a
        // margin of 8 at the right edge.
        banner_->addChild(label(rt_, {52, top, Runtime::kDesignWidth - 60, kBannerHeight},
                                "Banner ad (stand-in)", 16, 0xE8E8F0, TextFormat::Align::Left));
        layer_->addChild(banner_);
    }
    banner_->setVisible(visible);
    raiseLayer();
}

void AdOverlay::showInterstitial(std::function<void()> onClose)
{
    if (inter_) layer_->removeChild(inter_.get());
    interClose_ = std::move(onClose);
    inter_ = std::make_shared<Container>();
    inter_->setName("adInterstitial");
    // Slightly transparent, so a trace of the game shows through; the video's backdrop is fully
    // opaque.
    inter_->addChild(box({0, 0, Runtime::kDesignWidth, Runtime::kDesignHeight}, 0xF2101320u));
    inter_->addChild(box({40, 250, 400, 260}, 0xFF2A3050u, 18.0, 0xFFFFC400u));
    inter_->addChild(label(rt_, {40, 300, 400, 50}, "Interstitial ad", 30, 0xFFFFFF));
    inter_->addChild(label(rt_, {40, 370, 400, 40}, "(a stand-in: nothing to buy here)", 17, 0xC8CCE0));
    inter_->addChild(label(rt_, {40, 430, 400, 40}, "Close it with the X", 17, 0xC8CCE0));
    inter_->addChild(closeButton(rt_, [this] { closeInterstitial(); }));
    layer_->addChild(inter_);
    raiseLayer();
}

void AdOverlay::closeInterstitial()
{
    // A second tap on the close button finds nothing to close, so the callback runs at most once.
    if (!inter_) return;
    layer_->removeChild(inter_.get());
    inter_ = nullptr;
    raiseLayer();
    // Taken out before the call, so that the callback may show another interstitial without its
    // new callback being wiped afterwards.
    auto done = std::move(interClose_);
    interClose_ = nullptr;
    if (done) done();
}

void AdOverlay::showVideo(const std::string& network, std::function<void()> onWatchedToEnd,
                          std::function<void(bool watchedToEnd)> onClose)
{
    if (video_) layer_->removeChild(video_.get());
    videoEnd_ = std::move(onWatchedToEnd);
    videoClose_ = std::move(onClose);
    // Progress is measured from this moment on the runtime's clock, not by counting frames.
    videoStartMs_ = rt_.nowMs();
    videoEnded_ = false;
    video_ = std::make_shared<Container>();
    video_->setName("adVideo");
    video_->addChild(box({0, 0, Runtime::kDesignWidth, Runtime::kDesignHeight}, 0xFF0B0D16u));
    video_->addChild(box({30, 200, 420, 300}, 0xFF22283Eu, 18.0, 0xFF44C8FFu));
    video_->addChild(label(rt_, {30, 230, 420, 44}, "Rewarded video", 30, 0xFFFFFF));
    video_->addChild(label(rt_, {30, 280, 420, 30}, "(" + network + " stand-in)", 16, 0xA8B0CC));
    video_->addChild(box({70, 340, 340, 26}, 0xFF3A4160u, 13.0));
    // Drawn at the origin and then positioned, because scaling works from the shape's origin. With
    // 70 built into the path, half scale would move the left edge to 35.
    auto fill = box({0, 0, 340, 26}, 0xFF44C8FFu, 13.0);
    fill->setPosition(70, 340);
    fill->setScaleX(0.0);
    bar_ = fill;
    video_->addChild(fill);
    auto hint = label(rt_, {30, 390, 420, 60}, "Watch to the end to earn the reward", 15, 0xE8E8F0);
    hint_ = hint;
    video_->addChild(hint);
    video_->addChild(closeButton(rt_, [this] { closeVideo(); }));
    layer_->addChild(video_);
    raiseLayer();
}

void AdOverlay::update()
{
    if (!video_ || videoEnded_) return;
    // After 1500 ms of the 6 seconds this is 0.25. The clamp holds the bar at full once the time
    // is over.
    const double progress = std::clamp((rt_.nowMs() - videoStartMs_) / (kVideoSeconds * 1000.0), 0.0, 1.0);
    if (bar_) bar_->setScaleX(progress);
    if (auto* hint = dynamic_cast<TextField*>(hint_.get())) {
        // Rounded up, so the countdown does not show 0 while the reward is still out of reach: at
        // 0.25, 4.5 seconds are left and it shows 5.
        int left = static_cast<int>(std::ceil(kVideoSeconds * (1.0 - progress)));
        hint->setText(progress < 1.0 ? "Reward in " + std::to_string(left) + " s - closing now earns nothing"
                                     : "Reward earned - close to collect it");
    }
    if (progress >= 1.0) {
        // Set before the callback, so the end is reported once even if the callback leads back
        // here.
        videoEnded_ = true;
        // Called through a copy, because closing the video from inside the callback clears
        // videoEnd_ while it would still be running.
        auto end = videoEnd_;
        if (end) end();
    }
}

void AdOverlay::closeVideo()
{
    if (!video_) return;
    layer_->removeChild(video_.get());
    video_ = nullptr;
    bar_ = nullptr;
    hint_ = nullptr;
    raiseLayer();
    auto done = std::move(videoClose_);
    videoClose_ = nullptr;
    // Dropping this as well means that a video closed early cannot report its end later.
    videoEnd_ = nullptr;
    // The flag keeps its value until the next showVideo, so it still describes the video just
    // closed.
    if (done) done(videoEnded_);
}

} // namespace platform
