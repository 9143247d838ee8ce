// reelMachine: the reels' travel, landing, stop reading, suspense spin and settle.
#include "engine/reelMachine.hpp"

#include "engine/win_presentation.hpp"

#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "platform/timer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

using platform::DisplayObject;
using platform::Ease;
using platform::TweenProps;

// Carries the three strips from the start of a spin to their settled stops. The first pass moves
// them together, and the end of reel 3's tween calls back for a second pass, in which reel k runs
// for k times perReelSeconds, so they land left to right. A landing goes to scrollFinished, which
// reads the stop from the strip's y, stores it and starts the settle tween; reel 3 may first be
// sent on a suspense spin. totalReelSpinInOne tells the passes apart and thirdSpin tells reel 3's
// landings apart, so both must be reset between spins.
void reelMachine::moveReels()
{
    for (int k = 0; k < 3; ++k) {
        // The sharp strips stay hidden while the blur strips run in their place; hideBlur brings
        // them back.
        strip_[k]->setAlpha(0.0);
        if (animation_[k]) animation_[k]->setAlpha(0.0);
    }
    ++totalReelSpinInOne;
    const auto& g = def_.geometry;
    const auto& t = def_.timing;

    // The count is 1 on the call from startSpin and 2 on the callback below. evaluationTail puts
    // it back to 0; without that the next spin would skip the common run.
    if (totalReelSpinInOne < 2) {
        // The common run: every strip and its blur strip three cells down.
        for (int k = 0; k < 3; ++k) {
            // A held reel 3 stays shown and runs 0 units in the same time.
            const bool held = k == 2 && reelThreeHeld_;
            if (held) strip_[k]->setAlpha(1.0);
            double target = strip_[k]->y() + (held ? 0.0 : t.commonRunCells * g.cellHeight);
            auto& run = tweenTo(strip_[k], t.commonRunSeconds, TweenProps{}.setY(target));
            // The three runs take the same time, so one callback serves them all. A held reel 3
            // needs its run of 0 units for this callback, or the second pass would not start.
            if (k == 2) run.onComplete([this] { moveReels(); }, keep());
            if (held) continue;
            blurStrip_[k]->setAlpha(1.0);
            tweenTo(blurStrip_[k], t.commonRunSeconds, TweenProps{}.setY(target));
        }
        return;
    }

    // The per-reel run: the landing rule, reels stopping left to right.
    for (int k = 1; k <= 3; ++k) {
        if (k == 3 && reelThreeHeld_) {
            strip_[2]->setAlpha(1.0);
            DisplayObject* s = strip_[2].get();
            tweenTo(strip_[2], k * t.perReelSeconds, TweenProps{}.setY(strip_[2]->y()), Ease::Linear, true)
                .onComplete([this, s] { scrollFinished(*s); }, keep());
            continue;
        }
        // Wholeness is what counts here, and it survives the last spin's strip map: a mapped stop
        // became a whole symbol number and a half-stop was kept.
        bool previousWhole = isWhole(reelValue(k));
        double wholeDraw = previousWhole ? draw() : 0.0;
        double extraDraw = draw();
        double seconds = k * t.perReelSeconds;
        // For reel 2 with cells of 196 units, 4 extra cells and a half cell, the distance is 25 +
        // 1176 + 784 + 98 = 2083 units.
        runReel(k, perReelRun(k, runDraws(previousWhole, wholeDraw, extraDraw), g), seconds, seconds);
    }
}

// Both targets come from the sharp strip's y, so the two strips line up when hideBlur swaps them.
void reelMachine::runReel(int k, double distance, double seconds, double blurSeconds)
{
    const auto& strip = strip_[static_cast<size_t>(k - 1)];
    const auto& blur = blurStrip_[static_cast<size_t>(k - 1)];
    double target = strip->y() + distance;
    DisplayObject* s = strip.get();
    tweenTo(strip, seconds, TweenProps{}.setY(target), Ease::Linear, true)
        .onComplete([this, s] { scrollFinished(*s); }, keep());
    DisplayObject* b = blur.get();
    tweenTo(blur, blurSeconds, TweenProps{}.setY(target), Ease::Linear, true)
        .onComplete([this, b] { hideBlur(*b); }, keep());
}

