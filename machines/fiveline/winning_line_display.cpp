#include "machines/fiveline/winning_line_display.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"

#include <cmath>

namespace fiveline {

using platform::Ease;
using platform::TweenProps;

namespace {
constexpr double kTintResetSeconds = 0.1;
constexpr double kDarkenSeconds = 0.5;
constexpr double kDarkenAmount = 0.7;
constexpr double kOverlayFadeSeconds = 0.5;

// The rows of each reel's win clip on each line.
Row rowOn(int line, size_t reel)
{
    for (const auto& pl : payLines()) {
        if (pl.line == line) return pl.rows[reel];
    }
    return Row::Middle;
}

std::string label(double symbol)
{
    double whole = std::round(symbol);
    if (std::fabs(symbol - whole) > 1e-9) return "empty";
    return "animation" + std::to_string(static_cast<long>(whole));
}
} // namespace

void WinningLineDisplay::stopClips()
{
    for (const auto& c : parts_.winClips) {
        if (c) rt_.tweens().killTweensOf(c.get());
    }
}

void WinningLineDisplay::reset()
{
    ++*generation_;
    live_ = false;
    records_.clear();
    animationVar_ = -1;
    totalBeeps_ = 0;
    bulb_ = 1;
    if (colorOver_ && parts_.screen) parts_.screen->removeChild(colorOver_.get());
    colorOver_ = nullptr;
    if (parts_.lightBulb) {
        parts_.lightBulb->gotoAndStop("empty");
        parts_.lightBulb->setVisible(false);
    }
    stopClips();
    for (const auto& c : parts_.winClips) {
        if (!c) continue;
        c->setAlpha(0.0);
        c->gotoAndStop("empty");
        // The darkening tint fades out.
        rt_.tweens().to(c, kTintResetSeconds, TweenProps{}.removeTint());
    }
    if (parts_.bgOverlay) {
        rt_.tweens().killTweensOf(parts_.bgOverlay.get());
        parts_.bgOverlay->setAlpha(1.0);
    }
}

void WinningLineDisplay::start(std::vector<WinLineRecord> records, engine::Highlight flags, int lightBulbNumber)
{
    records_ = std::move(records);
    flags_ = flags;
    bulb_ = lightBulbNumber;
    animationVar_ = 0;
    if (records_.empty()) return;
    live_ = true;
    step();
}

void WinningLineDisplay::step()
{
    if (!live_ || records_.empty()) return;
    if (animationVar_ < 0 || animationVar_ >= static_cast<int>(records_.size())) animationVar_ = 0;
    const auto& rec = records_[static_cast<size_t>(animationVar_)];
    if (onStep) onStep(animationVar_);

    // 1. The win clips onto the line's rows.
    for (size_t k = 0; k < 3; ++k) {
        if (const auto& c = parts_.winClips[k]) {
            c->setY(layout_.rowY[static_cast<size_t>(rowOn(rec.line, k))]);
        }
    }
    // 2. The 2-second hold: a still tween on win clip 1, four passes of 0.5 s.
    if (const auto& first = parts_.winClips[0]) {
        std::weak_ptr<int> gen = generation_;
        int mine = *generation_;
        rt_.tweens()
            .to(first, kHoldSeconds, TweenProps{}.setX(first->x()))
            .repeat(kHoldRepeats)
            .yoyo(true)
            .onComplete([this, gen, mine] {
                auto g = gen.lock();
                if (g && *g == mine) cycleAnimation();
            });
    }
    // 3. The highlighted reels' symbols darken and recover twice.
    for (size_t k = 0; k < 3; ++k) {
        const auto& c = parts_.winClips[k];
        if (!c) continue;
        if (rec.should[k]) {
            c->setAlpha(1.0);
            if (!c->gotoAndStop(label(rec.animNo[k]))) c->gotoAndStop("empty");
            rt_.tweens()
                .to(c, kDarkenSeconds, TweenProps{}.setTint(0x000000, kDarkenAmount))
                .repeat(kHoldRepeats)
                .yoyo(true);
        } else {
            c->setAlpha(0.0);
            c->gotoAndStop("empty");
        }
    }
    // 4-5.
    ++totalBeeps_;
    if (totalBeeps_ > budget()) {
        takeDown();
        return;
    }
    // 6.
    if (parts_.bgOverlay) {
        parts_.bgOverlay->setAlpha(1.0);
        rt_.tweens().to(parts_.bgOverlay, kOverlayFadeSeconds, TweenProps{}.setAlpha(0.0), Ease::BackInOut, true);
    }
    if (!colorOver_ && parts_.screen) {
        colorOver_ = rt_.assets().create(layout_.overlayClip);
        if (colorOver_) {
            colorOver_->setPosition(layout_.overlayX, layout_.overlayY);
            colorOver_->setWidth(layout_.overlayWidth);
            colorOver_->setHeight(layout_.overlayHeight);
            colorOver_->setName("colorOver");
            colorOver_->setMouseEnabled(false);
            colorOver_->setMouseChildren(false);
            parts_.screen->addChild(colorOver_);
        }
    }
    if (parts_.lightBulb) {
        if (bulb_ >= 1 && bulb_ <= 8) parts_.lightBulb->setTint(layout_.bulbColours[static_cast<size_t>(bulb_ - 1)]);
        parts_.lightBulb->setVisible(true);
    }
    if (colorOver_) colorOver_->gotoAndStop(bulb_);
    if (parts_.lightBulb) parts_.lightBulb->gotoAndPlay(1);
}

void WinningLineDisplay::takeDown()
{
    live_ = false;
    ++*generation_;
    for (const auto& c : parts_.winClips) {
        if (c) c->setAlpha(0.0);
    }
    stopClips();
    if (colorOver_) colorOver_->setAlpha(0.0);
    if (parts_.lightBulb) parts_.lightBulb->setVisible(false);
    if (parts_.bgOverlay) parts_.bgOverlay->setAlpha(0.0);
}

void WinningLineDisplay::cycleAnimation()
{
    if (!live_) return;
    ++animationVar_;
    if (animationVar_ >= static_cast<int>(records_.size())) animationVar_ = 0;
    step();
}

void WinningLineDisplay::leave()
{
    live_ = false;
    ++*generation_;
    stopClips();
    if (parts_.bgOverlay) rt_.tweens().killTweensOf(parts_.bgOverlay.get());
}

} // namespace fiveline
