// reelMachine: the bet ladder, diamonds and levels (the level-up pop-up is in
// reelMachine_popups.cpp).
#include "engine/reelMachine.hpp"


#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

using platform::StoreValue;
using platform::TweenProps;

namespace {
// Rungs count from 1, so rung 1 is 50, rung 11 is kTopBet and rung 14 is kTopHighBet. changeTheBet
// has 11 and 14 written in, so a bet inserted into the ladder shifts them, and diamondsFor would
// need a case for it.
constexpr std::array<int64_t, 14> kLadder{50,     100,     500,     1000,      5000,      10000,   25000,
                                          50000,  100000,  250000,  500000,    1000000,   5000000, 10000000};
constexpr int64_t kTopBet = 500000;       // the highest bet outside high-roller mode
constexpr int64_t kTopHighBet = 10000000; // in high-roller mode
constexpr unsigned kLevelUpFlash = 0xFFFFFF;
constexpr unsigned kLevelBlink = 0x0FFFFF;

// Diamonds one spin earns by its bet.
int64_t diamondsFor(int64_t bet)
{
    // The match is exact, not by range, and the ladder bets from 500000 up share the default.
    switch (bet) {
    case 50: return 1;
    case 100: return 2;
    case 500: return 3;
    case 1000: return 4;
    case 5000: return 5;
    case 10000: return 6;
    case 25000: return 7;
    case 50000: return 8;
    case 100000: return 9;
    case 250000: return 11;
    default: return 12;
    }
}
} // namespace

// ------------------------------------------------------------------ the bet

int64_t reelMachine::setBet(int rung) const
{
    // Nothing is stored here: the caller puts the result into betMoney. On a three-coin machine
    // the rung is itself the bet; on the ladder, rung 4 reads index 3 and gives 1000. A rung out
    // of range gives 1 in both cases.
    if (def_.betControl == BetControl::ThreeCoin) return rung >= 1 && rung <= 3 ? rung : 1;
    if (rung < 1 || rung > static_cast<int>(kLadder.size())) return 1;
    return kLadder[static_cast<size_t>(rung - 1)];
}

// betMoneyValue holds the rung and betMoney the amount it stands for; each branch that moves the
// rung must refresh the amount through setBet, or the two drift apart.
void reelMachine::changeTheBet(const std::string& buttonName)
{
    if (def_.betControl == BetControl::ThreeCoin) {
        // Bets of 1 to 3: Bet Plus cycles, capped by the credits; Bet Max takes
        // the highest bet the credits cover; Bet Minus only shows the bet again.
        const int64_t balance = prntMain ? prntMain->balanceMoney() : 0;
        if (buttonName == "betPlus") {
            if (betMoney < 3) {
                int rung = betMoneyValue + 1;
                // With 2 credits and a bet of 2, the rung goes to 3, costs more than the balance
                // and steps back to 2. The wrap from 3 to 1 skips this check.
                if (setBet(rung) > balance) --rung;
                betMoneyValue = rung;
            } else {
                betMoneyValue = 1;
            }
            betMoney = setBet(betMoneyValue);
        } else if (buttonName == "betMax_btn") {
            for (int r = 3; r >= 1; --r) {
                if (balance >= r) {
                    betMoneyValue = r;
                    break;
                }
            }
            betMoney = setBet(betMoneyValue);
        }
        if (betText_) betText_->setText(std::to_string(betMoney));
        return;
    }
    int rung = betMoneyValue;
    const bool high = prntMain && prntMain->highMode();
    if (buttonName == "betPlus") {
        // Here the mode's top bet is the limit, not the balance: at 500000 the rung stays put
        // unless high-roller mode is on.
        if (betMoney < (high ? kTopHighBet : kTopBet)) ++rung;
    } else if (buttonName == "betMinus") {
        if (betMoney > 50) --rung;
    } else if (buttonName == "betMax_btn" && prntMain) {
        int64_t balance = prntMain->balanceMoney();
        if (balance <= 0) {
            rung = 1;
        } else if (balance >= 50) {
            int top = high ? 14 : 11;
            rung = 1;
            // Going down from the top finds the highest bet covered: 30000 credits fail at 50000
            // and stop at rung 7, which is 25000.
            for (int r = top; r >= 1; --r) {
                if (balance >= setBet(r)) {
                    rung = r;
                    break;
                }
            }
        }
    }
    if (rung != betMoneyValue) {
        betMoneyValue = rung;
        betMoney = setBet(rung);
    }
    if (betText_) betText_->setText(std::to_string(betMoney));
}

