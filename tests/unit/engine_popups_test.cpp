// game1's bet ladder, diamonds and level-up pop-up, the double-up, the
// multiplier mini game, the out-of-credits pop-up, the tournament prize, the
// video buttons and rewards that arrive while another amount is still due.
#include "tests/unit/engine_fixture.hpp"

#include "platform/clock.hpp"
#include "platform/runtime.hpp"

#include <algorithm>

namespace {

using enginetest::EngineTest;
using platform::StoreValue;

// The three numbers are the stop positions reels 1 to 3 are forced onto. The 6 on reel 1 and the 0
// on reel 3 make the win here, and the 3 between them takes no part.
constexpr std::array<double, 3> kTenTimesBet{6, 3, 0}; // pays 500 at bet 50
// Half-stops such as 12.5 and 0.5 match no symbol, and the lone 1 on reel 2 pays nothing, so a
// spin to this line changes the credits by the bet alone.
constexpr std::array<double, 3> kNothing{12.5, 1, 0.5};

class PopUpTest : public EngineTest {
protected:
    // Compares whole log entries, so the arguments must be part of the text, as in "adForMini
    // false". The count runs from the start of the fixture, not from the last check, which is why
    // later expectations in one test go up.
    int calls(const std::string& line)
    {
        return static_cast<int>(std::count(host->calls.begin(), host->calls.end(), line));
    }
    double diamonds() { return host->profile.get("diamond").asNumber(); }
    // Digit clips keep digit d on frame d + 1, so callers add 1 to the digit they expect.
    int frameOf(const std::string& path) { return clip(path)->currentFrame(); }
    // Puts the player at this level with this many diamonds, the bar redrawn.
    void setLevel(int level, double diamond)
    {
        host->profile.set("levelNumber", StoreValue::number(level));
        // The bar is redrawn while the profile holds 0 diamonds and the wanted count is written
        // last. The machine therefore first meets that count at the next updateDiamond or spin,
        // which is where the tests want a level-up to happen.
        host->profile.set("diamond", StoreValue::number(0));
        machine->updateLevel(false);
        host->profile.set("diamond", StoreValue::number(diamond));
    }
    // A spin to the line, played out (count-up finished by Spin); returns what
    // that spin changed in the credits (the spins on the way left out).
    int64_t play(std::array<double, 3> line)
    {
        prepareFor(line);
        // Read after prepareFor, because the spins it may need to bring the reels into position
        // also take bets. What remains is one bet and one win: -50 + 500 for kTenTimesBet.
        const int64_t before = host->balance;
        queueSpin(line);
        tap("spin_btn");
        finishSpin();
        return host->balance - before;
    }
};

TEST_F(PopUpTest, BetButtonsStopAtTheLaddersEnds)
{
    struct Case {
        bool high;
        int64_t credits;
        std::vector<std::string> taps;
        int64_t bet;
    };
    // Fourteen taps are one more than the steps between 14 rungs, so the last one has to leave the
    // bet at the top. Bet max takes the highest rung the credits cover, held at 500000 unless high
    // is set: 5000000 credits give 5000000 with it and 500000 without.
    const std::vector<Case> cases = {
        {false, 15000, std::vector<std::string>(14, "betPlus"), 500000},
        {true, 15000, std::vector<std::string>(14, "betPlus"), 10000000},
        {false, 15000, {"betPlus", "betMinus", "betMinus"}, 50},
        {false, 0, {"betPlus", "betMax_btn"}, 50},
        {false, 49, {"betPlus", "betMax_btn"}, 100}, // above 0 and below 50: the rung stands
        {false, 50, {"betPlus", "betMax_btn"}, 50},
        {false, 600000, {"betMax_btn"}, 500000},
        {true, 600000, {"betMax_btn"}, 500000},
        {true, 5000000, {"betMax_btn"}, 5000000},
        {false, 5000000, {"betMax_btn"}, 500000},
    };
    for (const auto& c : cases) {
        // A fresh fixture puts the bet back on 50, so each list of taps counts from the bottom
        // rung and not from where the previous case stopped.
        TearDown();
        SetUp();
        host->high = c.high;
        host->balance = c.credits;
        for (const auto& t : c.taps) tap(t);
        EXPECT_EQ(machine->betMoney, c.bet) << c.credits << (c.high ? " high" : "");
        EXPECT_EQ(text("bet"), std::to_string(c.bet));
    }
}

TEST_F(PopUpTest, DiamondsForEachRung)
{
    // The award follows the rung up to 9, skips 10 and stays at 12 from rung 11 on. The level
    // multiplier scales the result, so rung 10 gives 11 and then 22.
    const int expected[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 12, 12, 12};
    host->high = true;
    for (int multiplier : {1, 2}) {
        machine->levelMultiplier = multiplier;
        for (int rung = 1; rung <= 14; ++rung) {
            // Clears the count for each rung. Level 40 needs 900 diamonds and the largest award
            // here is 24, so no level-up can take diamonds away before they are read.
            setLevel(40, 0);
            // The rung and the amount are two separate fields, so both are set to keep them in
            // step as the bet buttons would leave them.
            machine->betMoneyValue = rung;
            machine->betMoney = machine->setBet(rung);
            machine->updateDiamond();
            EXPECT_DOUBLE_EQ(diamonds(), expected[rung - 1] * multiplier) << "rung " << rung;
        }
    }
}

TEST_F(PopUpTest, LevelUpAtTheRequirementOpensThePopUpAtTheEndOfThatSpin)
{
    struct Case {
        int level; // reached
        std::array<int, 3> levelDigits; // bigNumber0 (0: hidden), bigNumber1, bigNumber2
        // The reward, 100 times the level, as five digits with leading zeros: level 7 gives 700,
        // held as 0 0 7 0 0, and level 105 gives 10500.
        std::array<int, 5> rewardDigits;
        bool badge;
    };
    const Case cases[] = {
        {7, {0, 0, 7}, {0, 0, 7, 0, 0}, false},
        {20, {0, 2, 0}, {0, 2, 0, 0, 0}, true},
        {105, {1, 0, 5}, {1, 0, 5, 0, 0}, false},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Must come before setLevel, since a spin on the way would earn diamonds of its own and
        // spoil the exact count set below.
        prepareFor(kNothing);
        // Leaving a level takes 50 diamonds times that level, at most 900. Reaching 7 from 6 needs
        // 300, so the player gets 299 and the one diamond of a 50 bet completes it; reaching 20
        // from 19 would need 950 and is held at 900.
        const int64_t requirement = std::min<int64_t>(50 * (c.level - 1), 900);
        setLevel(c.level - 1, static_cast<double>(requirement - 1));
        queueSpin(kNothing);
        tap("spin_btn");
        // The level and the diamond count change at the tap, when the bet is taken, while the
        // reels are still running. Only the pop-up waits for the end of the spin.
        EXPECT_DOUBLE_EQ(host->profile.get("levelNumber").asNumber(), c.level);
        EXPECT_DOUBLE_EQ(diamonds(), 0.0);
        frames(30);
        EXPECT_EQ(child("levelUpMsg"), nullptr) << "opens only when the spin has ended";
        finishSpin();
        ASSERT_NE(child("levelUpMsg"), nullptr) << c.level;
        EXPECT_EQ(child("levelUpMsg.bigNumber0")->visible(), c.level >= 100);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(frameOf("levelUpMsg.bigNumber" + std::to_string(i)), c.levelDigits[i] + 1) << c.level;
        }
        EXPECT_EQ(child("levelUpMsg.smallNumber1")->visible(), c.level >= 100);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(frameOf("levelUpMsg.smallNumber" + std::to_string(i + 1)), c.rewardDigits[i] + 1) << c.level;
        }
        EXPECT_EQ(text("levelUpMsg.winCredit"), std::to_string(100 * c.level) + " Credits");
        EXPECT_EQ(child("levelUpMsg.newMachineMc")->visible(), c.badge);
        EXPECT_FALSE(child("spin_btn")->takesTaps()) << "the pop-up holds the controls";
        // The reward is kept in the profile from the moment it is offered.
        EXPECT_EQ(profileScore(), host->balance + 100 * c.level);
        // OK counts up 100 times the level.
        const int64_t before = host->balance;
        tap("levelUpMsg.okBtn");
        EXPECT_EQ(child("levelUpMsg"), nullptr);
        finishSpin();
        EXPECT_EQ(host->balance, before + 100 * c.level);
        EXPECT_EQ(profileScore(), host->balance);
    }
}

