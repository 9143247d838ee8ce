// The hourly bonus in the lobby: countdown, collect, coin flight, the shell's
// own count-up with its win sound loop, and the reminder notification.
#include "shell/Main.hpp"

#include "shell/draw_consumers.hpp"
#include "shell/lobby.hpp"
#include "shell/number_text.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/clock.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace shell {

using platform::StoreValue;

namespace {
constexpr int64_t kHourlyBonus = 500;
constexpr int64_t kHourMs = 3600LL * 1000;
constexpr int64_t kDayMs = 24 * kHourMs;
constexpr double kBonusRestY = 754.75;

// The shell's count-up steps: (amount left below, step).
constexpr std::array<std::pair<int64_t, int64_t>, 11> kShellSteps{{
    {100, 50},
    {500, 100},
    {1000, 250},
    {2500, 500},
    {5000, 1000},
    {10000, 2500},
    {50000, 5000},
    {100000, 10000},
    {1000000, 50000},
    {10000000, 100000},
    {100000000, 5000000},
}};

// Pads to at least two digits but never cuts, so 7 gives "07" and 120 gives "120". The cast makes
// the argument match %lld whatever type int64_t is on the platform.
std::string twoDigits(int64_t n)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}
} // namespace

// Returns the step of the first row whose bound lies above the amount, so the count slows as it
// nears its end. A bonus of 500 is not below 500 and takes 250 from the next row, then 100, 100
// and 50, which makes four frames. Amounts of 100000000 or more use the final return.
int64_t Main::shellCountStep(int64_t amountLeft)
{
    for (auto [below, step] : kShellSteps) {
        if (amountLeft < below) return step;
    }
    return 10000000;
}

// Frame 2 of the bonus clip is the collectable state and frame 1 the countdown. A profile without
// "lastPlayed" has never collected, so its bonus is ready at once; otherwise the stored date
// decides.
void Main::checkHourlyBonus()
{
    if (!lobbyPage) return;
    auto* bonus = lobbyPage->find<platform::Clip>("hourlyBonusMc");
    if (!bonus) return;
    if (playerProfile.get("lastPlayed").absent()) {
        bonus->gotoAndStop(2);
        bonus->setVisible(true);
        if (auto* collect = bonus->findChild("collectBtn")) {
            collect->onTap("collectHourlyBonus", [this](platform::Event&) { collectHourlyBonus(); });
        }
        bounceHourlyBonusMc();
        return;
    }
    calculateTimeLeft();
}

// Hides the clip until a tick has worked out which state to show. The handler looks up the lobby
// and its clip on each tick instead of capturing them, because the lobby can be rebuilt while the
// timer lives on in the shell.
void Main::calculateTimeLeft()
{
    if (lobbyPage) {
        if (auto* bonus = lobbyPage->findChild("hourlyBonusMc")) bonus->setVisible(false);
    }
    targetDate = playerProfile.get("lastPlayed").asDate();
    // One countdown at a time: a running one simply counts towards the new target.
    timerLeft->onTick("countdown", [this](platform::Timer&) {
        if (!lobbyPage) return;
        auto* bonus = lobbyPage->find<platform::Clip>("hourlyBonusMc");
        if (!bonus) return;
        // The wait is measured against the calendar and a stored date, so time spent with the game
        // closed counts too.
        double secondsLeft = static_cast<double>(targetDate.epochMs - rt_.calendar().now().epochMs) / 1000.0;
        if (secondsLeft > 0.0) {
            bonus->gotoAndStop(1);
            bonus->setVisible(true);
            auto whole = static_cast<int64_t>(std::floor(secondsLeft));
            if (auto* text = bonus->find<platform::TextField>("bonusTimeLeft")) {
                text->setText(twoDigits(whole / 60) + " : " + twoDigits(whole % 60));
            }
            return;
        }
        timerLeft->reset();
        rt_.log().debug("Time limit reached!");
        bonus->gotoAndStop(2);
        if (auto* collect = bonus->findChild("collectBtn")) {
            collect->onTap("collectHourlyBonus", [this](platform::Event&) { collectHourlyBonus(); });
        }
        bonus->setVisible(true);
        bounceHourlyBonusMc();
    });
    timerLeft->start();
}

