/*
 * Shows the winning lines of a spin in turn, paced by tween completions instead of a timer.
 * start() turns the evaluation's lines into records and draws the first; each step sets up a hold
 * on win clip 1 whose completion moves to the next record and draws again, until the machine's
 * totalBeeps passes the budget. live_ says whether a step may run, and generation_ tells a current
 * hold from one left behind by a reset, take-down or stop.
 */
#include "machines/fiveline/winning_line_display.hpp"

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

const PayLine* payLineOf(int line)
{
    for (const auto& pl : payLines()) {
        if (pl.line == line) return &pl;
    }
    return nullptr;
}

// A half position such as 2.5 has no symbol and gives "empty"; 7 gives "animation7".
std::string label(double symbol)
{
    if (!engine::isWhole(symbol)) return "empty";
    return "animation" + std::to_string(std::lround(symbol));
}
} // namespace

void WinningLineDisplay::stopClips()
{
    auto& tweens = m_.runtime().tweens();
    for (int k = 1; k <= 3; ++k) {
        if (const auto& c = m_.winClip(k)) tweens.killTweensOf(c.get());
    }
}

void WinningLineDisplay::reset()
{
    // Holds started earlier carry the old number, so a completion that still arrives finds a
    // mismatch and draws nothing.
    ++*generation_;
    live_ = false;
    winLine_.clear();
    animationVar_ = -1;
    engine::resetWinParts(m_, true);
    // The darkening tint fades out.
    for (int k = 1; k <= 3; ++k) {
        if (const auto& c = m_.winClip(k)) m_.runtime().tweens().to(c, kTintResetSeconds, TweenProps{}.removeTint());
    }
}

void WinningLineDisplay::start(const engine::WinShown& win)
{
    winLine_.clear();
    if (win.lines) {
        // Each record shows the symbols its line reads on the reels' rows.
        const std::array<double, 3> stops{m_.stopPosition(1), m_.stopPosition(2), m_.stopPosition(3)};
        for (const auto& lw : *win.lines) {
            const auto* pl = payLineOf(lw.line);
            if (!pl) continue;
            WinLineRecord r{lw.line, lw.highlight, {}};
            // With a reel stopped at 3, the top row reads cell 3, the middle row 3.5 (a blank) and
            // the bottom row cell 4. The record's timesBet stays 0, since no step here reads it.
            for (size_t k = 0; k < 3; ++k) r.animNo[k] = rowValue(reels_.maps[k], stops[k] + rowOffset(pl->rows[k]));
            winLine_.push_back(r);
        }
    }
    flags_ = win.highlight;
    animationVar_ = 0;
    if (winLine_.empty() || m_.hasLeft()) return;
    live_ = true;
    beepSymbols();
}

void WinningLineDisplay::beepSymbols()
{
    if (!live_ || winLine_.empty()) return;
    if (animationVar_ < 0 || animationVar_ >= static_cast<int>(winLine_.size())) animationVar_ = 0;
    const auto& rec = winLine_[static_cast<size_t>(animationVar_)];
    const auto* pl = payLineOf(rec.line);
    if (onStep) onStep(animationVar_);
    auto& tweens = m_.runtime().tweens();

    // 1. The win clips onto the line's rows.
    for (int k = 1; k <= 3; ++k) {
        const auto& c = m_.winClip(k);
        if (c && pl) c->setY(layout_.rowY[static_cast<size_t>(pl->rows[static_cast<size_t>(k - 1)])]);
    }
    // 2. The 2-second hold: a still tween on win clip 1, four passes of 0.5 s.
    if (const auto& first = m_.winClip(1)) {
        // The weak pointer expires with the display, so lock() must succeed before anything
        // reached through this is used; the number must then match the generation in which the
        // hold began.
        std::weak_ptr<int> gen = generation_;
        const int mine = *generation_;
        tweens.to(first, kHoldSeconds, TweenProps{}.setX(first->x()))
            .repeat(kHoldRepeats)
            .yoyo(true)
            .onComplete([this, gen, mine] {
                auto g = gen.lock();
                if (g && *g == mine) cycleAnimation();
            });
    }
    // 3. The highlighted reels' symbols darken and recover twice.
    for (int k = 1; k <= 3; ++k) {
        const auto& c = m_.winClip(k);
        if (!c) continue;
        const size_t i = static_cast<size_t>(k - 1);
        if (rec.should[i]) {
            c->setAlpha(1.0);
            if (!c->gotoAndStop(label(rec.animNo[i]))) c->gotoAndStop("empty");
            // The four passes run dark, clear, dark, clear, so the tint is off again as the
            // 2-second hold ends.
            tweens.to(c, kDarkenSeconds, TweenProps{}.setTint(0x000000, kDarkenAmount)).repeat(kHoldRepeats).yoyo(true);
        } else {
            c->setAlpha(0.0);
            c->gotoAndStop("empty");
        }
    }
    // 4-5.
    ++m_.totalBeeps;
    // The count is checked after the hold and clips are set up: with a budget of 7, the eighth
    // step is drawn and removed within the same call, and takeDown() also kills the hold just
    // started.
    if (m_.totalBeeps > budget()) {
        takeDown();
        return;
    }
    // 6.
    if (const auto& o = m_.bgOverlayClip()) {
        o->setAlpha(1.0);
        tweens.to(o, kOverlayFadeSeconds, TweenProps{}.setAlpha(0.0), Ease::BackInOut, true);
    }
    if (!m_.colorOver) {
        m_.colorOver = engine::layColourOverlay(m_, layout_.overlayClip, layout_.overlayX, layout_.overlayY,
                                                layout_.overlayWidth, layout_.overlayHeight);
    }
    const int bulb = m_.lightBulbNumber;
    const auto& light = m_.lightBulbClip();
    if (light) {
        // Colours are stored from index 0 for bulb numbers 1 to 8; any other number leaves the
        // light's tint as it is.
        if (bulb >= 1 && bulb <= 8) light->setTint(layout_.bulbColours[static_cast<size_t>(bulb - 1)]);
        light->setVisible(true);
    }
    if (m_.colorOver) m_.colorOver->gotoAndStop(bulb);
    if (light) light->gotoAndPlay(1);
}

void WinningLineDisplay::takeDown()
{
    live_ = false;
    ++*generation_;
    for (int k = 1; k <= 3; ++k) {
        if (const auto& c = m_.winClip(k)) c->setAlpha(0.0);
    }
    stopClips();
    if (m_.colorOver) m_.colorOver->setAlpha(0.0);
    if (const auto& light = m_.lightBulbClip()) light->setVisible(false);
    if (const auto& o = m_.bgOverlayClip()) o->setAlpha(0.0);
}

void WinningLineDisplay::cycleAnimation()
{
    if (!live_ || m_.hasLeft()) return;
    ++animationVar_;
    if (animationVar_ >= static_cast<int>(winLine_.size())) animationVar_ = 0;
    beepSymbols();
}

void WinningLineDisplay::stop()
{
    live_ = false;
    ++*generation_;
    engine::stopWinParts(m_);
}

bool WinningLineDisplay::shows(int reel) const
{
    if (!live_ || winLine_.empty() || reel < 1 || reel > 3) return false;
    // live_ is set only with at least one record and index 0, so the index is never the idle -1
    // here.
    return winLine_[static_cast<size_t>(animationVar_)].should[static_cast<size_t>(reel - 1)];
}

} // namespace fiveline
