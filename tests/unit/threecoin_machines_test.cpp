// The three-coin machines played headless on their own screens: bets, flat
// top prizes with doubling and multiplier, the light bulb's threshold, the
// locked fast count-up of a 1-credit win, the wild reveal, the spin-sound
// cycle, a reward coin that flies while a spin runs, the mini game's close,
// leaving mid-spin, and the forced stops over many seeded spins.
#include "engine_fixture.hpp"

#include "machines/threecoin/game13.hpp"
#include "machines/threecoin/game17.hpp"
#include "machines/threecoin/game2.hpp"
#include "machines/threecoin/game6.hpp"
#include "machines/threecoin/game7.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// Draws of a suspense spin that leaves reel 3 where it landed: three tint
// draws (no tint), the sound, and the outcome (below 40: as landed).
const std::vector<double> kSuspenseAsLanded{0.0, 0.0, 0.0, 0.0, 0.0};

// M with the stop values it stores recorded at each reel stop.
template <class M>
class Recording : public M {
public:
    using M::M;
    std::vector<double> stored;

protected:
    void reelStopped(int reel) override
    {
        stored.push_back(this->reelValue(reel));
        M::reelStopped(reel);
    }
};

template <class M>
class ThreeCoin : public enginetest::MachineTest<M> {
protected:
    std::filesystem::path assetDir() const override { return QUENMARA_ASSET_DIR; }
    void SetUp() override
    {
        enginetest::MachineTest<M>::SetUp();
        // A level of 900 diamonds (75 spins): no level-up pop-up in the way of a test's spins.
        this->host->profile.set("levelNumber", platform::StoreValue::number(18));
        this->machine->diamondRequired = 900;
    }

    // Bet Plus until the bet shows `bet` (entry 3, then 1, 2, 3).
    void betTo(int64_t bet)
    {
        for (int i = 0; i < 4 && this->machine->betMoney != bet; ++i) this->tap("betPlus");
        ASSERT_EQ(this->machine->betMoney, bet);
    }

    // Plays one spin onto `to` and returns its win as evaluated (after the
    // double-win doubling and a waiting multiplier), then ends the spin.
    int64_t winOf(std::array<double, 3> to, bool suspense, bool doubled = false, int multiplier = 0)
    {
        this->prepareFor(to);
        this->host->doubleTimer = doubled;
        if (multiplier) {
            this->machine->singleMultiplier = true;
            this->machine->singleMultiplierVal = multiplier;
        }
        this->queueSpin(to, suspense ? kSuspenseAsLanded : std::vector<double>{});
        this->tap("spin_btn");
        this->frames((suspense ? this->kFramesToSuspenseEvaluation : this->kFramesToEvaluation) - 1);
        int64_t win = this->machine->winMoney;
        this->finishSpin();
        this->host->doubleTimer = false;
        return win;
    }

    // Every stop value stored at a reel's stop (a machine that records them)
    // lies on the half grid in [0, 11).
    void checkStoredStops()
    {
        for (int spin = 0; spin < 600; ++spin) {
            this->host->spins = 1; // no mini game nor level-up in the way
            this->host->profile.set("diamond", platform::StoreValue::number(0));
            this->tap("spin_btn");
            this->finishSpin();
        }
        ASSERT_GT(this->machine->stored.size(), 1500u);
        for (double v : this->machine->stored) {
            EXPECT_TRUE(engine::onHalfGrid(v) && v >= 0.0 && v < 11.0) << this->machine->kindName() << ": " << v;
        }
    }

    bool takesTaps(const std::string& path) { return this->child(path)->takesTaps(); }
    int spinSoundsHeard(const std::string& name) { return this->plays(name); }
};

using Game2Machine = ThreeCoin<threecoin::game2>;
using Game6Machine = ThreeCoin<threecoin::game6>;
using Game7Machine = ThreeCoin<threecoin::game7>;
using Game13Machine = ThreeCoin<threecoin::game13>;
using Game17Machine = ThreeCoin<threecoin::game17>;

// ---------------------------------------------------------------- top prizes

TEST_F(Game6Machine, ThreeWildsPayFlatAtBetThreeThenDoubleAndMultiplier)
{
    betTo(1);
    EXPECT_EQ(winOf({0, 0, 0}, true), 5000);
    betTo(2);
    EXPECT_EQ(winOf({0, 0, 0}, true), 10000);
    betTo(3);
    EXPECT_EQ(winOf({0, 0, 0}, true), 30000);
    // Doubled in the double-win period, then multiplied by the waiting multiplier.
    EXPECT_EQ(winOf({0, 0, 0}, true, true, 4), 240000);
    EXPECT_FALSE(machine->singleMultiplier);
}

