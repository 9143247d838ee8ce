// The machine pieces of the definition, each on a test-only machine: game1's
// screen and tables with one piece changed, driven through the real spin cycle.
#include "engine_fixture.hpp"

#include "engine/pay_rules.hpp"
#include "engine/win_presentation.hpp"

#include "platform/audio.hpp"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
using engine::machineDefinition;
using engine::reelMachine;
using Phase = engine::reelMachine::Phase;

std::vector<double> suspenseDraws(double outcome) { return {0.9, 0.9, outcome}; }

// A test-only machine: game1 with the pieces a test sets in `tweak`.
class PieceTest : public MachineTest<reelMachine> {
protected:
    machineDefinition definition() const override
    {
        machineDefinition d = engine::game1::definition();
        tweak(d);
        return d;
    }
    virtual void tweak(machineDefinition&) const {}
};

// ------------------------------------------------------------ bet control

class ThreeCoinTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override { d.betControl = engine::BetControl::ThreeCoin; }
};

TEST_F(ThreeCoinTest, BetPlusCyclesAndBetMaxFollowsTheCredits)
{
    EXPECT_EQ(text("bet"), "3");
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        tap("betPlus");
        shown.push_back(text("bet"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "1"}));
    tap("betMinus"); // shows the bet again, nothing more
    EXPECT_EQ(machine->betMoney, 1);
    tap("betMax_btn");
    EXPECT_EQ(machine->betMoney, 3);

    // With 2 credits a step to 3 stays at 2 and Bet Max gives 2.
    host->balance = 2;
    tap("betPlus"); // 3 -> 1
    tap("betPlus"); // 1 -> 2
    tap("betPlus"); // 2 -> 3 is not covered
    EXPECT_EQ(machine->betMoney, 2);
    tap("betMax_btn");
    EXPECT_EQ(machine->betMoney, 2);
    // With none Bet Max keeps the rung.
    host->balance = 0;
    tap("betMax_btn");
    EXPECT_EQ(machine->betMoney, 2);
}

// A flat top prize at bet 3 and the multiple at the other bets, on a machine
// that presents every win above 0.
class FlatPrizeTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        d.betControl = engine::BetControl::ThreeCoin;
        d.winThreshold = 0;
        d.countUp = engine::CountUpTable::fast();
        d.spinFinishesCountUp = false;
        auto groups = d.payTable.groups();
        groups[0].rules[0] = engine::flatAt(groups[0].rules[0], {{3, 7500}});
        d.payTable = engine::PayTable(groups);
    }
};

TEST_F(FlatPrizeTest, TheTopRulePaysItsFlatAmountAtBetThree)
{
    prepareFor({0, 0, 0});
    const int64_t balance = host->balance;
    queueSpin({0, 0, 0}, suspenseDraws(0.95));
    tap("spin_btn");
    frames(kFramesToSuspenseEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 7500);
    // Spin stays locked through the count-up.
    EXPECT_FALSE(child("spin_btn")->takesTaps());
    finishSpin();
    EXPECT_EQ(host->balance, balance - 3 + 7500);

    engine::PayResult r = machine->definition().payTable.evaluate(engine::ReelLine{{0, 0, 0}});
    EXPECT_EQ(r.amountFor(3), 7500);
    EXPECT_EQ(r.amountFor(2), 500);
}

// ----------------------------------------------------------- forced stops

class ForcedStopTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        engine::ForcedStops f;
        f.stopList = {1, 2, 3, 7};
        d.forcedStops = f;
    }
};

TEST_F(ForcedStopTest, AForcedSpinPlacesReelsOneAndTwoOnTheList)
{
    SpinPlan plan;
    plan.to = {2, 6.5, 5};
    plan.forced = true;
    spinWith(plan);
    frames(kFramesToEvaluation - 1);
    EXPECT_FALSE(machine->winSomething);
    EXPECT_EQ(machine->stopPosition(1), 2.0);
    EXPECT_EQ(machine->stopPosition(2), 6.5);
    EXPECT_EQ(machine->stopPosition(3), 5.0);
    EXPECT_EQ(restingPosition(1), 2.0);
    EXPECT_EQ(restingPosition(2), 6.5);
    // The blur strips were placed with their strips.
    EXPECT_EQ(child("blurStrip1")->y(), child("strip1")->y() + 25.0);
    EXPECT_EQ(hp->random().pending(), 0u);
    finishSpin();

    // The next spin is not forced: the landing stands.
    auto line = quietNextLine();
    queueSpin(line);
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_TRUE(machine->winSomething);
    EXPECT_EQ(machine->stopPosition(1), line[0]);
    EXPECT_EQ(hp->random().pending(), 0u);
}

