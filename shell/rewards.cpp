// Rewarded videos as the shell sees them: remembering the machine that asked,
// reading the amount a video hands back (credits or a reward code), the two
// timed periods a code starts (double wins for 60 s, doubled level progress
// for 180 s) with what they show on the machine, the toasts (no video, a
// failed save), and high-roller mode with its tickets.
#include "shell/Main.hpp"

#include "shell/lobby.hpp"
#include "shell/number_text.hpp"

#include "ads/adManager.hpp"

#include "platform/assets.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"
#include "platform/timer.hpp"

#include <cmath>

namespace shell {

using platform::StoreValue;

namespace {
constexpr double kToastMs = 2500;
// Buttons and badges are put away by moving them to this x instead of hiding them; kVideoBtnX is
// where videoBtn returns to.
constexpr double kOffScreenX = 1000.0;
constexpr double kVideoBtnX = 13.95;

// Accepts null, so the result of a child lookup can be passed straight in and a machine without
// that child is skipped.
void setShown(platform::DisplayObject* o, bool on)
{
    if (o) o->setVisible(on);
}

// A missing, non-numeric, non-finite or negative count reads as 0, so callers can compare and
// subtract without checking the kind of value first.
int64_t storedTickets(const platform::KeyValueStore& profile)
{
    auto t = profile.get("totalTicket");
    if (!t.isNumber() || !std::isfinite(t.asNumber()) || t.asNumber() < 0) return 0;
    return static_cast<int64_t>(std::floor(t.asNumber()));
}
} // namespace

// The pointer is borrowed: the lock taken here ends with the call. Use it at once and ask again on
// the next tick or reply instead of keeping it.
machineSurface* Main::liveRewardMachine() const
{
    auto m = lastMachinePlayed.lock();
    // A machine that has left the screen is gone for rewards, even if something
    // still keeps it alive.
    return m && m->onStage() ? m.get() : nullptr;
}

// Remembers the asking machine weakly, so waiting for a video does not keep it alive. The machine
// must already be owned by a shared_ptr. A null machine clears the memory, and a reward in credits
// then goes through creditWithoutMachine.
void Main::displayIncentivizedAd(int64_t beforeView, int64_t afterView, machineSurface* machine)
{
    if (machine != nullptr) {
        lastMachinePlayed = std::static_pointer_cast<machineSurface>(machine->shared_from_this());
    } else {
        lastMachinePlayed.reset();
    }
    if (adSelector) adSelector->showVideo(beforeView, afterView, machine);
}

// The reward codes are compared before the amount is treated as credits, so a code is never paid
// out as money. Zero or a negative amount that is no code changes nothing.
void Main::onVideoAdFinished(int64_t amount)
{
    if (amount == DOUBLE_WIN_CODE) {
        startDoubleWin();
    } else if (amount == LEVEL_BOOST_CODE) {
        startLevelBoost();
    } else if (amount == TICKET_CODE) {
        addTicket();
    } else if (amount > 0) {
        if (auto* m = liveRewardMachine()) {
            // The machine adds it to anything it is still counting.
            m->winMoney = amount;
            // Called after winMoney is set, because the count-up it leads to adds that amount.
            m->addOnEnterFrame();
        } else {
            creditWithoutMachine(amount);
        }
    }
}

// The stored score also covers the credits in flight, while the balance and the lobby text do not.
// With a balance of 15,000, 200 in flight and a reward of 1,000, the balance becomes 16,000, the
// profile gets 16,200 and the lobby shows 16,000. Both sums stop at the 64-bit limit instead of
// wrapping.
void Main::creditWithoutMachine(int64_t amount)
{
    balanceMoney = addCredits(balanceMoney, amount);
    playerProfile.set("score", StoreValue::whole(addCredits(balanceMoney, machineCreditsInFlight)));
    playerProfile.flush();
    if (lobbyPage && lobbyPage->onStage()) {
        if (auto* credits = lobbyPage->find<platform::TextField>("totalCredits")) setText(*credits, balanceMoney);
    }
}

// Counts up from the stored value, not from the text on screen, and saves before the lobby text
// changes. The text is updated even while the lobby is off the stage.
void Main::addTicket()
{
    const int64_t tickets = storedTickets(playerProfile) + 1;
    playerProfile.set("totalTicket", StoreValue::whole(tickets));
    playerProfile.flush();
    if (lobbyPage) {
        if (auto* text = lobbyPage->find<platform::TextField>("totalTicket")) text->setText(std::to_string(tickets));
    }
}

// --- the double-win period ------------------------------------------------------

void Main::startDoubleWin()
{
    // A second code during a running period sets the time back to the full length; the remaining
    // seconds are not added.
    doubleTimerActive = true;
    doubleTimeLeft = kDoubleWinSeconds;
    if (auto* m = liveRewardMachine()) {
        setShown(m->findChild("timerDisp"), true);
        // Machines come in two layouts: one has a cover to show over the button, the other has its
        // own time text, which is moved into view. endDoubleWin makes the same choice in reverse,
        // so change the two together.
        if (auto* cover = m->childByName("watchDisableBtn")) {
            cover->setVisible(true);
        } else if (auto* text = m->childByName("doubleTimeLeftText")) {
            text->setPosition(14, 661);
        }
        setShown(m->findChild("light4"), false);
        if (auto* video = m->findChild("videoBtn")) video->setX(kOffScreenX);
    }
    // Created on first use and kept for later periods. The tick count sets no end here;
    // endDoubleWin stops the timer.
    if (!doubleCountTimer) doubleCountTimer = rt_.createTimer(1000, 0);
    // The tick handler holds a plain this, so it first checks through the weak pointer that the
    // object still exists.
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    doubleCountTimer->onTick("startCountDown", [this, self](platform::Timer&) {
        if (self.lock()) startCountDown();
    });
    doubleCountTimer->start();
}

// Runs once a second. From 60, the first tick shows "59 Sec" and the sixtieth shows "0 Sec" and
// then ends the period.
void Main::startCountDown()
{
    --doubleTimeLeft;
    doubleTimerActive = true;
    // Each tick drives the machine remembered now; one that has gone is skipped
    // but the period still runs out.
    auto* m = liveRewardMachine();
    if (m) {
        if (auto* text = m->find<platform::TextField>("timerDisp.doubleTimeLeftText")) {
            text->setText(std::to_string(doubleTimeLeft) + " Sec");
        }
    }
    if (doubleTimeLeft > 0) return;
    endDoubleWin(m);
}

// Undoes on the machine what startDoubleWin did. With a null machine just the flag and the timer
// are dealt with, so the period also ends when no machine is on the stage.
void Main::endDoubleWin(machineSurface* m)
{
    if (m) {
        setShown(m->findChild("timerDisp"), false);
        if (auto* cover = m->childByName("watchDisableBtn")) {
            cover->setVisible(false);
        } else if (auto* text = m->childByName("doubleTimeLeftText")) {
            text->setX(kOffScreenX);
        }
        if (auto* video = m->findChild("videoBtn")) video->setX(kVideoBtnX);
        setShown(m->findChild("light4"), true);
    }
    doubleTimerActive = false;
    if (doubleCountTimer) doubleCountTimer->stop();
}

// --- the level boost ---------------------------------------------------------------

void Main::startLevelBoost()
{
    // As with the double win, a new code restarts the full time instead of extending it.
    twoXTimeLeft = kLevelBoostSeconds;
    if (auto* m = liveRewardMachine()) {
        if (auto* badge = m->findChild("twoXMc")) badge->setPosition(124, 14);
        m->levelMultiplier = 2;
    }
    if (!level2xTimer) level2xTimer = rt_.createTimer(1000, 0);
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    level2xTimer->onTick("start2xCountDown", [this, self](platform::Timer&) {
        if (self.lock()) start2xCountDown();
    });
    level2xTimer->start();
}

// Counts down from 180; the tick that reaches 0 puts the badge away, sets the multiplier back to 1
// and offers the boost again. The multiplier is reset before openLevelBoost, so the machine makes
// the new offer with normal progress in force.
void Main::start2xCountDown()
{
    --twoXTimeLeft;
    auto* m = liveRewardMachine();
    if (m) {
        if (auto* badge = m->findChild("twoXMc")) badge->setPosition(123.5, 14);
    }
    if (twoXTimeLeft > 0) return;
    if (m) {
        if (auto* badge = m->findChild("twoXMc")) badge->setX(kOffScreenX);
        m->levelMultiplier = 1;
        m->openLevelBoost();
    }
    if (level2xTimer) level2xTimer->stop();
}

// Stops the boost early, without the closing steps of start2xCountDown: no new offer is made.
void Main::remove2xTimer()
{
    // The leaving machine's multiplier and badge are left as they are.
    if (level2xTimer) level2xTimer->stop();
    twoXTimeLeft = 0;
}

// --- the toast ----------------------------------------------------------------------

void Main::showToast() { presentToast(rt_.assets().create("noVideoToast")); }

// Puts the three lines into the fields line1, line2 and line3. The number goes up even when a
// field is missing, so the remaining lines still land in their own fields. Each is shrunk to fit
// its box.
void Main::showSaveFailure()
{
    auto toast = rt_.assets().create("saveFailureToast");
    if (!toast) return;
    int n = 0;
    for (const char* line : PlayerProfile::kSaveFailureLines) {
        if (auto* field = toast->find<platform::TextField>("line" + std::to_string(++n))) {
            field->setText(line);
            fitText(*field);
        }
    }
    presentToast(toast);
}

// Shared by both toasts; a null toast, from an asset that could not be created, shows nothing. The
// timer fires once after 2.5 seconds and holds the toast weakly, so a toast that is already gone
// is simply skipped.
void Main::presentToast(const std::shared_ptr<platform::Clip>& toast)
{
    if (!toast) return;
    toast->setPosition(240, 330);
    addChild(toast);
    // Each toast has its own timer.
    auto timer = rt_.createTimer(kToastMs, 1);
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    std::weak_ptr<platform::Clip> weakToast = toast;
    timer->onTick("removeToast", [this, self, weakToast](platform::Timer&) {
        auto t = weakToast.lock();
        if (self.lock() && t) removeChild(t.get());
    });
    timer->start();
}

// --- high-roller mode -----------------------------------------------------------------

namespace {
// Wires a pop-up's button to a handler that runs only while that very pop-up
// is the open one, so a stale or second tap does nothing.
template <class F>
void wirePopUp(platform::Clip& popUp, const char* button, const std::shared_ptr<platform::Clip>& held, F&& handler)
{
    auto* b = popUp.findChild(button);
    if (!b) return;
    // The button belongs to the pop-up, so a strong pointer in its handler would form a cycle and
    // keep the pop-up alive for good. The lock inside the handler keeps it alive until the tap is
    // dealt with, even when the handler drops the member that held it.
    std::weak_ptr<platform::Clip> weak = held;
    b->onTap(button, [weak, handler](platform::Event&) {
        auto p = weak.lock();
        if (p && p->onStage()) handler(p);
    });
}
} // namespace

void Main::enterHighMode()
{
    if (highPopUp && highPopUp->onStage()) return; // one offer at a time
    highPopUp = rt_.assets().create("highPop");
    if (!highPopUp) return;
    addChild(highPopUp);
    wirePopUp(*highPopUp, "enterBtn", highPopUp, [this](const std::shared_ptr<platform::Clip>& p) {
        if (p == highPopUp) enterHighNow();
    });
    wirePopUp(*highPopUp, "noThanks", highPopUp, [this](const std::shared_ptr<platform::Clip>& p) {
        if (p == highPopUp) closeHigh();
    });
    // With no ticket stored nothing is loaded; the matching showInterAds comes at the end of
    // enterHighNow.
    if (storedTickets(playerProfile) >= 1) loadInterAds();
}

// Clearing the member matters as much as removing the clip: the tap handlers compare against it,
// so a closed offer no longer matches.
void Main::closeHigh()
{
    if (highPopUp) removeChild(highPopUp.get());
    highPopUp = nullptr;
}

// Entry costs two tickets. With 0 or 1 the player gets the offer to watch a video for a ticket and
// the mode stays as it was; with 5, the profile and the lobby text go to 3 and the mode starts.
void Main::enterHighNow()
{
    closeHigh();
    // Read again here, not carried over from when the offer opened, so the price is taken from the
    // current count.
    const int64_t tickets = storedTickets(playerProfile);
    if (tickets < 2) {
        if (noTicketPopUp && noTicketPopUp->onStage()) return;
        noTicketPopUp = rt_.assets().create("noTicketPop");
        if (!noTicketPopUp) return;
        addChild(noTicketPopUp);
        wirePopUp(*noTicketPopUp, "rollerWatch", noTicketPopUp, [this](const std::shared_ptr<platform::Clip>& p) {
            if (p == noTicketPopUp) ticketWatch();
        });
        wirePopUp(*noTicketPopUp, "noThanks", noTicketPopUp, [this](const std::shared_ptr<platform::Clip>& p) {
            if (p == noTicketPopUp) closeNoTicket();
        });
        return;
    }
    if (lobbyPage) {
        setShown(lobbyPage->findChild("highButton"), false);
        if (auto* bg = lobbyPage->find<platform::Clip>("lobbyBg")) bg->gotoAndStop(2);
    }
    playerProfile.set("totalTicket", StoreValue::whole(tickets - 2));
    playerProfile.flush();
    if (lobbyPage) {
        if (auto* text = lobbyPage->find<platform::TextField>("totalTicket")) text->setText(std::to_string(tickets - 2));
    }
    highMode = true;
    // A welcome left open from an earlier entry is removed first, so two never lie on top of each
    // other.
    if (highWelcomePopUp) removeChild(highWelcomePopUp.get());
    highWelcomePopUp = rt_.assets().create("highWelcome");
    if (highWelcomePopUp) {
        addChild(highWelcomePopUp);
        wirePopUp(*highWelcomePopUp, "thanks", highWelcomePopUp, [this](const std::shared_ptr<platform::Clip>& p) {
            removeChild(p.get());
            // The tapped pop-up is removed in any case, but the member is cleared just when it
            // still points to that one, so a newer welcome is not lost.
            if (p == highWelcomePopUp) highWelcomePopUp = nullptr;
        });
    }
    showInterAds();
}

// The ticket is added when onVideoAdFinished receives this code, not here. The pop-up closes
// first, so it is gone even if no video can be shown.
void Main::ticketWatch()
{
    closeNoTicket();
    // No machine asks: the remembered one stays as it is.
    if (adSelector) adSelector->showVideo(0, TICKET_CODE, nullptr);
}

void Main::closeNoTicket()
{
    if (noTicketPopUp) removeChild(noTicketPopUp.get());
    noTicketPopUp = nullptr;
}

} // namespace shell
