// reelMachine: the spin start, the evaluation, the count-up, the coin flight
// and the win sound loop.
#include "engine/reelMachine.hpp"

#include "engine/win_presentation.hpp"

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
// Takes a spin from the bet to the credited win. startSpin deducts the bet and runs the reels;
// once reel 3 has settled, evaluate works out the win and evaluationTail puts it into winMoney. A
// per-frame count-up then shows it growing, and endOfCountUp adds it to the balance. Rewards that
// arrive by coin flight share winMoney and the same count-up, so a spin's win may have to wait in
// spinWinWaiting_ until a reward has been credited.
constexpr int64_t kMinimumCredits = 50; // below this, Spin opens the out-of-credits pop-up
} // namespace

// ------------------------------------------------------------------ spin start

void reelMachine::spin()
{
    // A spin never starts while one runs, so no second bet is taken.
    if (spinning_) return;
    spinFunc();
}

// Expects that no spin is running, which spin() checks. The floor does not depend on the bet: with
// 60 credits and a bet of 100 the spin goes ahead, and takeBet deals with the difference.
void reelMachine::spinFunc()
{
    if (prntMain->balanceMoney() < kMinimumCredits) {
        openNoCreditsPopUp();
        return;
    }
    startSpin();
}

// The order matters: the last spin's flags and sounds are cleared first, the bet is taken before
// saveCredits so the saved balance already lacks it, and moveReels comes after everything it reads
// is set.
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
    winSomething = true;
    resetPresentation();
    if (def_.symbolFrameReset) {
        for (int k = 1; k <= 3; ++k) frameNumber(k) = *def_.symbolFrameReset;
    }
    prntMain->totalSpins() += 1;

    const auto& sounds = def_.spinSounds;
    if (def_.spinSoundRule == SpinSoundRule::Cycle) {
        // The sounds in turn; the last one also for any count past it.
        ++spinSoundPlayed;
        if (!sounds.empty()) {
            size_t pick = std::min(static_cast<size_t>(spinSoundPlayed), sounds.size()) - 1;
            spinSoundChannel = playSound(sounds[pick]);
        }
        if (static_cast<size_t>(spinSoundPlayed) >= sounds.size()) spinSoundPlayed = 0;
    } else {
        double u = draw();
        if (!sounds.empty()) {
            // A draw below 0.5 picks the first sound, otherwise the second; with a single sound
            // the min below brings both back to index 0.
            size_t pick = 12.0 * u < 6.0 ? 0 : 1;
            spinSoundChannel = playSound(sounds[std::min(pick, sounds.size() - 1)]);
        }
    }
    // A count-up still running (a reward) keeps its own display.
    if (!countUpRegistered_) balanceMoneyAnim = 0;
    refreshControls();
    for (int k = 1; k <= 3; ++k) {
        shouldAnimate(k) = true;
        strip_[k - 1]->setAlpha(1.0);
    }
    // Lets evaluationTail report one score for this spin.
    submitScoreOnce = true;
    takeBet();
    if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney());
    saveCredits();
    if (winnerPaid_) showAmount(*winnerPaid_, winMoney);
    // Fixed before moveReels and kept for the whole spin, because scrollFinished reads it again at
    // the landing.
    reelThreeHeld_ = !reelThreeTravels();
    moveReels();
    updateDiamond();
    spinStarted();
}

void reelMachine::takeBet()
{
    auto& balance = prntMain->balanceMoney();
    // betMoney is read again on the next line, so the amount taken is the bet in force after this
    // call.
    if (balance < betMoney) changeTheBet("betMax_btn");
    balance -= betMoney;
}

// ----------------------------------------------------------------- evaluation

void reelMachine::shakeFinished(DisplayObject& strip)
{
    int k = reelOf(strip);
    if (k == 0) return;
    revealWild(k);
    // reelSettled is asked for all three reels, but evaluation follows reel 3 alone, the last to
    // land. A false answer holds it back.
    if (!reelSettled(k) || k != 3) return;
    // The settle object evaluates through the callback. Until then spinning_ stays true and spin()
    // refuses another start.
    if (settle_) {
        settle_->run(*this, [this] { evaluate(); });
        return;
    }
    evaluate();
}

// The strip map has to run first: showWinClips needs the labels it sets and applyPayTable the
// symbol numbers. The tail comes last, as it needs the win.
void reelMachine::evaluate()
{
    if (def_.stripMapMoment == StripMapMoment::Evaluation) applyStripMap();
    // A machine that has left (a deferred evaluation after the back key) pays
    // its spin without touching its screen.
    if (!left_) showWinClips();
    int64_t spinWin = applyPayTable();
    if (!left_) {
        for (auto& b : blurStrip_) b->setAlpha(0.0);
    }
    evaluationTail(spinWin);
    evaluated();
}

// Sets the frames but leaves the alpha alone, so a clip hidden by moveReels stays hidden. A label
// the clip lacks falls back to "empty".
void reelMachine::showWinClips()
{
    for (int k = 1; k <= 3; ++k) {
        auto& clip = animation_[k - 1];
        if (!clip) continue;
        if (!clip->gotoAndStop(symbolLabel(frameNumber(k)))) clip->gotoAndStop("empty");
    }
}