// Forced stops on all three reels with the five-line double stop sound.
class ForcedOnAllReelsTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        engine::ForcedStops f;
        f.reels = {1, 2, 3};
        f.stopList = {1, 2, 3, 4, 5};
        f.halfBelow = 5.0;
        d.forcedStops = f;
        d.suspense.trigger = nullptr;
        d.stopSounds.reelThreePlays = 2;
    }
};

TEST_F(ForcedOnAllReelsTest, EveryReelIsPlacedAndReelThreeSoundsTwice)
{
    SpinPlan plan;
    plan.to = {4.5, 1, 2};
    plan.forced = true;
    spinWith(plan);
    int before = plays("reelStopSound");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->stopPosition(1), 4.5);
    EXPECT_EQ(machine->stopPosition(2), 1.0);
    EXPECT_EQ(machine->stopPosition(3), 2.0);
    EXPECT_EQ(restingPosition(3), 2.0);
    EXPECT_EQ(plays("reelStopSound") - before, 4);
    EXPECT_EQ(hp->random().pending(), 0u);
}

// Forced half-stops: each listed reel rolls on its own, no flag.
class ForcedHalfStopTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        engine::ForcedStops f;
        f.roll = engine::ForcedStops::Roll::PerReel;
        f.stopList = {1.5, 5.5, 6.5, 8.5, 9.5, 11.5, 0.5};
        f.moveBlur = false;
        d.forcedStops = f;
    }
};

TEST_F(ForcedHalfStopTest, OnlyTheRolledReelIsPlaced)
{
    SpinPlan plan;
    plan.to = {3, 9.5, 5};
    plan.forcedReels = {false, true, false};
    spinWith(plan);
    frames(kFramesToEvaluation - 1);
    EXPECT_TRUE(machine->winSomething);
    EXPECT_EQ(machine->stopPosition(1), 3.0);
    EXPECT_EQ(machine->stopPosition(2), 9.5);
    EXPECT_EQ(restingPosition(2), 9.5);
    EXPECT_EQ(hp->random().pending(), 0u);
}

// ------------------------------------------------ stop sounds and reveal

class RevealTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        d.stopSounds.bigWinStop = {{{0}, {0}, {0}}};
        engine::WildReveal r;
        for (auto& s : r.spots) s = {{0, "animation0"}};
        r.rects = {{{80, 460, 130, 107}, {237, 464, 130, 107}, {388, 463, 130, 107}}};
        d.reveal = r;
        d.stripMapMoment = engine::StripMapMoment::Evaluation;
        d.suspense.target = engine::SuspenseTarget::ReelTwoPosition;
        d.symbolFrameReset = 13;
    }
};

TEST_F(RevealTest, AWildOnALosingSpinShowsForTwoHundredMilliseconds)
{
    spinTo({0, 2.5, 3});
    // Reel 1 stops at 0.8 s and settles 0.15 s later.
    frames(57);
    auto* a1 = clip("animation1");
    EXPECT_EQ(a1->alpha(), 1.0);
    EXPECT_EQ(a1->currentLabel(), "animation0");
    EXPECT_EQ(a1->x(), 80.0);
    frames(13); // 200 ms on
    EXPECT_EQ(a1->alpha(), 0.0);
    EXPECT_EQ(a1->currentLabel(), "empty");
    finishSpin();
    EXPECT_EQ(machine->winMoney, 0);
    // The strip map came at the evaluation: a half-stop keeps its value and shows no label.
    EXPECT_EQ(machine->numTwo, 2.5);
    EXPECT_EQ(machine->animation2FrameNumber, 2.5);
}

