// reelMachine: the machine's pop-ups and side games: the level-up pop-up, the
// double-up card game, the multiplier mini game, the out-of-credits pop-up,
// the level-boost offer, the tournament prize, the video buttons and the
// tournament panel's slide.
//
// Every pop-up exists at most once, is laid over the whole machine and holds
// the machine's controls while it is open. Rewards never replace an amount
// still due: they join the running count-up (or coin flight), and an amount a
// pop-up shows is kept in the profile from the moment it is offered.
#include "engine/reelMachine.hpp"

#include "shell/number_text.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/clock.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"
#include "platform/timer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

using platform::Clip;
using platform::TextField;

namespace {
constexpr int64_t kDoubleWinCode = 4999;  // the shell's double-win period
constexpr int64_t kLevelBoostCode = 3999; // the shell's level boost
constexpr int64_t kNoCreditVideo = 10000;
constexpr int64_t kHourlyBonus = 500;
constexpr int kMiniGameEvery = 25;

std::string twoDigits(int64_t v)
{
    // Pads 7 to "07" and leaves 75 as it is. Meant for values from 0 up, which is what
    // countdownStep passes.
    std::string s = std::to_string(v);
    if (v < 10) s.insert(s.begin(), '0');
    return s;
}

// Shows digit d (0..9) on a digit clip, which shows digit d on frame d + 1.
void showDigit(Clip* digit, int64_t d)
{
    // A null clip is accepted so that callers can pass the result of a lookup directly. Digit 7
    // goes to frame 8, held to the last frame if the clip is shorter.
    if (!digit) return;
    int frame = static_cast<int>(d % 10) + 1;
    if (frame > digit->totalFrames()) frame = digit->totalFrames();
    digit->gotoAndStop(frame);
}

// Visibility and mouse input change together, so a hidden button takes no taps.
// closenoCreditsPopUp also reads the visibility back to learn whether the bonus can be collected.
void showButton(platform::Container& page, const std::string& name, bool on)
{
    if (auto* c = page.findChild(name)) {
        c->setVisible(on);
        c->setMouseEnabled(on);
    }
}

// Pop-up texts (amounts, the level reward, prizes) shrink to fit their boxes.
void setTextOf(platform::Container& page, const std::string& name, const std::string& text)
{
    if (auto* t = page.find<TextField>(name)) {
        t->setText(text);
        shell::fitText(*t);
    }
}
} // namespace

// ------------------------------------------------------------------ helpers

bool reelMachine::popUpOpen() const
{
    // Each slot given to layPopUp belongs in this list. A slot left out would let openDouble start
    // on top of that pop-up.
    return levelUpMsgPage || cardGame || miniGamePage || congoPage || noCreditsPopUpPage || lvl2x || tournyWonPage;
}

// The slot doubles as the open flag: a filled slot, or a machine that has left, gives null, and
// the caller must then stop. The slot is filled before refreshControls runs, so popUpOpen is
// already true at that point.
std::shared_ptr<Clip> reelMachine::layPopUp(std::shared_ptr<Clip>& slot, const std::string& clipName)
{
    if (slot || left_) return nullptr;
    auto page = rt_.assets().create(clipName);
    if (!page) page = std::make_shared<Clip>();
    page->setName(clipName);
    addChild(page);
    slot = page;
    refreshControls();
    return page;
}

void reelMachine::dropPopUp(std::shared_ptr<Clip>& slot)
{
    if (!slot) return;
    // The local pointer keeps the page alive until the method ends, while the slot is already
    // empty when the controls are refreshed. An empty slot is accepted, so callers need no check
    // of their own.
    auto page = std::move(slot);
    slot = nullptr;
    removeChild(page.get());
    refreshControls();
}

// The card game clause covers the time between checkWin setting the winnings and the result timer
// starting their count-up.
bool reelMachine::amountDue() const { return countUpRegistered_ || coinFlying_ || (cardGame && winMoney > 0); }

void reelMachine::creditReward(int64_t amount)
{
    // With 300 still due, a reward of 500 makes 800. With nothing due, the old winMoney is dropped
    // rather than added, so it is not paid a second time.
    winMoney = (amountDue() ? winMoney : 0) + amount;
    startCountUp();
}