TEST_F(Game13Machine, ZeroFourZeroPaysFlatAtBetThree)
{
    betTo(1);
    EXPECT_EQ(winOf({0, 4, 0}, true), 3000);
    betTo(2);
    EXPECT_EQ(winOf({0, 4, 0}, true), 6000);
    betTo(3);
    EXPECT_EQ(winOf({0, 4, 0}, true), 15000);
    EXPECT_EQ(winOf({0, 4, 0}, true, true, 2), 60000);
    // Three wilds pay less than 0-4-0 at every bet.
    EXPECT_EQ(winOf({0, 0, 0}, true), 3000);
}

TEST_F(Game7Machine, ThreeZerosPayFlatAtBetsTwoAndThree)
{
    betTo(1);
    EXPECT_EQ(winOf({0, 0, 0}, true), 3000);
    betTo(2);
    EXPECT_EQ(winOf({0, 0, 0}, true), 8000);
    betTo(3);
    EXPECT_EQ(winOf({0, 0, 0}, true), 18000);
    EXPECT_EQ(winOf({0, 0, 0}, true, true, 2), 72000);
}

// ---------------------------------------------------------------- presentation

// The light bulb lights from a final win of 40 times the bet.
class BulbProbe : public threecoin::game13 {
public:
    using game13::game13;
    bool lightsAt(double ratio)
    {
        winRatio_ = ratio;
        oneShouldAnimate = true;
        beepSymbols(1, 66, 86.85, 1, 1.2, 0);
        bool lit = lightBulbClip()->visible();
        lightBulbClip()->setVisible(false);
        return lit;
    }
};

using BulbMachine = ThreeCoin<BulbProbe>;

TEST_F(BulbMachine, LightBulbFromFortyTimesTheBet)
{
    EXPECT_FALSE(machine->lightsAt(39.0));
    EXPECT_TRUE(machine->lightsAt(40.0));
}

TEST_F(Game13Machine, FortyTimesTheBetLightsTheBulbWithoutOverlays)
{
    // Two wilds and a 3 pay 40 times the bet.
    prepareFor({0, 0, 3});
    queueSpin({0, 0, 3}, kSuspenseAsLanded);
    tap("spin_btn");
    frames(kFramesToSuspenseEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 120);
    EXPECT_TRUE(child("lightBulb")->visible());
    EXPECT_EQ(child("colorOver"), nullptr);
    EXPECT_DOUBLE_EQ(child("bgOverlay")->alpha(), 1.0);
}

TEST_F(Game17Machine, OneCreditWinCountsUpLockedAndPassesToFive)
{
    betTo(1);
    // A lone 9 at bet 1 pays 1 credit.
    prepareFor({9, 7, 1});
    int64_t before = host->balance;
    int winSounds = plays("winSound2");
    queueSpin({9, 7, 1});
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 1);
    // The first step of 5 passes the win for one frame; every control is locked.
    EXPECT_EQ(text("winnerPaid"), "5");
    for (const char* c : {"spin_btn", "betPlus", "betMinus", "betMax_btn", "lobbyBtn"}) EXPECT_FALSE(takesTaps(c)) << c;
    EXPECT_EQ(plays("winSound2"), winSounds + 1);
    EXPECT_GE(clip("winBoxAnim")->currentFrame(), 2);
    EXPECT_TRUE(child("glaze1")->visible() || child("glaze2")->visible() || child("glaze3")->visible());
    frames(1);
    EXPECT_EQ(text("winnerPaid"), "1");
    EXPECT_EQ(host->balance, before);
    EXPECT_EQ(profileScore(), before);
    for (const char* c : {"spin_btn", "betPlus", "betMinus", "betMax_btn", "lobbyBtn"}) EXPECT_TRUE(takesTaps(c)) << c;
}