// Reached at the end of a blur tween, or from placeReel when it cuts that tween short. Both paths
// must show the sharp strip again, since moveReels hid it.
void reelMachine::hideBlur(DisplayObject& blurStrip)
{
    // A suspense spin started at reel 3's landing keeps its blur strip showing.
    blurStrip.setAlpha(thirdSpin ? 1.0 : 0.0);
    for (int k = 0; k < 3; ++k) {
        if (blurStrip_[k].get() == &blurStrip) strip_[k]->setAlpha(1.0);
    }
}

// Used for the suspense spin's blur, because thirdSpin is still true at its end and hideBlur would
// leave the blur strip showing.
void reelMachine::hideBlur3(DisplayObject& blurStrip) { blurStrip.setAlpha(0.0); }

void reelMachine::scrollFinished(DisplayObject& strip)
{
    int k = reelOf(strip);
    if (k == 0) return;
    if (k == 3 && reelThreeHeld_) {
        // A held reel keeps its value and goes straight to the end of its settle.
        if (spinSoundChannel) spinSoundChannel->stop();
        // The strip has not gained the landing offset that shakeTween takes back, so a settle
        // tween here would lift it off its rest.
        reelStopped(3);
        shakeFinished(strip);
        return;
    }
    // With 13 cells of 196 units, a strip 1965 units past the reference (after the 20 taken off)
    // is about 10.03 cells along, and 13 - 10.03 trims to stop 3.
    double reading = readStop(strip.y(), ref_->y(), def_.geometry, def_.snap);
    if (k < 3) {
        // Both copies are written before forceStop, which may replace them, and the sound comes
        // last because it looks up the final stop. stops_ keeps the position even after
        // applyStripMap turns reelValue into a symbol number.
        reelValue(k) = reading;
        stops_[static_cast<size_t>(k - 1)] = reading;
        forceStop(k);
        playStopSound(k);
        reelStopped(k);
        shakeTween(strip);
        return;
    }
    reelThreeLanded(reading);
}

// Replaces the stop just read with one drawn from stopList. A per-spin roll is made at reel 1 and
// kept in winSomething for reels 2 and 3; the other kind of roll is made anew for each listed
// reel. startSpin sets winSomething to true, which means nothing is forced.
void reelMachine::forceStop(int k)
{
    if (!def_.forcedStops) return;
    const auto& f = *def_.forcedStops;
    const bool listed = std::find(f.reels.begin(), f.reels.end(), k) != f.reels.end();
    if (f.stopList.empty()) return;
    auto entry = [&] {
        // A draw of 0.5 on 7 entries gives index 3; the min below keeps a draw of exactly 1 inside
        // the list. The empty list has already returned, as size() - 1 would wrap round.
        auto i = static_cast<size_t>(std::floor(draw() * static_cast<double>(f.stopList.size())));
        return f.stopList[std::min(i, f.stopList.size() - 1)];
    };
    double p = 0.0;
    if (f.roll == ForcedStops::Roll::PerSpin) {
        // Reel 1 makes this roll even when it is not listed itself, since later reels depend on
        // it. With forceBelow at 3, draws under 0.3 force the spin.
        if (k == 1 && 10.0 * draw() < f.forceBelow) winSomething = false;
        if (!listed || winSomething) return;
        // Entry 4 becomes 3.5. Entry 0 becomes -0.5, which placeReel wraps to 12.5 on a 13-cell
        // strip.
        const bool half = 10.0 * draw() < f.halfBelow;
        p = entry() - (half ? 0.5 : 0.0);
    } else {
        if (!listed || !(10.0 * draw() > f.perReelAbove)) return;
        p = entry();
    }
    double placed = placeReel(k, p, f.moveBlur);
    reelValue(k) = placed;
    stops_[static_cast<size_t>(k - 1)] = placed;
}

// Returns the position after trimming and wrapping, and callers must store that rather than the p
// they passed. The strip is put at its landing y, not its rest, because the settle tween still
// follows.
double reelMachine::placeReel(int k, double p, bool withBlur)
{
    const auto& g = def_.geometry;
    p = wrapPosition(trim(p), g);
    strip_[static_cast<size_t>(k - 1)]->setY(placedLandingY(p, g));
    if (withBlur) {
        // The blur strip's own run ends now, so that it lands where it is placed.
        auto& blur = blurStrip_[static_cast<size_t>(k - 1)];
        if (rt_.tweens().isTweening(blur.get())) {
            rt_.tweens().killTweensOf(blur.get());
            hideBlur(*blur);
        }
        blur->setY(placedLandingY(p, g));
    }
    return p;
}