// The evaluation for machines without an evaluator of their own. The highlight is copied for a
// losing line too, while the win, bulb and bet multiple are filled in for a paying one.
Evaluation evaluateOneLine(const machineDefinition& def, const std::array<double, 3>& values, int64_t bet)
{
    Evaluation e;
    e.line = def.payTable.evaluate(ReelLine{values});
    e.highlight = e.line.highlight;
    if (e.line.pays()) {
        e.win = e.line.amountFor(bet);
        e.timesBet = e.line.timesBet;
        e.bulb = e.line.bulb;
    }
    return e;
}

// Returns the spin's win before any boosts. Highlights and lines are stored even when nothing is
// won, so they replace the last spin's; lightBulbNumber changes on a win alone.
int64_t reelMachine::applyPayTable()
{
    const std::array<double, 3> values{numOne, numTwo, numThree};
    Evaluation e = def_.evaluator ? def_.evaluator(def_, values, betMoney) : evaluateOneLine(def_, values, betMoney);
    // The player's stored amount replaces the one from the line, ahead of the zero test, so an
    // amount of 0 counts as no win.
    if (def_.storedPrize && e.line.rule == def_.storedPrize->rule) {
        e.win = def_.storedPrize->take(prntMain->playerProfile());
        e.bulb = e.line.bulb;
    }
    for (int k = 1; k <= 3; ++k) shouldAnimate(k) = e.highlight[static_cast<size_t>(k - 1)];
    lineWins = std::move(e.lines);
    evaluatedLine = std::move(e.line);
    if (e.win <= 0) return 0;
    lightBulbNumber = e.bulb;
    return e.win;
}

void reelMachine::evaluationTail(int64_t spinWin)
{
    int64_t win = spinWin;
    // A win at or below the threshold is still credited, but gets no boost, win sound,
    // presentation or score.
    const bool paid = win > def_.winThreshold;
    if (paid) {
        if (prntMain->doubleTimerActive()) win *= 2;
        // The win box plays from frame 2 on every paid spin.
        if (auto* box = def_.winBox.empty() || left_ ? nullptr : find<platform::Clip>(def_.winBox)) {
            box->gotoAndPlay(2);
        }
        // Gets the amount before the single multiplier: a win of 200 under the double timer is
        // passed on as 400, and a multiplier of 3 then makes it 1200.
        spinPaid(win);
        if (singleMultiplier) {
            win *= singleMultiplierVal;
            singleMultiplier = false;
        }
    }
    // A reward still due (its coin flying or its count-up running) is counted up
    // on its own; the spin's win is counted up after it. Under the engine's
    // coin-flight lock the two are counted up together.
    const bool rewardDue = countUpRegistered_ || coinFlying_;
    // With a reward of 500 due and a spin win of 200, winMoney stays at 500 while 200 waits, and
    // 700 is recorded as pending. Under the lock winMoney becomes 700 at once.
    const bool apart = rewardDue && !def_.coinFlightLock && winMoney != 0;
    if (apart) {
        spinWinWaiting_ = win;
        recordPendingWin(winMoney + spinWinWaiting_);
    } else {
        winMoney = (rewardDue ? winMoney : 0) + win;
    }

    if (paid) {
        // Taken after the boosts: 1200 on a bet of 200 is 6 and plays winSound1, below 5 plays
        // winSound2, and 10 or more plays winSound3.
        double ratio = static_cast<double>(win) / static_cast<double>(betMoney);
        winRatio_ = ratio;
        if (!(winSoundChannel && winSoundChannel->playing()) && !playFeatureWinSound()) {
            if (ratio >= 10.0) {
                soundValue = 3;
                startWinSound("winSound3");
            } else {
                startWinSound(ratio >= 5.0 && ratio < 10.0 ? "winSound1" : "winSound2");
            }
        }
        WinShown shown;
        shown.win = win;
        shown.ratio = ratio;
        shown.bulb = lightBulbNumber;
        shown.highlight = {oneShouldAnimate, twoShouldAnimate, threeShouldAnimate};
        // Points at the member, not a copy, so its contents change at the next evaluation.
        shown.lines = &lineWins;
        if (!left_) presenter_->start(shown);
        if (submitScoreOnce) {
            reportScore(win);
            submitScoreOnce = false;
        }
    }

    // Cleared before the count-up can end, because endOfCountUp takes a set flag to mean that a
    // spin is still running.
    spinning_ = false;
    totalReelSpinInOne = 0;
    // A spin without a win uses up the multiplier as well. A win at or below the threshold keeps
    // it, since spinWin is not 0.
    if (spinWin == 0) singleMultiplier = false;
    if (apart) {
        // The reward's count-up (or its coin) goes on; its end starts the spin's.
        refreshControls();
        return;
    }
    // A losing spin that counts up finds winMoney at 0 on its first frame and takes the handler
    // off again.
    if (def_.losingSpinCountsUp || winMoney != 0) startCountUp();
    refreshControls();
    // With an amount due, the pop-ups wait for endOfCountUp, which opens them after the credit.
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
    // Registered once; a call during a running count-up lets it go on towards the new winMoney.
    if (!countUpRegistered_) {
        countUpRegistered_ = true;
        rt_.addEnterFrame(shared_from_this(), "onEnterFrame", [this] { onEnterFrame(); });
    }
    recordPendingWin(winMoney + spinWinWaiting_);
    refreshControls();
}