// One up-and-down cycle that restarts itself on completion. Collecting moves the clip to frame 1,
// which makes the next call return here and ends the bounce.
void Main::bounceHourlyBonusMc()
{
    if (!lobbyPage) return;
    auto bonus = std::dynamic_pointer_cast<platform::Clip>(lobbyPage->findShared("hourlyBonusMc"));
    // The bounce belongs to the lobby on the screen; a removed lobby's clip rests.
    if (!bonus || bonus->currentFrame() != 2 || !bonus->onStage()) return;
    rt_.tweens().to(bonus, 0.5, platform::TweenProps{}.setScale(1.1), platform::Ease::BackOut);
    rt_.tweens()
        .to(bonus, 0.5, platform::TweenProps{}.setScale(1.0), platform::Ease::BounceOut)
        .delay(1.0)
        .onComplete([this, weak = std::weak_ptr<platform::Clip>(bonus)] {
            // The weak pointer keeps this callback from holding the clip alive, and the contains
            // check stops the cycle once another lobby has replaced the clip's own.
            auto b = weak.lock();
            if (b && lobbyPage && lobbyPage->contains(b.get())) bounceHourlyBonusMc();
        });
}

// The frame check lets a ready bonus pay once: the first tap sets frame 1, so a second tap returns
// early.
void Main::collectHourlyBonus()
{
    if (!lobbyPage) return;
    auto* bonus = lobbyPage->find<platform::Clip>("hourlyBonusMc");
    if (!bonus || bonus->currentFrame() != 2) return;
    bonus->setY(kBonusRestY);
    // Added rather than assigned, because an earlier bonus may still be counting; the running
    // count then simply lasts longer.
    bonusAmountWon += kHourlyBonus;
    bonus->gotoAndStop(1);
    bonus->setVisible(false);
    createCoinAnimation(bonus->x(), bonus->y());
    // This must come before calculateTimeLeft, which reads back the "lastPlayed" stored here.
    setTimeLeftForBonus();
    calculateTimeLeft();
    // A player who has never touched the setting counts as having notifications on.
    auto note = playerProfile.get("notificationStatus");
    if (note.absent() || note.asText() == "on") scheduleHoulyNotification();
}

// "lastPlayed" holds the moment the next bonus is due, not the moment of the last collect.
// Clearing the seconds shortens the wait by up to a minute: a collect at 14:20:35 is due again at
// 15:20:00.
void Main::setTimeLeftForBonus()
{
    auto& cal = rt_.calendar();
    platform::DateTime now = cal.now();
    auto fields = cal.toLocal({now.epochMs + kHourMs});
    fields.second = 0;
    fields.millisecond = 0;
    targetDate = cal.fromLocal(fields);
    playerProfile.set("lastPlayed", StoreValue::date(targetDate));
    playerProfile.flush();
}

void Main::createCoinAnimation(double x, double y)
{
    if (coinOnStage) return; // the running flight counts what was added
    auto coin = rt_.assets().create("coin");
    auto* credits = lobbyPage ? lobbyPage->findChild("totalCredits") : nullptr;
    // Without the coin art or a credits field to fly to, the count-up starts at once, so the bonus
    // is still paid.
    if (!coin || !credits) {
        coinAnimationFinished();
        return;
    }
    coinOnStage = coin;
    coin->setName("coinOnStage");
    coin->setPosition(x, y);
    addChild(coin);
    platform::TweenProps to;
    to.setX(credits->x() + 100).setY(credits->y()).setScale(0.2);
    rt_.tweens().to(coin, 1.0, to, platform::Ease::BackIn).onComplete([this, coin] {
        // If finishShellCountUp has already removed this coin, the late completion no longer
        // matches and does not start a second count.
        if (coinOnStage == coin) coinAnimationFinished();
    });
}