TEST_F(PopUpTest, AfterALevelUpTheBarIsDrawnAgainstTheNewRequirement)
{
    // Level 17 needs 850. Adding 6 to 845 gives 851, so 1 diamond is carried into level 18, whose
    // requirement is 900, and the mask ends at 1/900 of its full width.
    setLevel(17, 845);
    machine->betMoney = 10000; // 6 diamonds: 851 of 850
    machine->updateDiamond();
    frames(60 * 7);
    EXPECT_EQ(text("levelNumberDisplay"), "LEVEL 18");
    EXPECT_EQ(machine->diamondRequired, 900);
    EXPECT_NEAR(child("levelBar.levelMask")->scaleX(), 1.0 / 900.0, 1e-9);
}

// The level-up video never takes the reward OK would have paid: that is paid
// at once, and the video asks only for the rest (a network that never reports
// back, or a newer request, costs nothing promised).
TEST_F(PopUpTest, LevelVideoAlwaysPaysTheRewardOkWouldHavePaid)
{
    for (bool available : {true, false}) {
        TearDown();
        SetUp();
        prepareFor(kNothing);
        // Level 11 needs 550, so the spin's single diamond brings level 12 and a reward of 1200.
        setLevel(11, 549);
        queueSpin(kNothing);
        tap("spin_btn");
        finishSpin();
        host->videoAvailable = available;
        const int64_t before = host->balance;
        tap("levelUpMsg.levelWatchBtn");
        // The request is logged whether or not a video is available, so both rounds expect it once
        // and differ only in what the host answers.
        EXPECT_EQ(calls("displayIncentivizedAd 0 1200"), 1);
        EXPECT_EQ(child("levelUpMsg"), nullptr);
        finishSpin();
        // The video's extra comes back as coins (not here).
        EXPECT_EQ(host->balance, before + 1200) << available;
        EXPECT_EQ(profileScore(), host->balance);
    }
}