// Adds up what the pop-ups offer but winMoney does not yet hold. At level 7 the level reward
// counts as 700, from the moment updateLevel raises the flag until the pop-up is gone. The flag
// and the page are joined by "or", so the reward counts once even if both are set.
int64_t reelMachine::promisedCredits() const
{
    int64_t promised = 0;
    if ((levelUpMsgPage || shouldOpenLevelUpPage) && prntMain) {
        promised += 100 * static_cast<int64_t>(prntMain->playerProfile().get("levelNumber").asNumber());
    }
    if (tournyWonPage && poolPrize > 1) promised += poolPrize;
    return promised;
}

// ---------------------------------------------------------- level-up pop-up

void reelMachine::openLevelUpMsg()
{
    if (!shouldOpenLevelUpPage || left_) return;
    // From here the open page, no longer the flag, keeps the reward in promisedCredits.
    shouldOpenLevelUpPage = false;
    auto page = layPopUp(levelUpMsgPage, "levelUpMsg");
    if (!page) return;
    const auto level = static_cast<int64_t>(prntMain->playerProfile().get("levelNumber").asNumber());
    // The level in up to three digits: the hundreds place only from level 100.
    const int64_t shown = level % 1000;
    // Level 137 shows 1, 3 and 7; level 42 hides the hundreds clip and shows 4 and 2.
    if (auto* hundreds = page->find<Clip>("bigNumber0")) {
        hundreds->setVisible(shown >= 100);
        showDigit(hundreds, shown / 100);
    }
    showDigit(page->find<Clip>("bigNumber1"), (shown / 10) % 10);
    showDigit(page->find<Clip>("bigNumber2"), shown % 10);
    // The reward, ten-thousands down to units; the first place only from 10,000.
    const int64_t reward = 100 * level;
    int64_t place = 10000;
    // At level 42 the reward is 4200: the five places give 0, 4, 2, 0 and 0, and the leading 0 is
    // hidden.
    for (int i = 1; i <= 5; ++i, place /= 10) {
        auto* digit = page->find<Clip>("smallNumber" + std::to_string(i));
        if (i == 1 && digit) digit->setVisible(reward >= 10000);
        showDigit(digit, (reward / place) % 10);
    }
    setTextOf(*page, "winCredit", std::to_string(reward) + " Credits");
    if (auto* ok = page->findChild("okBtn")) {
        ok->onTap("closeLevelUpMsg", [this](platform::Event&) { closeLevelUpMsg(); });
    }
    if (auto* watch = page->findChild("levelWatchBtn")) {
        watch->onTap("showVideo", [this](platform::Event&) { showVideo("levelWatchBtn"); });
    }
    if (auto* badge = page->findChild("newMachineMc")) {
        // The badge appears on every fifth level up to the machine's limit; with a limit of 20
        // that is 5, 10, 15 and 20.
        badge->setVisible(level % 5 == 0 && level <= def_.newMachineBadgeLimit);
    }
    // The reward is the player's from now on.
    recordPendingWin(winMoney);
}

void reelMachine::closeLevelUpMsg()
{
    if (!levelUpMsgPage) return;
    // The reward is worked out afresh as 100 times the level. The same formula stands in
    // openLevelUpMsg, promisedCredits and showVideo, and all of them must agree.
    const int64_t reward = 100 * static_cast<int64_t>(prntMain->playerProfile().get("levelNumber").asNumber());
    // The page goes before the credit, so the reward is not both promised and part of winMoney.
    dropPopUp(levelUpMsgPage);
    creditReward(reward);
}

// --------------------------------------------------------------- double-up

