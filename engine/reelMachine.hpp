#pragma once
// `reelMachine`: the machine screen that every machine class is. The engine
// runs one spin cycle on the data of a `machineDefinition`; a machine class is
// this engine with its definition plus the operations it replaces. The
// replaceable operations are the virtual ones below, declared in the order of
// the spin cycle and bearing the engine's names; a replacement keeps its place
// in the cycle and may reuse the protected steps the engine's own versions are
// made of. Machines never call each other.
//
// Controls follow one state of the machine (see `Phase`): Spin, the bet buttons
// and the lobby button are enabled from the phase alone, so a count-up that
// ends while the reels turn never gives the controls back mid-spin.
//
// A machine left during a spin (removed by the shell) finishes it off screen:
// the running tweens and the count-up keep the instance alive until they end,
// and its win reaches the shell's balance and the profile. After it has left it
// plays no sound, opens no pop-up and calls no ad operation.
#include "engine/machine_definition.hpp"
#include "engine/machine_host.hpp"

#include "shell/machine_surface.hpp"

#include "platform/easing.hpp"
#include "platform/scene.hpp"
#include "platform/services.hpp"
#include "platform/tween.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Runtime;
class SoundChannel;
class TextField;
class Timer;
} // namespace platform

namespace engine {

class WinPresentation;

class reelMachine : public shell::machineSurface {
public:
    // The state the controls follow.
    enum class Phase {
        Idle,       // Spin starts a spin; every control takes taps
        Spinning,   // from the spin start to the evaluation: no control takes taps
        CoinFlight, // a reward coin flies (with the lock: no control takes taps)
        CountingUp, // Spin finishes the count-up; bet and lobby buttons take no taps
        Feature,    // the machine's own feature holds the controls as a count-up does
    };

    // Makes a machine of class M (constructed from (rt, host, extra...)) ready
    // to be placed on the stage.
    template <class M, class... Extra>
    static std::shared_ptr<M> make(platform::Runtime& rt, std::unique_ptr<machineHost> host, Extra&&... extra)
    {
        auto m = std::make_shared<M>(rt, std::move(host), std::forward<Extra>(extra)...);
        m->init();
        return m;
    }

    // Fills the screen from the definition's descriptor. Throws std::runtime_error
    // when the descriptor lacks a strip, a blur strip or the `ref` marker.
    reelMachine(platform::Runtime& rt, std::unique_ptr<machineHost> host, machineDefinition definition);
    ~reelMachine() override;

    const machineDefinition& definition() const { return def_; }
    // The library clip `clip` is among what the machine adds only when it shows
    // it (a pop-up, a win's overlay): its art is made ready under the entry cover.
    void addsLater(const std::string& clip);
    Phase phase() const;
    bool hasLeft() const { return left_; }

    // --- machineSurface
    void addOnEnterFrame() override;
    void openLevelBoost() override;

    // --- the replaceable operations, in the order of the spin cycle
    virtual void meOnStageNow();
    virtual void meNotOnStageNow();
    virtual void changeTheBet(const std::string& buttonName);
    virtual int64_t setBet(int rung) const;
    virtual void spin();
    virtual void spinFunc();
    virtual void moveReels();
    virtual void moveReel3();
    virtual void scrollFinished(platform::DisplayObject& strip);
    virtual void shakeTween(platform::DisplayObject& strip);
    virtual void shakeFinished(platform::DisplayObject& strip);
    virtual void beepSymbols(int reel, double xGrown, double xRest, double restScale, double grownScale,
                             double overlayLevel);
    virtual void onEnterFrame();
    virtual void createCoinAnimation(double x, double y);
    virtual void updateDiamond();
    virtual void updateLevel(bool animate);
    virtual void openLevelUpMsg();
    virtual void closeLevelBoost();
    virtual void selectColor(const std::string& buttonName);
    virtual void checkWin(int64_t stake);
    virtual void checkSpinStreak();
    virtual void removeCongo();
    virtual void showVideo(const std::string& buttonName);
    virtual void closenoCreditsPopUp(const std::string& buttonName);
    virtual void setText(platform::TextField& field, int64_t amount);
    // An amount in plain digits (the bet, the win box), shrunk to fit its box.
    static void showAmount(platform::TextField& field, int64_t amount);