TEST_F(PopUpTest, DoubleUpWonAndLostAndTheThirdShowsAnInterstitial)
{
    struct Case {
        const char* pick;
        double colourDraw; // above 0.5: red
        bool won;
    };
    const Case cases[] = {
        {"redBtn", 0.9, true},
        {"blackBtn", 0.0, true}, // a draw of 0 gives black and card 1
        {"redBtn", 0.2, false},
    };
    int n = 0;
    // The cases share one fixture on purpose: the interstitial depends on how many double-ups came
    // before. It is loaded at the second and shown after the third.
    for (const auto& c : cases) {
        ++n;
        play(kTenTimesBet);
        ASSERT_TRUE(child("doubleBtn")->visible());
        const int64_t credited = host->balance;
        tap("doubleBtn");
        ASSERT_NE(child("cardMiniGame"), nullptr);
        EXPECT_EQ(text("cardMiniGame.currentWin"), "500");
        EXPECT_EQ(text("cardMiniGame.possibleWin"), "1000");
        EXPECT_FALSE(child("cardMiniGame.cards")->visible());
        EXPECT_EQ(calls("loadInterAds"), n >= 2 ? 1 : 0);
        // The first draw picks the colour and the second the card. They are queued only now, after
        // the spin has used its own draws, so the pick is what consumes them.
        hp->random().push(c.colourDraw);
        hp->random().push(0.0);
        tap("cardMiniGame." + std::string(c.pick));
        EXPECT_EQ(host->balance, credited - 500) << "the stake leaves at the pick";
        // The profile holds the outcome from the pick on, ahead of the live balance. After a win
        // it is 500 above the credited amount while the balance is still 500 below it, until the
        // 1000 has been counted up.
        EXPECT_EQ(profileScore(), credited - 500 + (c.won ? 1000 : 0));
        EXPECT_EQ(text("cardMiniGame.winOrLost"), c.won ? "You Win" : "You Lost");
        EXPECT_EQ(frameOf("cardMiniGame.cards"), c.colourDraw > 0.5 ? 2 : 4);
        frames(91);
        EXPECT_EQ(child("cardMiniGame"), nullptr);
        finishSpin();
        EXPECT_EQ(host->balance, credited - 500 + (c.won ? 1000 : 0));
        EXPECT_FALSE(child("doubleBtn")->visible()) << "one double-up between two spins";
        EXPECT_EQ(calls("showInterAds"), n == 3 ? 1 : 0);
    }
    // The third double-up starts the count again, so the next interstitial is three more away.
    EXPECT_EQ(machine->totalDoublePlayed, 0);
}