TEST_F(RevealTest, BigWinStopPlaysOnTheWildsCell)
{
    spinTo({6, 0, 3});
    int big = plays("bigWinStop");
    finishSpin();
    EXPECT_EQ(plays("bigWinStop") - big, 1);
}

// ------------------------------------------------------ spin-sound cycle

class SoundCycleTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        d.spinSoundRule = engine::SpinSoundRule::Cycle;
        d.spinSounds = {"spinSoundV1", "spinSoundV2", "spinSoundV3"};
    }
};

TEST_F(SoundCycleTest, TheCycleRunsInTurnFromTheVisitsFirstSpinAndDrawsNothing)
{
    spinTo({6, 3, 2});
    finishSpin();
    for (int i = 0; i < 4; ++i) {
        queueSpin(quietNextLine());
        tap("spin_btn");
        finishSpin();
        ASSERT_EQ(hp->random().pending(), 0u) << i;
    }
    std::vector<std::string> sounds;
    for (const auto& p : hp->audio().plays()) {
        if (p.name.rfind("spinSound", 0) == 0) sounds.push_back(p.name);
    }
    ASSERT_GE(sounds.size(), 5u);
    for (size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_EQ(sounds[i], "spinSoundV" + std::to_string(i % 3 + 1)) << i;
    }
}

// ---------------------------------------------------- labels by position

class PositionLabelTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        d.winClipLabels = engine::WinClipLabels::StopPosition;
        d.labelRemap[0] = {{2, 5}};
    }
};

TEST_F(PositionLabelTest, WinClipsTakeTheStopPositionThroughTheRemap)
{
    spinTo({2, 3, 0});
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->animation1FrameNumber, 5.0); // position 2, remapped
    EXPECT_EQ(machine->animation2FrameNumber, 3.0);
    EXPECT_EQ(machine->numOne, 2.0); // the symbol at position 2
}

// ------------------------------------ evaluator, threshold, presentation

// A presentation that records what the engine asks of it.
struct Recorder : engine::WinPresentation {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void start(const engine::WinShown& w) override
    {
        log->push_back("start " + std::to_string(w.win) + " lines " + std::to_string(w.lines ? w.lines->size() : 0));
    }
    void reset() override { log->push_back("reset"); }
    void stop() override { log->push_back("stop"); }
    bool shows(int) const override { return false; }
};

std::vector<std::string> gRecorded; // written by the test's presentation only

class EvaluatorTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        // Pays 9.5 times the bet on every line whose reel 1 shows 6, as two line records.
        d.evaluator = [](const machineDefinition&, const std::array<double, 3>& v, int64_t bet) {
            engine::Evaluation e;
            if (v[0] != 6.0) return e;
            e.win = bet * 19 / 2;
            e.bulb = 5;
            e.highlight = {true, false, false};
            e.lines = {{1, e.win / 2, 5, {true, false, false}, "a"}, {2, e.win - e.win / 2, 5, {true, false, false}, "b"}};
            return e;
        };
        d.presenter = [](reelMachine&) { return std::make_unique<Recorder>(&gRecorded); };
    }
    void SetUp() override
    {
        gRecorded.clear();
        PieceTest::SetUp();
    }
};

TEST_F(EvaluatorTest, TheMachinesEvaluatorPaysAndItsPresentationShows)
{
    spinTo({6, 3, 2});
    gRecorded.clear();
    int one = plays("winSound1");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 475);
    EXPECT_EQ(machine->lineWins.size(), 2u);
    EXPECT_EQ(machine->lightBulbNumber, 5);
    EXPECT_EQ(gRecorded, (std::vector<std::string>{"start 475 lines 2"}));
    // 9.5 times the bet is a 5-to-10 win: winSound1.
    EXPECT_EQ(plays("winSound1") - one, 1);
    finishSpin();
    rt().stage().removeChild(machine.get());
    EXPECT_EQ(gRecorded.back(), "stop");
}

// --------------------------------------------------------------- hooks