// ------------------------------------------------------- diamonds and levels

void reelMachine::updateDiamond()
{
    auto& profile = prntMain->playerProfile();
    double diamond = profile.get("diamond").asNumber();
    diamond += static_cast<double>(diamondsFor(betMoney) * levelMultiplier);
    // The new total must be in the profile before updateLevel runs, because that method reads it
    // from there again.
    profile.set("diamond", StoreValue::number(diamond));
    profile.flush();
    updateLevel(true);
    // A level reward is the player's from the level-up on.
    if (shouldOpenLevelUpPage) recordPendingWin(winMoney);
}

void reelMachine::updateLevel(bool animate)
{
    auto& profile = prntMain->playerProfile();
    double diamond = profile.get("diamond").asNumber();
    auto level = static_cast<int64_t>(profile.get("levelNumber").asNumber());
    // One call raises the level by at most one. Surplus diamonds carry over: with 100 required,
    // 130 leave 30. If the rest already meets the next requirement, the bar shows full and the
    // next call raises the level again.
    bool levelUp = diamond >= static_cast<double>(diamondRequired);
    if (levelUp) {
        diamond -= static_cast<double>(diamondRequired);
        ++level;
        shouldOpenLevelUpPage = true;
        profile.set("diamond", StoreValue::number(diamond));
        profile.set("levelNumber", StoreValue::number(static_cast<double>(level)));
        profile.flush();
    }
    // The bar shows the progress toward the level now reached (after a level-up, the new requirement).
    const double fill = std::clamp(diamond / static_cast<double>(levelRequirement(level)), 0.0, 1.0);
    // The level and the fill are captured by value, since after a level-up these two helpers run
    // only when the blinking has ended.
    auto showLevel = [this, level] {
        if (levelNumberDisplay_) levelNumberDisplay_->setText("LEVEL " + std::to_string(level));
    };
    auto moveBar = [this, animate, fill] {
        if (!levelMask_) return;
        if (animate) {
            tweenTo(levelMask_, 3.0, TweenProps{}.setScaleX(fill), platform::Ease::StrongOut, true);
        } else {
            levelMask_->setScaleX(fill);
        }
    };

    if (levelUp && levelBar_) {
        // The bar fills, flashes white, blinks, then starts the new level.
        if (levelMask_) {
            // A bar move from an earlier spin may still be running and would pull the mask away
            // from full.
            rt_.tweens().killTweensOf(levelMask_.get());
            levelMask_->setScaleX(1.0);
        }
        tweenTo(levelBar_, 1.0, TweenProps{}.setTint(kLevelUpFlash), platform::Ease::Linear, true);
        // The delays chain the steps: the flash takes the first second, the tint clears from 1.0
        // to 1.1, and the blinking starts at 1.1. Changing one duration means moving the delays
        // after it.
        tweenTo(levelBar_, 0.1, TweenProps{}.removeTint()).delay(1.0);
        tweenTo(levelBar_, 0.3, TweenProps{}.setTint(kLevelBlink))
            .delay(1.1)
            .repeat(7)
            .yoyo(true)
            .onComplete(
                [this, showLevel, moveBar] {
                    tweenTo(levelBar_, 0.1, TweenProps{}.removeTint());
                    showLevel();
                    moveBar();
                },
                keep());
    } else {
        showLevel();
        moveBar();
        if (animate && levelBar_) {
            tweenTo(levelBar_, 1.0, TweenProps{}.setTint(kLevelBlink), platform::Ease::Linear, true)
                .onComplete([this] { tweenTo(levelBar_, 0.1, TweenProps{}.removeTint()); }, keep());
        }
    }
    // This comes last because the test above needs the requirement of the level being left.
    diamondRequired = levelRequirement(level);
}

} // namespace engine