void Main::coinAnimationFinished()
{
    if (coinOnStage) removeChild(coinOnStage.get());
    coinOnStage = nullptr;
    // A count still running keeps its sound; a second loop would leave the first channel without
    // an owner to stop it.
    if (!winSoundChannel) playWinLoop();
    rt_.addEnterFrame(shared_from_this(), "onEnterFrame", [this] { onEnterFrame(); });
}

void Main::playWinLoop()
{
    double r = rt_.random().next(draws::kLobby) * 10.0;
    winSoundChannel = rt_.audio().play(r > 5 ? "winSound2" : "winSound1");
    if (winSoundChannel) {
        winSoundChannel->onComplete([this] { loopWin(); });
    }
}

void Main::onEnterFrame()
{
    if (bonusAmountWon >= 1) {
        // The cap keeps the last step from paying more than is left.
        int64_t step = std::min(shellCountStep(bonusAmountWon), bonusAmountWon);
        // Every credit of the run goes through the live balance, which the
        // profile then mirrors: a machine paying off screen and this count-up
        // never overwrite each other.
        balanceMoney = addCredits(balanceMoney, step);
        bonusAmountWon -= step;
        // With a balance of 15000, 2000 in flight and a bonus of 500, the first frame makes the
        // balance 15250 and the stored score 17250.
        playerProfile.set("score", StoreValue::whole(addCredits(balanceMoney, machineCreditsInFlight)));
        if (lobbyPage) {
            if (auto* credits = lobbyPage->find<platform::TextField>("totalCredits")) setText(*credits, balanceMoney);
        }
        playerProfile.flush();
        return;
    }
    rt_.removeEnterFrame(this, "onEnterFrame");
    stopWinSound();
}

// Runs when a win sound ends and draws the next one afresh. An empty channel means the count is
// over, so nothing restarts.
void Main::loopWin()
{
    if (!winSoundChannel) return;
    playWinLoop();
}

void Main::stopWinSound()
{
    if (!winSoundChannel) return;
    winSoundChannel->stop();
    winSoundChannel = nullptr;
    double r = rt_.random().next(draws::kLobby) * 10.0;
    rt_.audio().play(r > 5 ? "winStop2" : "winStop1");
}

// Called before a machine is built, so that the machine starts from the full balance. It pays the
// remainder in one sum and leaves neither coin, frame handler nor win sound behind.
void Main::finishShellCountUp()
{
    if (!coinOnStage && !rt_.hasEnterFrame(this, "onEnterFrame") && bonusAmountWon < 1) return;
    if (coinOnStage) {
        removeChild(coinOnStage.get());
        coinOnStage = nullptr;
    }
    if (bonusAmountWon > 0) {
        balanceMoney = addCredits(balanceMoney, bonusAmountWon);
        bonusAmountWon = 0;
        playerProfile.set("score", StoreValue::whole(addCredits(balanceMoney, machineCreditsInFlight)));
        playerProfile.flush();
    }
    rt_.removeEnterFrame(this, "onEnterFrame");
    stopWinSound();
}

void Main::scheduleHoulyNotification()
{
    if (!notificationsAvailable_) return;
    platform::LocalNotification n;
    n.id = DAILY_NOTIFICATION_ID;
    n.title = "Quenmara";
    n.body = "Hourly Bonus ready! Collect Now";
    n.actionLabel = "Play Now";
    n.payloadJson = "{\"coins\":2}";
    // The first reminder comes an hour after the collect, then one every 24 hours. As the seconds
    // are kept here, it arrives at or just after the time the bonus falls due.
    n.firstAt = {rt_.calendar().now().epochMs + kHourMs};
    n.repeatMs = kDayMs;
    rt_.notifications().schedule(n);
}

// Either reminder cancels both ids, which ends the daily repeat until the next collect schedules
// it again.
void Main::onNotification(const platform::LocalNotification&)
{
    if (!notificationsAvailable_) return;
    rt_.notifications().cancel(DAILY_NOTIFICATION_ID);
    rt_.notifications().cancel(HOURLY_NOTIFICATION_ID);
}

} // namespace shell
