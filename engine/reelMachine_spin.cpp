// reelMachine: the spin start, the evaluation, the count-up, the coin flight
// and the win sound loop.
#include "engine/reelMachine.hpp"

#include "tournament/fakeTourny.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

using platform::DisplayObject;
using platform::TweenProps;

namespace {
constexpr int64_t kMinimumCredits = 50; // below this, Spin opens the out-of-credits pop-up
} // namespace

// ------------------------------------------------------------------ spin start

void reelMachine::spin()
{
    // A spin never starts while one runs, so no second bet is taken.
    if (spinning_) return;
    spinFunc();
}

void reelMachine::spinFunc()
{
    if (prntMain->balanceMoney() < kMinimumCredits) {
        openNoCreditsPopUp();
        return;
    }
    startSpin();
}

void reelMachine::startSpin()
{
    spinning_ = true;
    soundValue = 0;
    thirdSpin = false;
    if (thirdReelAnimation_) {
        thirdReelAnimation_->setAlpha(0.0);
        thirdReelAnimation_->gotoAndStop(1);
    }
    if (doubleBtn_) doubleBtn_->setVisible(false);
    doubleCollect = false;
    if (winSoundChannel) winSoundChannel->stop();
    winSoundChannel = nullptr;
    resetPresentation();
    if (def_.symbolFrameReset) {
        for (int k = 1; k <= 3; ++k) frameNumber(k) = *def_.symbolFrameReset;
    }
    prntMain->totalSpins() += 1;

    const auto& sounds = def_.spinSounds;
    double u = draw();
    if (!sounds.empty()) {
        size_t pick = 12.0 * u < 6.0 ? 0 : 1;
        spinSoundChannel = playSound(sounds[std::min(pick, sounds.size() - 1)]);
    }
    balanceMoneyAnim = 0;
    refreshControls();
    for (int k = 1; k <= 3; ++k) {
        shouldAnimate(k) = true;
        strip_[k - 1]->setAlpha(1.0);
    }
    submitScoreOnce = true;
    takeBet();
    if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney());
    saveCredits();
    if (winnerPaid_) winnerPaid_->setText(std::to_string(winMoney));
    moveReels();
    updateDiamond();
}

void reelMachine::takeBet()
{
    auto& balance = prntMain->balanceMoney();
    if (balance < betMoney) changeTheBet("betMax_btn");
    balance -= betMoney;
}

// ----------------------------------------------------------------- evaluation

void reelMachine::shakeFinished(DisplayObject& strip)
{
    if (reelOf(strip) != 3) return;
    evaluate();
}

void reelMachine::evaluate()
{
    if (def_.stripMapMoment == StripMapMoment::Evaluation) applyStripMap();
    showWinClips();
    int64_t spinWin = applyPayTable();
    for (auto& b : blurStrip_) b->setAlpha(0.0);
    evaluationTail(spinWin);
}

void reelMachine::showWinClips()
{
    for (int k = 1; k <= 3; ++k) {
        auto& clip = animation_[k - 1];
        if (!clip) continue;
        if (!clip->gotoAndStop(symbolLabel(frameNumber(k)))) clip->gotoAndStop("empty");
    }
}

int64_t reelMachine::applyPayTable()
{
    PayResult r = def_.payTable.evaluate(ReelLine{{numOne, numTwo, numThree}});
    for (int k = 1; k <= 3; ++k) shouldAnimate(k) = r.highlight[k - 1];
    if (!r.pays()) return 0;
    lightBulbNumber = r.bulb;
    return std::llround(r.timesBet * static_cast<double>(betMoney));
}

void reelMachine::evaluationTail(int64_t spinWin)
{
    int64_t win = spinWin;
    if (win > 1) {
        if (prntMain->doubleTimerActive()) win *= 2;
        winDoubled(win);
        if (singleMultiplier) {
            win *= singleMultiplierVal;
            singleMultiplier = false;
        }
    }
    // A reward paid while the reels turned is still due: the spin's win joins it.
    bool rewardDue = countUpRegistered_ || coinFlying_;
    winMoney = (rewardDue ? winMoney : 0) + win;

    if (win > 1) {
        const auto& p = def_.presentation;
        double ratio = static_cast<double>(win) / static_cast<double>(betMoney);
        winRatio_ = ratio;
        if (!(winSoundChannel && winSoundChannel->playing()) && !playFeatureWinSound()) {
            if (ratio >= 10.0) {
                soundValue = 3;
                startWinSound("winSound3");
            } else {
                startWinSound(ratio >= 5.0 && ratio <= 9.0 ? "winSound1" : "winSound2");
            }
        }
        bool large = ratio > 1.0;
        for (int k = 1; k <= 3; ++k) {
            if (!shouldAnimate(k)) continue;
            if (animation_[k - 1]) animation_[k - 1]->setAlpha(1.0);
            if (k == 3) strip_[2]->setAlpha(0.0);
            size_t i = static_cast<size_t>(k - 1);
            beepSymbols(k, large ? p.xGrownLarge[i] : p.xGrownSmall[i], p.xRest[i], p.restScale,
                        large ? p.largeScale : p.smallScale, large ? p.largeOverlay : p.smallOverlay);
        }
        if (submitScoreOnce) {
            reportScore(win);
            submitScoreOnce = false;
        }
    }

    spinning_ = false;
    totalReelSpinInOne = 0;
    if (spinWin == 0) singleMultiplier = false;
    if (def_.losingSpinCountsUp || winMoney != 0) startCountUp();
    refreshControls();
    if (winMoney == 0) afterPayPopUps();
}