TEST_F(PopUpTest, DoubleButtonHiddenWhileARewardCountsUp)
{
    play(kTenTimesBet);
    ASSERT_TRUE(child("doubleBtn")->visible());
    // Starts a reward the way the shell does: the amount goes into winMoney first, then
    // addOnEnterFrame begins counting it.
    machine->winMoney = 20000;
    machine->addOnEnterFrame();
    frames(61);
    EXPECT_FALSE(child("doubleBtn")->visible());
    finishSpin();
    ASSERT_TRUE(child("doubleBtn")->visible());
    tap("doubleBtn");
    EXPECT_EQ(text("cardMiniGame.currentWin"), "20000") << "stakes the amount last credited";
}

TEST_F(PopUpTest, MiniGameOnThe25thSpinMultipliesOnlyTheNextWin)
{
    prepareFor(kNothing);
    // Set after prepareFor, whose spins would add to the count. The spin below is then number 25.
    host->spins = 24;
    queueSpin(kNothing);
    tap("spin_btn");
    finishSpin();
    ASSERT_NE(child("miniGame"), nullptr);
    EXPECT_EQ(calls("adForMini false"), 1);
    EXPECT_FALSE(child("spin_btn")->takesTaps());
    hp->random().push(0.0); // a draw of 0 still gives a valid multiplier: 2x
    tap("miniGame.box4");
    EXPECT_EQ(child("miniGame"), nullptr);
    EXPECT_EQ(text("congratsPageMc.multiVal"), "2x");
    tap("congratsPageMc.thankYou");
    EXPECT_EQ(calls("adForMini true"), 1);
    EXPECT_TRUE(child("spin_btn")->takesTaps());
    // The next win is doubled, the one after is not.
    EXPECT_EQ(play(kTenTimesBet), -50 + 1000);
    EXPECT_EQ(play(kTenTimesBet), -50 + 500);
}

TEST_F(PopUpTest, ASpinThatPaysNothingForfeitsTheMultiplier)
{
    prepareFor(kNothing);
    host->spins = 24;
    queueSpin(kNothing);
    tap("spin_btn");
    finishSpin();
    hp->random().push(0.95); // 20x
    tap("miniGame.box1");
    EXPECT_EQ(text("congratsPageMc.multiVal"), "20x");
    tap("congratsPageMc.thankYou");
    EXPECT_EQ(play(kNothing), -50);
    // The losing spin itself clears the flag, so the 20x cannot wait for a later win. The next
    // line pays 500 and not 10000.
    EXPECT_FALSE(machine->singleMultiplier);
    EXPECT_EQ(play(kTenTimesBet), -50 + 500);
}

TEST_F(PopUpTest, PrizeHandedOverByThePanelIsPaidOnce)
{
    const int64_t before = host->balance;
    machine->poolPrize = 1;
    machine->updateTournyPrize();
    EXPECT_EQ(child("tournyWon"), nullptr) << "a prize of 1 is never offered";
    machine->poolPrize = 3456;
    machine->finalRank = 2;
    machine->updateTournyPrize();
    ASSERT_NE(child("tournyWon"), nullptr);
    EXPECT_EQ(text("tournyWon.wonCredit"), "3456");
    EXPECT_EQ(text("tournyWon.wonRank"), "2");
    // The prize is in the profile as soon as it is offered, while the live balance receives it
    // only after collect and the count-up.
    EXPECT_EQ(profileScore(), before + 3456);
    tap("tournyWon.collectBtn");
    finishSpin();
    EXPECT_EQ(host->balance, before + 3456);
    // Zero marks the prize as taken, so a later updateTournyPrize has nothing to offer.
    EXPECT_EQ(machine->poolPrize, 0);
    EXPECT_EQ(profileScore(), host->balance);
}

TEST_F(PopUpTest, LevelRewardAndPrizeCollectedAtTheSameCountUpEndCreditBoth)
{
    prepareFor(kTenTimesBet);
    // One diamond short of level 4's 200, so this spin also reaches level 5 with a reward of 500.
    // Like the prize below, it is set after prepareFor so that no earlier spin can trigger it.
    setLevel(4, 199);
    machine->poolPrize = 3000;
    machine->finalRank = 1;
    const int64_t before = host->balance;
    queueSpin(kTenTimesBet);
    tap("spin_btn");
    finishSpin();
    ASSERT_NE(child("levelUpMsg"), nullptr);
    ASSERT_NE(child("tournyWon"), nullptr);
    tap("tournyWon.collectBtn");
    frames(3); // the prize is counting up
    machine->closeLevelUpMsg(); // its OK, under the prize pop-up
    finishSpin();
    // The bet of 50 leaves, then the spin's 500, the prize of 3000 and the level reward of 500
    // arrive. Closing one pop-up while the other amount is counting must not replace that amount.
    EXPECT_EQ(host->balance, before - 50 + 500 + 3000 + 500);
    EXPECT_EQ(profileScore(), host->balance);
}