void reelMachine::playStopSound(int k)
{
    const auto& rule = def_.stopSounds;
    const auto& big = rule.bigWinStop[static_cast<size_t>(k - 1)];
    const double p = stops_[static_cast<size_t>(k - 1)];
    // The lookup uses stops_ because reel 3's value may already be a symbol number here. Exact
    // comparison works since positions are held to one decimal.
    const std::string& sound = std::find(big.begin(), big.end(), p) != big.end() ? rule.bigWinSound : rule.stopSound;
    if (k < 3) {
        playSound(sound);
        return;
    }
    // Above 1 this gives two plays, one before and one after the spin sound is cut.
    if (rule.reelThreePlays > 1) playSound(sound);
    if (spinSoundChannel) spinSoundChannel->stop();
    playSound(sound);
}

// Called from shakeFinished, when the strip is at rest, so the clip covers the settled symbol. A
// reel whose stop has no spot, or which has no clip, is left alone.
void reelMachine::revealWild(int k)
{
    if (!def_.reveal || left_) return;
    const auto& r = *def_.reveal;
    const size_t i = static_cast<size_t>(k - 1);
    const double p = stops_[i];
    auto spot = std::find_if(r.spots[i].begin(), r.spots[i].end(), [p](const WildReveal::Spot& s) { return s.position == p; });
    auto& clip = animation_[i];
    if (spot == r.spots[i].end() || !clip) return;
    clip->setAlpha(1.0);
    clip->gotoAndStop(spot->label);
    const auto& rect = r.rects[i];
    clip->setPosition(rect.x, rect.y);
    clip->setWidth(rect.width);
    clip->setHeight(rect.height);
    auto& timer = bigWinOffTimer_[i];
    if (!timer) timer = rt_.createTimer(r.hideAfterMs, 1);
    timer->reset();
    timer->onTick("bigWinOff", [this, k](platform::Timer&) {
        // Taken back on a spin that has paid nothing, unless a win presentation shows the reel.
        if (winMoney != 0 || presenter_->shows(k)) return;
        auto& c = animation_[static_cast<size_t>(k - 1)];
        c->gotoAndStop("empty");
        c->setAlpha(0.0);
    }, weak_from_this());
    timer->start();
}

// Runs twice in a suspense spin. The first landing sets thirdSpin and leaves through moveReel3
// without a stop sound or settle; the second takes the drawn outcome and finishes the stop.
void reelMachine::reelThreeLanded(double reading)
{
    auto& strip3 = *strip_[2];
    const auto& g = def_.geometry;
    // 1.
    if (thirdReelAnimation_) {
        thirdReelAnimation_->setAlpha(0.0);
        thirdReelAnimation_->gotoAndStop(1);
    }
    // 2. The landing that ends a suspense spin draws where reel 3 goes.
    double value = reading;
    if (thirdSpin) {
        // Reel 2's symbol (the engine's) or stop position, as a stop position for reel 3.
        const double two = def_.suspense.target == SuspenseTarget::ReelTwoPosition
                               ? stops_[1]
                               : def_.stripMaps[1].apply(stops_[1]);
        switch (def_.suspense.outcome(100.0 * draw())) {
        case SuspenseOutcome::OntoReelTwo:
            strip3.setY(placedLandingY(two, g));
            value = two;
            break;
        case SuspenseOutcome::HalfBelow:
            // A lower position means a larger y: with two at 4, the strip goes half a cell further
            // down and the value is 3.5. With two at 0 the value is -0.5, which the wrap below
            // turns into M - 0.5.
            strip3.setY(exactY(placedLandingY(two, g) + g.cellHeight / 2.0));
            value = two - 0.5;
            break;
        case SuspenseOutcome::AsLanded:
            break;
        }
    }
    // 3-4.
    numThree = wrapPosition(trim(value), g);
    stops_[2] = numThree;
    // Must come before the strip map, which would otherwise turn the unforced position into a
    // symbol. After a suspense spin the outcome drawn above stands.
    if (!thirdSpin) forceStop(3);
    if (def_.stripMapMoment == StripMapMoment::ReelThreeStop) applyStripMap();
    // 5. The trigger, tested once per spin on the symbols of reels 1 and 2.
    if (!thirdSpin && def_.suspense.trigger && suspenseCanStart()) {
        const auto& m = def_.stripMaps;
        // The maps are applied to stops_, which holds positions whether or not reelValue has been
        // mapped yet.
        if (def_.suspense.trigger(m[0].apply(stops_[0]), m[1].apply(stops_[1]))) {
            thirdSpin = true;
            moveReel3();
            return;
        }
    }
    // 6.
    playStopSound(3);
    reelStopped(3);
    shakeTween(strip3);
}