void reelMachine::openDouble()
{
    // The double stakes a win that is already in the credits, so it cannot open while a win is
    // still being counted, flown in or spun for.
    if (left_ || popUpOpen() || countUpRegistered_ || coinFlying_ || spinning_) return;
    auto page = layPopUp(cardGame, "cardMiniGame");
    if (!page) return;
    doubleCollect = true;
    prntMain->hideBanner();
    if (doubleBtn_) doubleBtn_->setVisible(false);
    // The stake is only shown here; it stays in the balance until checkWin takes it.
    const int64_t stake = lastCredited_;
    setTextOf(*page, "currentWin", std::to_string(stake));
    setTextOf(*page, "possibleWin", std::to_string(2 * stake));
    setTextOf(*page, "winOrLost", "");
    if (auto* cards = page->find<Clip>("cards")) {
        cards->setVisible(false);
        cards->gotoAndStop("empty");
    }
    for (const char* name : {"redBtn", "blackBtn"}) {
        if (auto* b = page->findChild(name)) {
            b->onTap("selectColor", [this, n = std::string(name)](platform::Event&) { selectColor(n); });
        }
    }
    // The count runs in rounds of three: the second game loads an ad, and the end of the third
    // shows it and sets the count back to 0.
    ++totalDoublePlayed;
    if (totalDoublePlayed % 2 == 0) prntMain->loadInterAds();
}

void reelMachine::selectColor(const std::string& buttonName)
{
    // A chosen colour blocks a second choice until the result timer clears it.
    if (!cardGame || !userSelected.empty()) return;
    userSelected = buttonName == "redBtn" ? "red" : "black";
    // The first draw decides the game: above 0.5 is red, while 0.5 itself is black. The second
    // draw only picks which of the two cards of that colour is shown, so red with a draw of 0.7
    // goes to the label "red2".
    autoColor = 10.0 * draw() > 5.0 ? "red" : "black";
    // ceil(2r), with a draw of exactly 0 giving card 1.
    int card = std::clamp(static_cast<int>(std::ceil(2.0 * draw())), 1, 2);
    if (auto* cards = cardGame->find<Clip>("cards")) {
        cards->setVisible(true);
        cards->gotoAndStop(autoColor + std::to_string(card));
    }
    for (const char* name : {"redBtn", "blackBtn"}) {
        if (auto* b = cardGame->findChild(name)) b->removeTaps();
    }
    checkWin(lastCredited_);
}

void reelMachine::checkWin(int64_t stake)
{
    auto& balance = prntMain->balanceMoney();
    balance -= stake;
    winMoney = 0;
    winMoneyAnim = 0;
    if (winnerPaid_) showAmount(*winnerPaid_, 0);
    if (totalCredits_) setText(*totalCredits_, balance);
    const bool won = userSelected == autoColor;
    if (won) winMoney = 2 * stake;
    // The stake left the credits; a won double is the player's at once.
    if (won) {
        recordPendingWin(winMoney);
    } else {
        saveCredits();
    }
    if (cardGame) setTextOf(*cardGame, "winOrLost", won ? "You Win" : "You Lost");
    lastCredited_ = 0;

    doubleResult_ = rt_.createTimer(1500, 1);
    doubleResult_->onTick(
        "doubleResult",
        [this](platform::Timer&) {
            doubleResult_ = nullptr;
            userSelected.clear();
            dropPopUp(cardGame);
            if (doubleBtn_) doubleBtn_->setVisible(false);
            if (!left_) prntMain->unHideBanner();
            if (winMoney > 0) {
                if (!(winSoundChannel && winSoundChannel->playing())) {
                    soundValue = 3;
                    startWinSound("winSound3");
                }
                startCountUp();
            }
            if (totalDoublePlayed % 3 == 0) {
                if (!left_) prntMain->showInterAds();
                totalDoublePlayed = 0;
            }
        },
        keep());
    doubleResult_->start();
}

// ------------------------------------------------------- multiplier mini game

void reelMachine::checkSpinStreak()
{
    // Opens at spin totals such as 25, 50 and 75. A total already served is not remembered, so a
    // second call at the same total after the game has closed would open it again.
    if (left_ || miniGamePage || prntMain->totalSpins() % kMiniGameEvery != 0) return;
    prntMain->adForMini(false);
    auto page = layPopUp(miniGamePage, "miniGame");
    if (!page) return;
    // The six boxes behave alike: the multiplier is drawn after the tap, whichever box was chosen.
    for (int i = 1; i <= 6; ++i) {
        if (auto* box = page->findChild("box" + std::to_string(i))) {
            box->onTap("openMultiplier", [this](platform::Event&) { openMultiplier(); });
        }
    }
}