    // --- operations that are the same on every machine
    void handleKeys(platform::KeyEvent& e);
    void openLobby();
    void openSettings();
    void alterBet(const std::string& buttonName);
    void openDouble();
    void stopCount();
    void hideBlur(platform::DisplayObject& blurStrip);
    void hideBlur3(platform::DisplayObject& blurStrip);
    void stopAndPlayThirdSpinSound();
    void coinAnimationFinished();
    void loopWin();
    void stopWinSound();
    void updateTournyPrize();
    void expandOrRetract();
    void openNoCreditsPopUp();
    void closeLevelUpMsg();
    void openMultiplier();
    void collectTournyPrize();
    // The out-of-credits countdown's step (also run once when the pop-up opens).
    void countdownStep();
    // Whether one of the machine's pop-ups is open (it then holds the controls).
    bool popUpOpen() const;
    static double trim(double value) { return engine::trim(value); }
    // The diamonds needed for the next level: 50 per level, at most 900.
    static int64_t levelRequirement(int64_t level) { return level * 50 < 900 ? level * 50 : 900; }
    double getNumber(double offset) const { return engine::getNumber(offset, def_.geometry); }

    // --- state (start values as at creation; every visit is a new instance)
    machineHost* prntMain = nullptr; // the shell, set at entry
    int64_t betMoney = 50;
    int betMoneyValue = 1;
    int64_t winMoneyAnim = 0;
    int64_t balanceMoneyAnim = 0;
    double numOne = 0, numTwo = 0, numThree = 0; // stop positions, then symbol numbers
    int totalReelSpinInOne = 0;
    bool thirdSpin = false;
    bool oneShouldAnimate = false, twoShouldAnimate = false, threeShouldAnimate = false;
    // Symbol number shown by each win clip; NaN: none yet.
    double animation1FrameNumber, animation2FrameNumber, animation3FrameNumber;
    int lightBulbNumber = 1;
    int totalBeeps = 0;
    std::shared_ptr<platform::Clip> colorOver;
    int soundValue = 0;
    bool submitScoreOnce = false;
    std::shared_ptr<platform::SoundChannel> spinSoundChannel, winSoundChannel;
    std::shared_ptr<platform::DisplayObject> coinOnStage;
    int64_t diamondRequired = 50;
    bool shouldOpenLevelUpPage = false;
    bool singleMultiplier = false;
    int singleMultiplierVal = 0;
    bool doubleCollect = false;
    int totalDoublePlayed = 0;
    bool firstLevelBoost = false;
    std::string tournyState = "expanded";
    std::string userSelected, autoColor; // the double-up's colours, "red" or "black"
    // The open pop-ups (empty when closed); each exists at most once.
    std::shared_ptr<platform::Clip> levelUpMsgPage, cardGame, miniGamePage, congoPage, noCreditsPopUpPage, lvl2x,
        tournyWonPage;
    std::shared_ptr<platform::Timer> timerLeft; // the out-of-credits countdown, 1 s

    // The forced-stop flag of the spin: true from the spin start; cleared at reel
    // 1's stop by the forced-stop roll (a forced spin).
    bool winSomething = true;
    int spinSoundPlayed = 0; // the spin-sound cycle's counter
    // The paying lines of the last evaluation (machines with several lines).
    std::vector<LineWin> lineWins;
    // The one line's result in the pay table at the last evaluation (one-line machines).
    PayResult evaluatedLine;

    // Reel k (1..3) views of the per-reel fields.
    double& reelValue(int k);
    bool& shouldAnimate(int k);
    double& frameNumber(int k);
    // Reel k's stop position as it stopped (forced stops and the suspense
    // outcome included), before any strip map; NaN before the first stop.
    double stopPosition(int k) const { return stops_[static_cast<size_t>(k - 1)]; }

    const char* kindName() const override { return "reelMachine"; }

