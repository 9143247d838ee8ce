// reelMachine: the reels' travel, landing, stop reading, suspense spin and settle.
#include "engine/reelMachine.hpp"

#include "platform/audio.hpp"
#include "platform/runtime.hpp"

#include <cmath>

namespace engine {

using platform::DisplayObject;
using platform::Ease;
using platform::TweenProps;

void reelMachine::moveReels()
{
    for (int k = 0; k < 3; ++k) {
        strip_[k]->setAlpha(0.0);
        if (animation_[k]) animation_[k]->setAlpha(0.0);
    }
    ++totalReelSpinInOne;
    const auto& g = def_.geometry;
    const auto& t = def_.timing;

    if (totalReelSpinInOne < 2) {
        // The common run: every strip and its blur strip three cells down.
        for (int k = 0; k < 3; ++k) {
            double target = strip_[k]->y() + t.commonRunCells * g.cellHeight;
            auto& run = tweenTo(strip_[k], t.commonRunSeconds, TweenProps{}.setY(target));
            if (k == 2) run.onComplete([this] { moveReels(); }, keep());
            blurStrip_[k]->setAlpha(1.0);
            tweenTo(blurStrip_[k], t.commonRunSeconds, TweenProps{}.setY(target));
        }
        return;
    }

    // The per-reel run: the landing rule, reels stopping left to right.
    for (int k = 1; k <= 3; ++k) {
        bool previousWhole = isWhole(reelValue(k));
        double wholeDraw = previousWhole ? draw() : 0.0;
        double extraDraw = draw();
        double d = perReelRun(k, runDraws(previousWhole, wholeDraw, extraDraw), g);
        const auto& strip = strip_[k - 1];
        const auto& blur = blurStrip_[k - 1];
        double target = strip->y() + d;
        double seconds = k * t.perReelSeconds;
        DisplayObject* s = strip.get();
        tweenTo(strip, seconds, TweenProps{}.setY(target), Ease::Linear, true)
            .onComplete([this, s] { scrollFinished(*s); }, keep());
        DisplayObject* b = blur.get();
        tweenTo(blur, seconds, TweenProps{}.setY(target), Ease::Linear, true)
            .onComplete([this, b] { hideBlur(*b); }, keep());
    }
}

void reelMachine::hideBlur(DisplayObject& blurStrip)
{
    // A suspense spin started at reel 3's landing keeps its blur strip showing.
    blurStrip.setAlpha(thirdSpin ? 1.0 : 0.0);
    for (int k = 0; k < 3; ++k) {
        if (blurStrip_[k].get() == &blurStrip) strip_[k]->setAlpha(1.0);
    }
}

void reelMachine::hideBlur3(DisplayObject& blurStrip) { blurStrip.setAlpha(0.0); }

void reelMachine::scrollFinished(DisplayObject& strip)
{
    int k = reelOf(strip);
    if (k == 0) return;
    double reading = readStop(strip.y(), ref_->y(), def_.geometry, def_.snap);
    if (k < 3) {
        reelValue(k) = reading;
        playSound("reelStopSound");
        shakeTween(strip);
        return;
    }
    reelThreeLanded(reading);
}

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
        switch (def_.suspense.outcome(100.0 * draw())) {
        case SuspenseOutcome::OntoReelTwo:
            strip3.setY(placedLandingY(numTwo, g));
            value = numTwo;
            break;
        case SuspenseOutcome::HalfBelow:
            strip3.setY(placedLandingY(numTwo, g) + g.cellHeight / 2.0);
            value = numTwo - 0.5;
            break;
        case SuspenseOutcome::AsLanded:
            break;
        }
    }
    // 3-4.
    numThree = trim(value);
    if (def_.stripMapMoment == StripMapMoment::ReelThreeStop) applyStripMap();
    // 5. The trigger, tested once per spin on the symbols of reels 1 and 2.
    if (!thirdSpin && def_.suspense.trigger) {
        const auto& m = def_.stripMaps;
        if (def_.suspense.trigger(m[0].apply(numOne), m[1].apply(numTwo))) {
            thirdSpin = true;
            moveReel3();
            return;
        }
    }
    // 6.
    if (spinSoundChannel) spinSoundChannel->stop();
    playSound("reelStopSound");
    shakeTween(strip3);
}

void reelMachine::applyStripMap()
{
    for (int k = 1; k <= 3; ++k) {
        auto symbol = def_.stripMaps[k - 1].symbolAt(reelValue(k));
        if (!symbol) continue; // a half-stop or a reading off the grid stays as it is
        reelValue(k) = *symbol;
        frameNumber(k) = *symbol;
    }
}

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

void reelMachine::shakeTween(DisplayObject& strip)
{
    int k = reelOf(strip);
    if (k == 0) return;
    DisplayObject* s = &strip;
    tweenTo(strip_[k - 1], def_.timing.settleSeconds, TweenProps{}.setY(strip.y() - def_.timing.settleUnits))
        .onComplete([this, s] { shakeFinished(*s); }, keep());
}

} // namespace engine