// A machine that defers its evaluation by 500 ms and holds reel 3 on demand.
class HookMachine : public reelMachine {
public:
    HookMachine(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host)
        : reelMachine(rt, std::move(host), engine::game1::definition())
    {
    }
    bool holdNext = false;
    std::vector<std::string> seen;
    std::shared_ptr<platform::Timer> later;

protected:
    void spinStarted() override { seen.push_back("started"); }
    void reelStopped(int k) override { seen.push_back("stopped " + std::to_string(k)); }
    bool reelSettled(int k) override
    {
        seen.push_back("settled " + std::to_string(k));
        if (k != 3) return true;
        later = runtime().createTimer(500, 1);
        later->onTick("evaluate", [this](platform::Timer&) { evaluate(); }, keep());
        later->start();
        return false;
    }
    bool reelThreeTravels() override
    {
        bool travels = !holdNext;
        holdNext = false;
        return travels;
    }
    void spinPaid(int64_t win) override { seen.push_back("paid " + std::to_string(win)); }
};

using HookTest = MachineTest<HookMachine>;

TEST_F(HookTest, HooksComeInTheSpinsOrderAndTheEvaluationWaits)
{
    prepareFor({6, 3, 0});
    machine->seen.clear();
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(machine->winMoney, 0); // not yet evaluated
    frames(30);
    EXPECT_EQ(machine->winMoney, 500);
    EXPECT_EQ(machine->seen, (std::vector<std::string>{"started", "stopped 1", "settled 1", "stopped 2", "settled 2",
                                                       "stopped 3", "settled 3", "paid 500"}));
    finishSpin();

    // A held reel 3 stays where it is, draws nothing and is not settled.
    const double y3 = child("strip3")->y();
    machine->holdNext = true;
    machine->seen.clear();
    SpinPlan plan;
    plan.to = quietNextLine();
    plan.reelThreeHeld = true;
    queuePlan(plan);
    tap("spin_btn");
    finishSpin();
    EXPECT_EQ(child("strip3")->y(), y3);
    EXPECT_EQ(hp->random().pending(), 0u);
    EXPECT_EQ(machine->stopPosition(3), 0.0);
}

// The pulse without overlays: no colour overlay, bgOverlay never touched, the
// bulb only from 40 times the bet.
class QuietPulseTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        d.presentation.colourOverlay = false;
        d.presentation.overlayBlink = false;
        d.presentation.resetOverlay = false;
        d.presentation.bulbFromRatio = 40;
    }
};

TEST_F(QuietPulseTest, AWinBelowFortyTimesPulsesWithoutOverlaysOrBulb)
{
    prepareFor({6, 3, 0});
    clip("bgOverlay")->setAlpha(0.3);
    queueSpin({6, 3, 0});
    tap("spin_btn");
    EXPECT_EQ(clip("bgOverlay")->alpha(), 0.3); // the spin start leaves it alone
    frames(kFramesToEvaluation + 10);
    EXPECT_TRUE(machine->presentation().shows(1));
    EXPECT_EQ(child("colorOver"), nullptr);
    EXPECT_FALSE(child("lightBulb")->visible()); // 10 times the bet
    EXPECT_EQ(clip("bgOverlay")->alpha(), 0.3);
}