// Credits nothing itself: the next frame finds the count complete and goes to endOfCountUp.
void reelMachine::stopCount() { winMoneyAnim = winMoney; }

void reelMachine::onEnterFrame()
{
    if (winMoneyAnim < winMoney) {
        // The step must be above 0 or the count would not end. It may overshoot: with 100 due and
        // steps of 30 the display reaches 120, but endOfCountUp shows and credits winMoney, so 100
        // is paid.
        int64_t s = def_.countUp.step(winMoney);
        winMoneyAnim += s;
        if (winnerPaid_) showAmount(*winnerPaid_, winMoneyAnim);
        // Added to the displayed balance alone; the real balance waits for the end of the count.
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
    if (!spinning_) firstLevelBoostOffer();
}

void reelMachine::endOfCountUp()
{
    // A count-up that ends while a spin runs (a reward) credits its amount, but
    // offers nothing and opens nothing before that spin's evaluation.
    const bool midSpin = spinning_;
    if (doubleBtn_ && !doubleCollect && !featureHoldsControls() && !midSpin && spinWinWaiting_ == 0) {
        doubleBtn_->setVisible(true);
    }
    if (winnerPaid_) showAmount(*winnerPaid_, winMoney);
    prntMain->balanceMoney() += winMoney;
    lastCredited_ = winMoney;
    winMoney = 0;
    winMoneyAnim = 0;
    balanceMoneyAnim = 0;
    // Takes off exactly what this machine had recorded, then clears it so it is not subtracted
    // twice. A waiting win is recorded again by startCountUp below.
    prntMain->creditsInFlight() -= pendingRecorded_;
    pendingRecorded_ = 0;
    if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney());
    saveCredits();
    if (left_) prntMain->creditsPaidOffScreen();
    countUpCredited();
    // Must be cleared before the startCountUp below, which registers the handler only when the
    // flag is off.
    countUpRegistered_ = false;
    rt_.removeEnterFrame(this, "onEnterFrame");
    if (spinWinWaiting_ != 0) {
        // The spin evaluated during the reward's count-up: its own count-up now.
        winMoney = spinWinWaiting_;
        spinWinWaiting_ = 0;
        startCountUp();
        return;
    }
    refreshControls();
    if (midSpin) {
        stopWinSound();
        return;
    }
    // The offer is made once, so if it runs here the later call does nothing; this line just
    // decides whether it comes before the pop-ups.
    if (def_.countUpEnd == CountUpEndOrder::OfferFirst) firstLevelBoostOffer();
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
    // The flag is set even when nothing opens, so a machine without an offer does not try again.
    if (firstLevelBoost) return;
    firstLevelBoost = true;
    if (!left_ && def_.levelBoostOffer) openLevelBoost();
}

// ------------------------------------------------------------------ coin flight

void reelMachine::addOnEnterFrame()
{
    // The shell has written the reward into winMoney: it joins what is still due.
    rewardArrived_ = true;
    // winMoney now holds the reward alone, so the earlier amount is added back: 700 recorded less
    // 200 promised adds 500 to it. The max keeps a larger promise from reducing the reward.
    if (amountDue()) winMoney += std::max<int64_t>(0, pendingRecorded_ - promisedCredits());
    createCoinAnimation(80.0, 315.0);
    recordPendingWin(winMoney);
}

void reelMachine::createCoinAnimation(double x, double y)
{
    // A coin already flying serves for this reward too, since its landing counts up the whole of
    // winMoney.
    if (coinOnStage) return;
    std::shared_ptr<DisplayObject> coin = rt_.assets().create("coin");
    // Without the artwork an empty clip flies instead, because the count-up starts from the end of
    // this tween.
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
    // Lowered before the count-up starts, as evaluationTail reads it as a reward still due.
    coinFlying_ = false;
    if (!(winSoundChannel && winSoundChannel->playing())) startWinSound("winSound2");
    startCountUp();
}

// ------------------------------------------------------------------ win sound

void reelMachine::startWinSound(const std::string& name)
{
    winSoundChannel = playSound(name);
    // The end of the sound calls loopWin, which starts another, so the win music goes on until the
    // channel is stopped.
    if (winSoundChannel) winSoundChannel->onComplete([this] { loopWin(); }, weak_from_this());
}

void reelMachine::loopWin()
{
    winSoundChannel = nullptr;
    // soundValue holds 3 from a win of at least 10 times the bet until the next spin start, so the
    // big-win sound repeats itself; smaller wins draw between the other two.
    if (soundValue == 3) {
        startWinSound("winSound3");
        return;
    }
    startWinSound(10.0 * draw() > 5.0 ? "winSound2" : "winSound1");
}

void reelMachine::stopWinSound()
{
    // No closing sound is played unless a win sound was really running. startSpin bypasses this
    // method and cuts the channel silently.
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