void reelMachine::openMultiplier()
{
    if (!miniGamePage) return;
    dropPopUp(miniGamePage);
    // 2 × ceil(10r): 2, 4, ..., 20; a draw of exactly 0 gives 2.
    singleMultiplierVal = 2 * std::clamp(static_cast<int>(std::ceil(10.0 * draw())), 1, 10);
    singleMultiplier = true;
    // layPopUp refuses a filled slot, so a page left from an earlier game has to go first.
    dropPopUp(congoPage);
    auto page = layPopUp(congoPage, "congratsPageMc");
    if (!page) return;
    setTextOf(*page, "multiVal", std::to_string(singleMultiplierVal) + "x");
    if (auto* ty = page->findChild("thankYou")) {
        ty->onTap("removeCongo", [this](platform::Event&) { removeCongo(); });
    }
}

void reelMachine::removeCongo()
{
    if (!congoPage) return;
    if (def_.miniGameCloseCountsSpin && prntMain) ++prntMain->totalSpins();
    dropPopUp(congoPage);
    if (!left_) prntMain->adForMini(true);
}

// ------------------------------------------------------- out-of-credits pop-up

void reelMachine::openNoCreditsPopUp()
{
    auto page = layPopUp(noCreditsPopUpPage, "outOfCredits");
    if (!page) return;
    for (const char* name : {"okBtn", "collectBtn"}) {
        if (auto* b = page->findChild(name)) {
            b->onTap("closenoCreditsPopUp", [this, n = std::string(name)](platform::Event&) { closenoCreditsPopUp(n); });
        }
    }
    if (auto* watch = page->findChild("noCreditWatch")) {
        watch->onTap("showVideo", [this](platform::Event&) { showVideo("noCreditWatch"); });
    }
    // A countdown left from an earlier opening must end before its pointer is overwritten, or its
    // timer would go on ticking.
    stopCountdown();
    timerLeft = rt_.createTimer(1000, 0);
    timerLeft->onTick("countdown", [this](platform::Timer&) { countdownStep(); }, keep());
    timerLeft->start();
    // The first step runs at once so that the time shows without a second's wait. It must follow
    // start, because a bonus already due makes it stop the countdown and clear timerLeft.
    countdownStep();
}

void reelMachine::countdownStep()
{
    if (!noCreditsPopUpPage) {
        stopCountdown();
        return;
    }
    auto& page = *noCreditsPopUpPage;
    auto last = prntMain->playerProfile().get("lastPlayed");
    const int64_t nowMs = rt_.calendar().now().epochMs;
    // The stored date is read as the moment the bonus falls due. Without one the bonus is due now,
    // and the pop-up opens with Collect.
    const int64_t dueMs = last.absent() ? nowMs : last.asDate().epochMs;
    const double s = static_cast<double>(dueMs - nowMs) / 1000.0;
    if (s > 0.0) {
        // Part seconds are cut off: 125.8 seconds left become 125 and show as "02 : 05".
        auto whole = static_cast<int64_t>(std::floor(s));
        setTextOf(page, "bonusTimeLeft", twoDigits(whole / 60) + " : " + twoDigits(whole % 60));
        showButton(page, "collectBtn", false);
        showButton(page, "okBtn", true);
        return;
    }
    setTextOf(page, "bonusTimeLeft", "00 : 00");
    stopCountdown();
    showButton(page, "collectBtn", true);
    showButton(page, "okBtn", false);
}

void reelMachine::stopCountdown()
{
    // Without a timer this does nothing, so it can be called both by the last step and again when
    // the pop-up closes.
    if (!timerLeft) return;
    timerLeft->reset();
    timerLeft->removeTick("countdown");
    timerLeft = nullptr;
}

void reelMachine::closenoCreditsPopUp(const std::string& buttonName)
{
    if (!noCreditsPopUpPage) return;
    stopCountdown();
    if (buttonName == "collectBtn") {
        // Collect is offered only while the bonus is due.
        auto* collect = noCreditsPopUpPage->findChild("collectBtn");
        if (collect && !collect->visible()) return;
        dropPopUp(noCreditsPopUpPage);
        creditReward(kHourlyBonus);
        prntMain->setTimeLeftForBonus();
        return;
    }
    dropPopUp(noCreditsPopUpPage);
}

// ---------------------------------------------------------- level-boost offer