// The pieces together on one of the game's own screens (11 cells at anchor 345),
// as a three-coin machine with forced stops would take them.
class OwnScreenTest : public MachineTest<reelMachine> {
protected:
    std::filesystem::path assetDir() const override { return QUENMARA_ASSET_DIR; }
    machineDefinition definition() const override
    {
        machineDefinition d;
        d.className = "game2";
        d.screen = "game2";
        d.geometry = {11, 196.0, 345.0};
        engine::StripMap map({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        d.stripMaps = {map, map, map};
        d.snap = engine::SnapVariant::NearestHalf;
        d.stripMapMoment = engine::StripMapMoment::Evaluation;
        d.payTable = engine::PayTable({{"three alike", engine::allAlike(), {engine::threeOf(2, 10, 4)}}});
        d.betControl = engine::BetControl::ThreeCoin;
        d.winThreshold = 0;
        d.spinSoundRule = engine::SpinSoundRule::Cycle;
        d.spinSounds = {"spinSoundV1", "spinSoundV2", "spinSoundV3"};
        engine::ForcedStops f;
        f.stopList = {1, 2, 3, 7};
        d.forcedStops = f;
        d.symbolFrameReset = 13;
        d.panelSlide = false;
        return d;
    }
};

TEST_F(OwnScreenTest, AForcedSpinOnElevenCellsReadsAndPaysExactly)
{
    EXPECT_EQ(text("bet"), "3");
    SpinPlan plan;
    plan.to = {2, 2, 2};
    plan.forced = true;
    prepareFor({6, 6, 2});
    const int64_t balance = host->balance;
    queuePlan(plan);
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    EXPECT_EQ(hp->random().pending(), 0u);
    EXPECT_EQ(machine->stopPosition(1), 2.0);
    EXPECT_EQ(machine->stopPosition(3), 2.0);
    EXPECT_EQ(child("strip1")->y(), 345.0 - 2 * 196.0);
    EXPECT_EQ(machine->winMoney, 30);
    finishSpin();
    EXPECT_EQ(host->balance, balance - 3 + 30);
}

// ------------------------------------ count-up end order and badge limit

// The level-boost offer first, and the new-machine badge up to level 85.
class OfferFirstTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        d.countUpEnd = engine::CountUpEndOrder::OfferFirst;
        d.newMachineBadgeLimit = 85;
    }
    bool levelBoostOffered() const override { return false; }
    size_t indexOf(const std::string& name)
    {
        for (size_t i = 0; i < machine->numChildren(); ++i) {
            if (machine->childAt(i)->name() == name) return i;
        }
        return machine->numChildren();
    }
};

TEST_F(OfferFirstTest, TheOfferLiesUnderTheLevelUpAndTheBadgeShowsAtThirty)
{
    prepareFor({6, 3, 0});
    host->profile.set("levelNumber", platform::StoreValue::number(29));
    host->profile.set("diamond", platform::StoreValue::number(0));
    machine->updateLevel(false);
    host->profile.set("diamond", platform::StoreValue::number(899));
    queueSpin({6, 3, 0});
    tap("spin_btn");
    finishSpin();
    ASSERT_NE(child("levelUpMsg"), nullptr);
    ASSERT_NE(child("level2xPopUp"), nullptr);
    EXPECT_LT(indexOf("level2xPopUp"), indexOf("levelUpMsg"));
    EXPECT_TRUE(child("levelUpMsg.newMachineMc")->visible());
}

// -------------------------------------- a reward and a spin never collide

// A machine whose coin flight leaves the controls alone.
class LockFreeTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override { d.coinFlightLock = false; }
    // A video's coins arriving: the shell writes them into winMoney and starts the coin.
    void reward(int64_t amount)
    {
        machine->winMoney = amount;
        machine->addOnEnterFrame();
    }
};

TEST_F(LockFreeTest, ARewardEndingMidSpinOffersNothingBeforeTheEvaluation)
{
    prepareFor({6, 3, 0});
    const int64_t balance = host->balance;
    const int64_t spins = host->spins;
    reward(100);
    frames(5);
    ASSERT_EQ(machine->phase(), Phase::CoinFlight);
    queueSpin({6, 3, 0});
    tap("spin_btn"); // Spin takes taps during the flight
    ASSERT_EQ(machine->phase(), Phase::Spinning);
    tap("spin_btn"); // and no second bet
    EXPECT_EQ(host->spins, spins + 1);
    machine->shouldOpenLevelUpPage = true; // a level-up due at the next count-up end
    // The coin lands after 1 s; its 100 credits count in 20 frames, ending mid-spin.
    frames(85);
    ASSERT_EQ(machine->phase(), Phase::Spinning);
    EXPECT_EQ(host->balance, balance - 50 + 100);
    EXPECT_FALSE(child("doubleBtn")->visible());
    EXPECT_EQ(child("levelUpMsg"), nullptr);
    for (const char* b : {"spin_btn", "lobbyBtn", "betPlus", "betMax_btn"}) EXPECT_FALSE(child(b)->takesTaps()) << b;
    // The spin's own evaluation and count-up follow, and then the pop-up.
    frames(kFramesToEvaluation - 85 - 1);
    EXPECT_EQ(machine->winMoney, 500);
    EXPECT_EQ(child("levelUpMsg"), nullptr);
    finishSpin();
    EXPECT_NE(child("levelUpMsg"), nullptr);
}