TEST_F(Game17Machine, WildRevealStaysOnAWinAndGoesAfterALoss)
{
    betTo(1);
    // A loss with the wild on reel 1: its reveal goes 200 ms after the reel settles.
    prepareFor({0, 1, 7});
    queueSpin({0, 1, 7});
    tap("spin_btn");
    int shown = 0;
    while (shown < 120 && clip("animation1")->alpha() < 1.0) {
        frames(1);
        ++shown;
    }
    ASSERT_LT(shown, 120);
    EXPECT_EQ(clip("animation1")->currentLabel(), "animation0");
    frames(10);
    EXPECT_DOUBLE_EQ(clip("animation1")->alpha(), 1.0);
    frames(3);
    EXPECT_DOUBLE_EQ(clip("animation1")->alpha(), 0.0);
    finishSpin();
    EXPECT_EQ(machine->winMoney, 0);

    // A win at bet 1 with the wild on reel 3 (0 + 9 pays 6): its count-up ends
    // within 200 ms, and the reveal stays lit under the presentation.
    prepareFor({9, 1, 0});
    queueSpin({9, 1, 0});
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 6);
    frames(20);
    EXPECT_EQ(machine->winMoney, 0);
    EXPECT_DOUBLE_EQ(clip("animation3")->alpha(), 1.0);
    EXPECT_EQ(clip("animation3")->currentLabel(), "animation0");
}

TEST_F(Game13Machine, ReelTwosOwnSymbolSoundsAndShowsLikeTheWild)
{
    // 4-4-7: reel 1 on stop position 4 shows a 1, reel 2 its own 4: 1-4-7 pays nothing.
    prepareFor({4, 4, 7});
    const int big = plays("bigWinStop");
    queueSpin({4, 4, 7});
    tap("spin_btn");
    int waited = 0;
    while (waited < 150 && clip("animation2")->alpha() < 1.0) {
        frames(1);
        ++waited;
    }
    ASSERT_LT(waited, 150);
    EXPECT_EQ(clip("animation2")->currentLabel(), "animation4");
    EXPECT_DOUBLE_EQ(clip("animation1")->alpha(), 0.0);
    finishSpin();
    EXPECT_EQ(machine->winMoney, 0);
    EXPECT_EQ(plays("bigWinStop"), big + 1);
    EXPECT_DOUBLE_EQ(clip("animation2")->alpha(), 0.0);
}

// ---------------------------------------------------------------- spin cycle

TEST_F(Game2Machine, SpinSoundsCycleAndTheTenthIsTheFirst)
{
    std::vector<std::string> heard;
    for (int spin = 1; spin <= 10; ++spin) {
        size_t before = hp->audio().plays().total();
        tap("spin_btn");
        for (size_t i = before; i < hp->audio().plays().total(); ++i) {
            const auto& name = hp->audio().plays()[i].name;
            if (name.rfind("spinSound", 0) == 0) heard.push_back(name);
        }
        finishSpin();
    }
    ASSERT_EQ(heard.size(), 10u);
    const std::vector<std::string> cycle{"spinSoundV1", "spinSoundV2", "spinSoundV3"};
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], cycle[i % 3]) << "spin " << i + 1;
}

TEST_F(Game13Machine, EntryHidesTheDoubleWinPartsAndTheWinBoxLetsTapsThrough)
{
    EXPECT_FALSE(child("timerDisp")->visible());
    EXPECT_FALSE(child("watchDisableBtn")->visible());
    EXPECT_FALSE(child("winBoxAnim")->mouseEnabled());
    EXPECT_FALSE(child("winBoxAnim")->mouseChildren());
    EXPECT_EQ(text("bet"), "3");
    EXPECT_EQ(machine->betMoneyValue, 1);
}

TEST_F(Game13Machine, VideoRequestsAndNoLevelBoost)
{
    auto asked = [&](const std::string& call) {
        return std::count(host->calls.begin(), host->calls.end(), call);
    };
    tap("videoBtn");
    EXPECT_EQ(asked("displayIncentivizedAd 0 4999"), 1);
    machine->showVideo("noCreditWatch");
    EXPECT_EQ(asked("displayIncentivizedAd 0 10000"), 1);
    // The shell's call at the end of a level boost, and the visit's first count-up end, offer nothing.
    machine->firstLevelBoost = false;
    machine->openLevelBoost();
    EXPECT_FALSE(machine->lvl2x);
    winOf({1, 1, 1}, false);
    EXPECT_FALSE(machine->lvl2x);
}