void reelMachine::openLevelBoost()
{
    if (!def_.levelBoostOffer) return;
    auto page = layPopUp(lvl2x, "level2xPopUp");
    if (!page) return;
    if (auto* watch = page->findChild("levelWatch")) {
        watch->onTap("showVideo", [this](platform::Event&) { showVideo("levelWatch"); });
    }
    if (auto* ok = page->findChild("okBtn")) {
        ok->onTap("closeLevelBoost", [this](platform::Event&) { closeLevelBoost(); });
    }
}

void reelMachine::closeLevelBoost() { dropPopUp(lvl2x); }

// ------------------------------------------------------------ tournament prize

void reelMachine::updateTournyPrize()
{
    // A pool of 1 or less counts as no prize, the same limit as in promisedCredits and
    // collectTournyPrize.
    if (left_ || poolPrize <= 1) return;
    if (!tournyWonPage) {
        if (!layPopUp(tournyWonPage, "tournyWon")) return;
        if (auto* collect = tournyWonPage->findChild("collectBtn")) {
            collect->onTap("collectTournyPrize", [this](platform::Event&) { collectTournyPrize(); });
        }
    }
    // A prize added by the panel while the pop-up is open shows in it and is paid with it.
    setTextOf(*tournyWonPage, "wonCredit", std::to_string(poolPrize));
    setTextOf(*tournyWonPage, "wonRank", std::to_string(finalRank));
    recordPendingWin(winMoney);
}

void reelMachine::collectTournyPrize()
{
    if (!tournyWonPage) return;
    const int64_t prize = poolPrize > 1 ? poolPrize : 0;
    // The prize is copied and the pool emptied before anything is credited, so it cannot be
    // promised or collected twice.
    poolPrize = 0;
    dropPopUp(tournyWonPage);
    creditReward(prize);
}

// ------------------------------------------------------------- video buttons

void reelMachine::showVideo(const std::string& buttonName)
{
    if (!prntMain || left_) return;
    auto level = static_cast<int64_t>(prntMain->playerProfile().get("levelNumber").asNumber());
    auto ask = [this](int64_t before, int64_t after) {
        rewardArrived_ = false;
        prntMain->displayIncentivizedAd(before, after, this);
        return rewardArrived_ || prntMain->rewardedVideoPending();
    };
    // A pop-up closes for its video only when one plays; with none it stays.
    if (buttonName == "videoBtn") {
        ask(0, kDoubleWinCode);
    } else if (buttonName == "levelWatch") {
        if (ask(0, kLevelBoostCode)) dropPopUp(lvl2x);
    } else if (buttonName == "noCreditWatch") {
        if (!ask(0, kNoCreditVideo)) return;
        stopCountdown();
        dropPopUp(noCreditsPopUpPage);
    } else if (buttonName == "levelWatchBtn") {
        if (!levelUpMsgPage) return;
        // The reward OK pays (100 a level) is paid now, whatever the video does;
        // the video asks only for the rest of its 200 a level. A network that
        // never reports back, or a newer request, takes nothing promised.
        closeLevelUpMsg();
        ask(0, level * 100);
    }
}

// ---------------------------------------------------------------- panel slide

void reelMachine::expandOrRetract()
{
    auto panel = findShared("fakeTournyPage");
    if (!panel) return;
    const bool retract = tournyState == "expanded";
    tournyState = retract ? "retracted" : "expanded";
    // Slid in, the panel shows only its tab (at its own x 0 and right of it):
    // nothing of its body stays at the screen's left edge. It shows whole as
    // soon as it moves out again.
    auto* box = dynamic_cast<platform::Container*>(panel.get());
    if (box && !retract) box->setClipRect(std::nullopt);
    // A tap during a move turns the panel round from where it is.
    auto& move = tweenTo(panel, 1.0, platform::TweenProps{}.setX(retract ? 50.0 : 210.0), platform::Ease::BackIn, true);
    if (box && retract) {
        std::weak_ptr<platform::DisplayObject> weak = panel;
        move.onComplete([this, weak] {
            auto p = weak.lock();
            auto* c = dynamic_cast<platform::Container*>(p.get());
            if (c && tournyState == "retracted") c->setClipRect(platform::Rect{0.0, -10000.0, 10000.0, 20000.0});
        }, shared_from_this());
    }
}

} // namespace engine