TEST_F(LockFreeTest, ASpinEvaluatedDuringARewardsCountUpIsCountedUpAfterIt)
{
    prepareFor({6, 3, 0});
    const int64_t balance = host->balance;
    reward(4900); // counts in 98 frames of 50: still running at the evaluation
    frames(5);
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(kFramesToEvaluation - 1);
    // Evaluated apart: the reward alone is being counted, the spin's 500 wait.
    EXPECT_EQ(machine->winMoney, 4900);
    EXPECT_EQ(machine->phase(), Phase::CountingUp);
    EXPECT_EQ(profileScore(), balance - 50 + 4900 + 500);
    while (host->balance == balance - 50) frames(1);
    // The reward's end credits it in full and starts the spin's count-up at once.
    EXPECT_EQ(host->balance, balance - 50 + 4900);
    EXPECT_EQ(machine->winMoney, 500);
    EXPECT_FALSE(child("doubleBtn")->visible());
    EXPECT_FALSE(child("betPlus")->takesTaps());
    finishSpin();
    EXPECT_EQ(host->balance, balance - 50 + 4900 + 500);
    EXPECT_EQ(profileScore(), host->balance);
    EXPECT_TRUE(child("doubleBtn")->visible());
}

TEST_F(LockFreeTest, ASpinsWinWaitingForAFlyingCoinAllowsNoFurtherSpin)
{
    prepareFor({6, 3, 0});
    const int64_t balance = host->balance;
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(75);
    reward(100); // its coin still flies at the evaluation
    frames(kFramesToEvaluation - 75);
    ASSERT_EQ(machine->phase(), Phase::CoinFlight);
    EXPECT_EQ(machine->winMoney, 100);
    const int64_t spins = host->spins;
    // The spin's 500 wait for the coin (landing 30 frames on): Spin starts nothing meanwhile.
    for (int i = 0; i < 25; ++i) {
        rt().postTap(child("spin_btn")->stageBounds().centre());
        frames(1);
    }
    EXPECT_EQ(host->spins, spins);
    finishSpin();
    EXPECT_EQ(host->spins, spins);
    EXPECT_EQ(host->balance, balance - 50 + 100 + 500);
}

// ------------------------ a reveal never blanks a reel the presentation shows

class RevealedWinTest : public RevealTest {
protected:
    void tweak(machineDefinition& d) const override
    {
        RevealTest::tweak(d);
        d.betControl = engine::BetControl::ThreeCoin;
        d.winThreshold = 0;
        d.countUp = engine::CountUpTable::fast();
    }
};

TEST_F(RevealedWinTest, ASmallWinCountedUpWithinTheRevealKeepsReelThreeShown)
{
    spinTo({6, 3, 0});
    frames(kFramesToEvaluation - 1);
    // 0 with a 6 pays 10 times the bet: 30 credits, counted up in 6 frames.
    ASSERT_EQ(machine->winMoney, 30);
    frames(20); // past the count-up's end and the reveal's 200 ms
    ASSERT_EQ(machine->winMoney, 0);
    auto* a3 = clip("animation3");
    EXPECT_EQ(a3->alpha(), 1.0);
    EXPECT_EQ(a3->currentLabel(), "animation0");
}

// ----------------------- a machine that has left ends its cosmetic work

class EndlessPulseTest : public PieceTest {
protected:
    void tweak(machineDefinition& d) const override { d.presentation.beepsPerReel = 0; }
};

TEST_F(EndlessPulseTest, LeftDuringAPresentationWithoutBudgetItIsPaidOnceAndFreed)
{
    prepareFor({6, 3, 0});
    const int64_t balance = host->balance;
    queueSpin({6, 3, 0});
    tap("spin_btn");
    frames(kFramesToEvaluation + 30);
    ASSERT_TRUE(machine->presentation().shows(1));
    std::weak_ptr<reelMachine> alive = machine;
    rt().stage().removeChild(machine.get());
    machine.reset();
    frames(60 * 10);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(host->balance, balance - 50 + 500);
    EXPECT_EQ(profileScore(), host->balance);
    EXPECT_EQ(host->inFlight, 0);
}

} // namespace