TEST_F(PopUpTest, ACoinRewardDuringACountUpJoinsIt)
{
    prepareFor(kTenTimesBet);
    const int64_t before = host->balance;
    queueSpin(kTenTimesBet);
    tap("spin_btn");
    // A win of 500 counts in steps of 10, about 50 frames, so five frames after the evaluation
    // most of it is still due.
    frames(kFramesToEvaluation + 5); // the spin's 500 is counting up
    ASSERT_EQ(machine->phase(), engine::reelMachine::Phase::CountingUp);
    // This overwrites the spin's 500 in winMoney before the machine is told, so the sum still due
    // has to survive outside that field. The profile check below sees both amounts at once.
    machine->winMoney = 10000; // the shell writes the reward, then starts the coin
    machine->addOnEnterFrame();
    EXPECT_EQ(profileScore(), before - 50 + 500 + 10000);
    finishSpin();
    EXPECT_EQ(host->balance, before - 50 + 500 + 10000);
}

// Starts with 40 credits, less than the lowest bet of 50, so the first tap on spin opens the
// out-of-credits pop-up instead of spinning.
class BrokePopUpTest : public PopUpTest {
protected:
    int64_t startCredits() const override { return 40; }
};

TEST_F(BrokePopUpTest, CountdownReachesZeroAndCollectPays500Once)
{
    const int64_t now = rt().calendar().now().epochMs;
    // The countdown runs towards lastPlayed, so it is set 65 seconds ahead. The tap uses up a
    // little of that and the display drops fractions of a second, hence 01 : 04 and not 01 : 05.
    host->profile.set("lastPlayed", StoreValue::date(platform::DateTime{now + 65000}));
    tap("spin_btn");
    ASSERT_NE(child("outOfCredits"), nullptr);
    EXPECT_EQ(host->balance, 40) << "no bet is taken";
    EXPECT_EQ(host->spins, 0);
    EXPECT_EQ(text("outOfCredits.bonusTimeLeft"), "01 : 04");
    EXPECT_TRUE(child("outOfCredits.okBtn")->visible());
    EXPECT_FALSE(child("outOfCredits.collectBtn")->visible());
    // At 60 frames a second this leaves a little under two seconds, shown as 00 : 01. It checks
    // that collect stays hidden until the wait is really over.
    frames(60 * 63);
    EXPECT_EQ(text("outOfCredits.bonusTimeLeft"), "00 : 01");
    EXPECT_FALSE(child("outOfCredits.collectBtn")->visible());
    frames(60 * 2);
    EXPECT_EQ(text("outOfCredits.bonusTimeLeft"), "00 : 00");
    EXPECT_TRUE(child("outOfCredits.collectBtn")->visible());
    EXPECT_FALSE(child("outOfCredits.okBtn")->visible());
    EXPECT_FALSE(machine->timerLeft) << "the countdown stops at 0";
    tap("outOfCredits.collectBtn");
    EXPECT_EQ(child("outOfCredits"), nullptr);
    EXPECT_EQ(calls("setTimeLeftForBonus"), 1);
    machine->closenoCreditsPopUp("collectBtn"); // a late second tap pays nothing
    finishSpin();
    EXPECT_EQ(host->balance, 540);
    EXPECT_EQ(profileScore(), 540);
}