// Turns the reel values into the symbol numbers the pay table reads, and sets the frame labels for
// the win clips.
void reelMachine::applyStripMap()
{
    const bool atEvaluation = def_.stripMapMoment != StripMapMoment::ReelThreeStop;
    for (int k = 1; k <= 3; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        double position = wrapPosition(reelValue(k), def_.geometry);
        auto symbol = def_.stripMaps[i].symbolAt(position);
        reelValue(k) = symbol ? *symbol : position; // a half-stop or a reading off the grid stays
        // At reel 3's stop only a symbol sets the label; at the evaluation every value does.
        if (!symbol && !atEvaluation) {
            // The landing before the suspense spin may have set reel 3's label for a symbol that
            // is no longer shown, so a blank puts it back.
            if (k == 3 && thirdSpin && def_.suspenseBlankResetsFrame && def_.symbolFrameReset) {
                frameNumber(3) = *def_.symbolFrameReset;
            }
            continue;
        }
        double label = def_.winClipLabels == WinClipLabels::StopPosition ? position : reelValue(k);
        if (isWhole(label)) {
            auto remap = def_.labelRemap[i].find(static_cast<int>(std::lround(label)));
            if (remap != def_.labelRemap[i].end()) label = remap->second;
        }
        frameNumber(k) = label;
    }
}

// Sends reel 3 on from where it landed by a fixed number of cells. It ends in scrollFinished
// again, now with thirdSpin set.
void reelMachine::moveReel3()
{
    ++totalReelSpinInOne;
    if (thirdReelAnimation_) {
        thirdReelAnimation_->setAlpha(1.0);
        thirdReelAnimation_->play();
        auto tint = def_.tints.draw(rt_.random());
        if (tint) thirdReelAnimation_->setTint(*tint);
        else thirdReelAnimation_->clearTint();
    } else {
        // Still drawn without a clip, so the random sequence is the same with or without it.
        def_.tints.draw(rt_.random());
    }
    const auto& t = def_.timing;
    double target = strip_[2]->y() + t.suspenseCells * def_.geometry.cellHeight;
    DisplayObject* s = strip_[2].get();
    tweenTo(strip_[2], t.suspenseSeconds, TweenProps{}.setY(target), Ease::Linear, true)
        .onComplete([this, s] { scrollFinished(*s); }, keep());
    DisplayObject* b = blurStrip_[2].get();
    tweenTo(blurStrip_[2], t.suspenseSeconds, TweenProps{}.setY(target), Ease::Linear, true)
        .onComplete([this, b] { hideBlur3(*b); }, keep());
    stopAndPlayThirdSpinSound();
}

void reelMachine::stopAndPlayThirdSpinSound()
{
    if (winSoundChannel) winSoundChannel->stop();
    winSoundChannel = nullptr;
    if (spinSoundChannel) spinSoundChannel->stop();
    playSound(10.0 * draw() > 5.0 ? "thirdReelSound1" : "thirdReelSound2");
}

// Takes back the landing offset: with settleUnits at 25, a strip landed at 410 rests at 385.
// Evaluation hangs on this tween's callback for reel 3.
void reelMachine::shakeTween(DisplayObject& strip)
{
    int k = reelOf(strip);
    if (k == 0) return;
    DisplayObject* s = &strip;
    tweenTo(strip_[k - 1], def_.timing.settleSeconds, TweenProps{}.setY(strip.y() - def_.timing.settleUnits))
        .onComplete([this, s] { shakeFinished(*s); }, keep());
}

} // namespace engine