    // --- the placed parts and the machine's services, for presentations and
    // machine pieces (reel k: 1..3; reel window i: 0..5, 3..5 the blur strips')
    const std::shared_ptr<platform::DisplayObject>& reelStrip(int k) const { return strip_[static_cast<size_t>(k - 1)]; }
    const std::shared_ptr<platform::DisplayObject>& blurStripOf(int k) const
    {
        return blurStrip_[static_cast<size_t>(k - 1)];
    }
    const std::shared_ptr<platform::Clip>& winClip(int k) const { return animation_[static_cast<size_t>(k - 1)]; }
    const std::shared_ptr<platform::Clip>& glazeOf(int k) const { return glaze_[static_cast<size_t>(k - 1)]; }
    const std::shared_ptr<platform::ReelWindow>& reelWindowOf(int i) const { return window_[static_cast<size_t>(i)]; }
    const std::shared_ptr<platform::Clip>& lightBulbClip() const { return lightBulb_; }
    const std::shared_ptr<platform::Clip>& bgOverlayClip() const { return bgOverlay_; }
    platform::Runtime& runtime() const { return rt_; }
    WinPresentation& presentation() const { return *presenter_; }
    // Sounds and shell calls that go quiet once the machine has left.
    std::shared_ptr<platform::SoundChannel> playSound(const std::string& name);
    double draw();
    // Keeps the machine alive until a tween or timer that holds it ends.
    std::shared_ptr<void> keep();
    platform::Tween& tweenTo(const std::shared_ptr<platform::DisplayObject>& target, double seconds,
                             const platform::TweenProps& props, platform::Ease ease = platform::Ease::Linear,
                             bool overwrite = false);
    int reelOf(const platform::DisplayObject& strip) const; // 1..3, or 0
    std::string symbolLabel(double frameNumber) const;

protected:
    // Steps the engine's operations are made of, for replacements to reuse.
    void init();
    void wireButtons();
    void createReelWindows();
    void cacheStillLayers();
    // Enables the controls and picks Spin's handler from the phase.
    void refreshControls();
    void onSpinTap();
    // The spin start after the out-of-credits gate (spinFunc's step 2).
    void startSpin();
    void takeBet();
    // The presentation reset of the spin start.
    void resetPresentation();
    // Reel 3's landing after its reading (suspense outcome, map, trigger, settle).
    void reelThreeLanded(double reading);
    void applyStripMap();
    // The stop rules of reel k (1..3) after its reading is stored: the forced
    // stop, then the stop sound.
    void forceStop(int k);
    void playStopSound(int k);
    // Reel k's run of `distance` units: its strip in `seconds`, its blur strip
    // in `blurSeconds`, both linear and replacing their tweens; the strip's
    // arrival is the reel's stop (`scrollFinished`), the blur's hides it.
    void runReel(int k, double distance, double seconds, double blurSeconds);
    // Places reel k on stop position p (strip, and the blur strip when asked);
    // the settle lifts it by 25 units. Returns p taken into [0, M).
    double placeReel(int k, double p, bool withBlur);
    // The wild reveal at reel k's settle.
    void revealWild(int k);
    // The evaluation after reel 3's settle (a machine that defers it calls it later).
    void evaluate();
    void showWinClips();
    int64_t applyPayTable();
    void evaluationTail(int64_t spinWin);
    // Neutral spin-cycle hooks; the engine's do nothing.
    // At the end of the spin start, after the bet is taken and the reels set off.
    virtual void spinStarted() {}
    // Reel k has stopped (read, forced, sounded), before its settle; reel 3 only
    // when no suspense spin starts at this stop.
    virtual void reelStopped(int /*reel*/) {}
    // Reel k has settled (after its wild reveal). For reel 3, false defers the
    // evaluation: the machine calls `evaluate()` itself later; true goes on to
    // the definition's settle step, if any, and the evaluation.
    virtual bool reelSettled(int /*reel*/) { return true; }
    // After every evaluation, its tail included.
    virtual void evaluated() {}
    // Whether reel 3 travels this spin; false holds it: it travels 0 units, is
    // not read at its stop, plays no settle and goes straight to its settle's end.
    virtual bool reelThreeTravels() { return true; }
    // Whether reel 3's landing may start the suspense spin (false: a run of the
    // machine's own, such as a free re-spin).
    virtual bool suspenseCanStart() const { return true; }
    // In the evaluation tail, a win above the definition's `winThreshold`, after
    // the double-win doubling and before the mini-game multiplier.
    virtual void spinPaid(int64_t /*win*/) {}
    // Starts the feature's own win sound instead of the engine's choice (true when it did).
    virtual bool playFeatureWinSound() { return false; }
    // At the end of a count-up, once its amount is credited, shown and saved.
    virtual void countUpCredited() {}
    // While true, the controls stay as during a count-up (Spin only finishes one;
    // bet and lobby buttons take no taps) and the double-up is not offered.
    virtual bool featureHoldsControls() const { return false; }
    void startWinSound(const std::string& name);
    void startCountUp();
    void endOfCountUp();
    void reportScore(int64_t amount);
    // Keeps the profile at balance plus the wins still to be counted.
    void recordPendingWin(int64_t amount);
    void saveCredits();
    void afterPayPopUps();
    void firstLevelBoostOffer();
    // A reward joins whatever is still due (a count-up or a coin flight) and is counted up.
    void creditReward(int64_t amount);
    // An amount is waiting in winMoney: a count-up, a coin flight or a won double-up's result.
    bool amountDue() const;
    // Credits shown in an open pop-up and not yet due: the level reward, the tournament prize.
    int64_t promisedCredits() const;
    // Lays a pop-up from the asset library over the machine; null when one is open already.
    std::shared_ptr<platform::Clip> layPopUp(std::shared_ptr<platform::Clip>& slot, const std::string& clipName);
    void dropPopUp(std::shared_ptr<platform::Clip>& slot);
    void stopCountdown();