void reelMachine::reportScore(int64_t amount)
{
    tournament::submitScore(*this, amount);
}

// ------------------------------------------------------------------- count-up

void reelMachine::startCountUp()
{
    // The double-up stakes only an amount already credited.
    if (doubleBtn_) doubleBtn_->setVisible(false);
    if (!countUpRegistered_) {
        countUpRegistered_ = true;
        rt_.addEnterFrame(shared_from_this(), "onEnterFrame", [this] { onEnterFrame(); });
    }
    recordPendingWin(winMoney);
    refreshControls();
}

void reelMachine::stopCount() { winMoneyAnim = winMoney; }

void reelMachine::onEnterFrame()
{
    if (winMoneyAnim < winMoney) {
        int64_t s = def_.countUp.step(winMoney);
        winMoneyAnim += s;
        if (winnerPaid_) winnerPaid_->setText(std::to_string(winMoneyAnim));
        balanceMoneyAnim += s;
        if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney() + balanceMoneyAnim);
        refreshControls();
        return;
    }
    if (winMoney != 0) {
        endOfCountUp();
        return;
    }
    countUpRegistered_ = false;
    rt_.removeEnterFrame(this, "onEnterFrame");
    refreshControls();
    firstLevelBoostOffer();
}

void reelMachine::endOfCountUp()
{
    if (doubleBtn_ && !doubleCollect && !featureHoldsControls()) doubleBtn_->setVisible(true);
    if (winnerPaid_) winnerPaid_->setText(std::to_string(winMoney));
    prntMain->balanceMoney() += winMoney;
    lastCredited_ = winMoney;
    winMoney = 0;
    winMoneyAnim = 0;
    balanceMoneyAnim = 0;
    prntMain->creditsInFlight() -= pendingRecorded_;
    pendingRecorded_ = 0;
    if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney());
    saveCredits();
    countUpCredited();
    countUpRegistered_ = false;
    rt_.removeEnterFrame(this, "onEnterFrame");
    refreshControls();
    afterPayPopUps();
    firstLevelBoostOffer();
    stopWinSound();
}

void reelMachine::afterPayPopUps()
{
    if (left_) return;
    openLevelUpMsg();
    checkSpinStreak();
    updateTournyPrize();
    recordPendingWin(winMoney);
}

void reelMachine::firstLevelBoostOffer()
{
    if (firstLevelBoost) return;
    firstLevelBoost = true;
    if (!left_ && def_.levelBoostOffer) openLevelBoost();
}

// ------------------------------------------------------------------ coin flight

void reelMachine::addOnEnterFrame()
{
    // The shell has written the reward into winMoney: it joins what is still due.
    rewardArrived_ = true;
    if (amountDue()) winMoney += std::max<int64_t>(0, pendingRecorded_ - promisedCredits());
    createCoinAnimation(80.0, 315.0);
    recordPendingWin(winMoney);
}

void reelMachine::createCoinAnimation(double x, double y)
{
    if (coinOnStage) return;
    std::shared_ptr<DisplayObject> coin = rt_.assets().create("coin");
    if (!coin) coin = std::make_shared<platform::Clip>();
    coin->setPosition(x, y);
    coin->setName("coinOnStage");
    addChild(coin);
    coinOnStage = coin;
    coinFlying_ = true;
    double tx = totalCredits_ ? totalCredits_->x() + 100.0 : x;
    double ty = totalCredits_ ? totalCredits_->y() : y;
    tweenTo(coin, 1.0, TweenProps{}.setX(tx).setY(ty).setScale(0.2), platform::Ease::BackIn)
        .onComplete([this] { coinAnimationFinished(); }, keep());
    refreshControls();
}

void reelMachine::coinAnimationFinished()
{
    if (coinOnStage) removeChild(coinOnStage.get());
    coinOnStage = nullptr;
    coinFlying_ = false;
    if (!(winSoundChannel && winSoundChannel->playing())) startWinSound("winSound2");
    startCountUp();
}

// ------------------------------------------------------------------ win sound

void reelMachine::startWinSound(const std::string& name)
{
    winSoundChannel = playSound(name);
    if (winSoundChannel) winSoundChannel->onComplete([this] { loopWin(); }, weak_from_this());
}

void reelMachine::loopWin()
{
    winSoundChannel = nullptr;
    if (soundValue == 3) {
        startWinSound("winSound3");
        return;
    }
    startWinSound(10.0 * draw() > 5.0 ? "winSound2" : "winSound1");
}

void reelMachine::stopWinSound()
{
    if (!(winSoundChannel && winSoundChannel->playing())) return;
    winSoundChannel->stop();
    winSoundChannel = nullptr;
    if (soundValue == 3) {
        playSound("winStop3");
        return;
    }
    playSound(10.0 * draw() > 5.0 ? "winStop2" : "winStop1");
}

} // namespace engine