TEST_F(Game13Machine, ClosingTheMiniGameCountsASpin)
{
    host->spins = 25;
    machine->checkSpinStreak();
    ASSERT_TRUE(machine->miniGamePage);
    machine->openMultiplier();
    ASSERT_TRUE(machine->congoPage);
    machine->removeCongo();
    EXPECT_EQ(host->spins, 26);
    EXPECT_FALSE(machine->congoPage);
    // A count-up that ends before the next spin does not open it again.
    machine->checkSpinStreak();
    EXPECT_FALSE(machine->miniGamePage);
}

// A reward coin flies while a spin starts: the spin takes one bet, is
// evaluated apart, and the reward is credited once.
TEST_F(Game13Machine, RewardDuringASpinIsCreditedOnceWithOneBet)
{
    // 1-1-1 at bet 3 pays 120.
    prepareFor({1, 1, 1});
    const int64_t start = host->balance;
    machine->winMoney = 10000;
    machine->addOnEnterFrame();
    ASSERT_EQ(machine->phase(), engine::reelMachine::Phase::CoinFlight);
    frames(10);
    queueSpin({1, 1, 1});
    tap("spin_btn");
    EXPECT_EQ(host->balance, start - 3);
    frames(kFramesToEvaluation - 1);
    finishSpin();
    frames(120);
    EXPECT_EQ(host->balance, start - 3 + 120 + 10000);
    EXPECT_EQ(profileScore(), start - 3 + 120 + 10000);
}

TEST_F(Game13Machine, LeavingMidSpinCreditsTheWinOnce)
{
    prepareFor({1, 1, 1});
    const int64_t start = host->balance;
    queueSpin({1, 1, 1});
    tap("spin_btn");
    frames(30);
    rt().stage().removeChild(machine.get());
    const size_t heard = hp->audio().plays().total();
    for (int i = 0; i < 600; ++i) frames(1);
    // Off screen it finishes silently and shows nothing: no sound, no pulse, no reveal.
    EXPECT_EQ(hp->audio().plays().total(), heard);
    for (int k = 1; k <= 3; ++k) EXPECT_DOUBLE_EQ(machine->winClip(k)->alpha(), 0.0) << k;
    EXPECT_EQ(machine->phase(), engine::reelMachine::Phase::Idle);
    EXPECT_EQ(host->balance, start - 3 + 120);
    EXPECT_EQ(profileScore(), start - 3 + 120);
}

// ---------------------------------------------------------------- forced stops

TEST_F(Game2Machine, ForcedStopsOverTenThousandSeededSpins)
{
    int forced = 0, spins = 10000;
    for (int spin = 0; spin < spins; ++spin) {
        size_t before = hp->audio().plays().total();
        host->spins = 1; // no mini game nor level-up in the way
        host->profile.set("diamond", platform::StoreValue::number(0));
        tap("spin_btn");
        finishSpin();
        if (machine->winSomething) continue;
        ++forced;
        // A forced reel rests on 1, 2, 3 or 7 or half a cell below: never the wild or the 9.
        for (double v : {machine->numOne, machine->numTwo}) {
            EXPECT_TRUE(v == 1 || v == 2 || v == 3 || v == 7 || v == 0.5 || v == 1.5 || v == 2.5 || v == 6.5)
                << "spin " << spin << ": " << v;
        }
        int big = 0;
        for (size_t i = before; i < hp->audio().plays().total(); ++i) big += hp->audio().plays()[i].name == "bigWinStop";
        // Only reel 3, never forced, may stop on the wild's cell.
        EXPECT_EQ(big, machine->numThree == 0 ? 1 : 0) << "spin " << spin;
    }
    EXPECT_NEAR(double(forced) / spins, 0.70, 0.015);
}

using Recording2 = ThreeCoin<Recording<threecoin::game2>>;
using Recording6 = ThreeCoin<Recording<threecoin::game6>>;
using Recording17 = ThreeCoin<Recording<threecoin::game17>>;
using Recording13 = ThreeCoin<Recording<threecoin::game13>>;
using Recording7 = ThreeCoin<Recording<threecoin::game7>>;

TEST_F(Recording2, StoredStopsOnTheGrid) { checkStoredStops(); }
TEST_F(Recording6, StoredStopsOnTheGrid) { checkStoredStops(); }
TEST_F(Recording17, StoredStopsOnTheGrid) { checkStoredStops(); }
TEST_F(Recording13, StoredStopsOnTheGrid) { checkStoredStops(); }
TEST_F(Recording7, StoredStopsOnTheGrid) { checkStoredStops(); }

} // namespace