    platform::Runtime& rt_;
    std::unique_ptr<machineHost> host_;
    machineDefinition def_;
    bool left_ = false;
    bool spinning_ = false;
    bool countUpRegistered_ = false;
    bool coinFlying_ = false;
    int64_t pendingRecorded_ = 0; // this machine's share of the host's credits in flight
    double winRatio_ = 0.0;       // the last evaluated win in bets
    int64_t lastCredited_ = 0;    // the amount of the last count-up: the double-up's stake
    bool rewardArrived_ = false;  // a coin reward came in (told apart from a video that never plays)
    std::shared_ptr<platform::Timer> doubleResult_; // the double-up's 1.5 s result
    std::array<double, 3> stops_;                   // stop positions, see stopPosition
    bool reelThreeHeld_ = false;                    // reel 3 does not travel this spin
    // A spin's win evaluated while a reward was still due: counted up after it.
    int64_t spinWinWaiting_ = 0;
    std::unique_ptr<WinPresentation> presenter_;
    std::unique_ptr<SettleStep> settle_; // the definition's settle step, or none
    std::array<std::shared_ptr<platform::Timer>, 3> bigWinOffTimer_; // the wild reveals' timers

    // Placed children, found once.
    std::array<std::shared_ptr<platform::DisplayObject>, 3> strip_, blurStrip_;
    std::array<std::shared_ptr<platform::Clip>, 3> animation_, glaze_;
    std::array<std::shared_ptr<platform::ReelWindow>, 6> window_;
    std::shared_ptr<platform::DisplayObject> ref_;
    std::shared_ptr<platform::Clip> thirdReelAnimation_, lightBulb_, bgOverlay_;
    std::shared_ptr<platform::DisplayObject> spinBtn_, betPlus_, betMinus_, betMax_, lobbyBtn_, doubleBtn_;
    platform::TextField *totalCredits_ = nullptr, *betText_ = nullptr, *winnerPaid_ = nullptr,
                        *levelNumberDisplay_ = nullptr;
    std::shared_ptr<platform::DisplayObject> levelBar_, levelMask_;

private:
    void lookUpChildren();
};

} // namespace engine