TEST_F(BrokePopUpTest, OkAndVideoCloseThePopUpWithNoCountdownLeft)
{
    const int64_t now = rt().calendar().now().epochMs;
    // 425 seconds are 7:05, shown as 07 : 04 once the first frame has passed. The five openings
    // together take less than a second, so a countdown that ran at double speed or started afresh
    // would show here.
    host->profile.set("lastPlayed", StoreValue::date(platform::DateTime{now + 425000}));
    for (int i = 0; i < 5; ++i) {
        tap("spin_btn");
        // Each opening counts down what is left of the bonus wait (a few frames pass between them).
        EXPECT_EQ(text("outOfCredits.bonusTimeLeft"), "07 : 04") << i;
        tap("spin_btn"); // the pop-up is open once
        EXPECT_TRUE(machine->timerLeft);
        tap("outOfCredits.okBtn");
        EXPECT_EQ(child("outOfCredits"), nullptr);
        EXPECT_FALSE(machine->timerLeft);
    }
    // Without a video the pop-up stays with its countdown; with one it closes.
    host->videoAvailable = false;
    tap("spin_btn");
    tap("outOfCredits.noCreditWatch");
    EXPECT_EQ(calls("displayIncentivizedAd 0 10000"), 1);
    EXPECT_NE(child("outOfCredits"), nullptr);
    EXPECT_TRUE(machine->timerLeft);
    host->videoAvailable = true;
    tap("outOfCredits.noCreditWatch");
    // Two because the request without a video was logged as well.
    EXPECT_EQ(calls("displayIncentivizedAd 0 10000"), 2);
    EXPECT_EQ(child("outOfCredits"), nullptr);
    EXPECT_FALSE(machine->timerLeft);
    // Neither OK nor the video credits anything by itself; the video's coins would be handed over
    // separately.
    EXPECT_EQ(host->balance, 40);
}

// Reports the level boost as not offered yet, which lets the end of a count-up open that pop-up.
class OfferPopUpTest : public PopUpTest {
protected:
    bool levelBoostOffered() const override { return false; }
};

TEST_F(OfferPopUpTest, TheVisitsFirstCountUpOffersTheLevelBoostOnce)
{
    play(kTenTimesBet);
    ASSERT_NE(child("level2xPopUp"), nullptr);
    tap("level2xPopUp.okBtn");
    EXPECT_EQ(child("level2xPopUp"), nullptr);
    play(kTenTimesBet);
    EXPECT_EQ(child("level2xPopUp"), nullptr);
    // Called twice to show that a second call adds no second pop-up: one successful watch further
    // down leaves none behind.
    machine->openLevelBoost(); // the shell, when a boost ends
    machine->openLevelBoost();
    host->videoAvailable = false;
    tap("level2xPopUp.levelWatch");
    EXPECT_NE(child("level2xPopUp"), nullptr); // no video: the offer stays
    host->videoAvailable = true;
    tap("level2xPopUp.levelWatch");
    EXPECT_EQ(calls("displayIncentivizedAd 0 3999"), 2);
    EXPECT_EQ(child("level2xPopUp"), nullptr);
    tap("videoBtn");
    EXPECT_EQ(calls("displayIncentivizedAd 0 4999"), 1);
}

TEST_F(PopUpTest, PanelSlidesOnMover)
{
    auto* panel = dynamic_cast<platform::Container*>(child("fakeTournyPage"));
    ASSERT_NE(panel, nullptr);
    tap("fakeTournyPage.mover");
    // The state changes at the tap, while the panel needs about a second to slide from 210 to 50.
    EXPECT_EQ(machine->tournyState, "retracted");
    frames(61);
    EXPECT_NEAR(panel->x(), 50.0, 1e-9);
    // Slid in, nothing of the panel but its tab shows: left of its x the body
    // is clipped away (no pieces at the screen's left edge), and takes no taps.
    ASSERT_TRUE(panel->clipRect());
    EXPECT_GE(panel->clipRect()->x, 0.0);
    auto* mover = child("fakeTournyPage.mover");
    const auto tab = mover->localBounds().centre();
    // The clip rectangle is in the panel's own coordinates, so the tab's centre is moved from the
    // mover's space into the panel's by adding the mover's position.
    EXPECT_TRUE(panel->clipRect()->contains({mover->x() + tab.x, mover->y() + tab.y}));
    for (double y = panel->y(); y < panel->y() + 150; y += 10) {
        auto* hit = rt().stage().hitTest({20, y});
        // A hit may land on a piece deep inside the panel, so its parents are walked up to the
        // root. Where nothing is hit the loop does not run, which also passes.
        for (auto* p = hit; p; p = p->parent()) EXPECT_NE(p, panel) << y;
    }
    tap("fakeTournyPage.mover");
    EXPECT_FALSE(panel->clipRect()); // whole again as soon as it moves out
    frames(61);
    EXPECT_EQ(machine->tournyState, "expanded");
    EXPECT_NEAR(panel->x(), 210.0, 1e-9);
}

} // namespace
