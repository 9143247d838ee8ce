#pragma once
// game19: three reels, one line, twelve-cell strips; 0 is the wild and three
// 0s pay 300 times the bet. Its feature, the crazy re-spin, may pay a paying
// line again: the win clips shiver, the reels turn once more free of charge,
// exactly one strip length, and the same line is evaluated and counted up
// again; each re-spin may be followed by another. Opens from level 100.
#include "engine/reelMachine.hpp"

#include <memory>
#include <string>

namespace classic {

class game19 : public engine::reelMachine {
public:
    game19(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host);
    static engine::machineDefinition definition();
    static bool suspenseTrigger(double a, double b);
    static engine::PayTable payTable();
    // Whether a draw r in [0, 1) makes a re-spin due for a chance value (a
    // paying rule's tag: 20, 25, 30 or 35).
    static bool respinDue(double r, int chance);
    // The chance that a line is paid again after a payment: (value + 0.5) % for
    // a rule with a chance value, 0 for three 0s.
    static double respinChance(const engine::PayResult& line);

    void spinFunc() override;
    // Leaving during the shiver: the re-spin still follows, off screen.
    void meNotOnStageNow() override;

    // The crazy re-spin's steps.
    void shiverTween();
    void shiverFinished(platform::DisplayObject& clip);
    void goCrazy();

    // --- the feature's state
    bool crazyCanHappen = false; // a paying line other than three 0s armed it since the paid spin began
    int shakeRandom = 0;         // the arming line's chance value
    bool shouldShiver = false;   // a re-spin is due
    std::shared_ptr<platform::SoundChannel> crazySoundPlay;
    bool inRespin() const { return respinning_; }
    const char* kindName() const override { return "game19"; }

protected:
    void spinPaid(int64_t win) override;
    void evaluated() override;
    bool suspenseCanStart() const override { return !respinning_; }
    bool playFeatureWinSound() override;
    void countUpCredited() override;
    bool featureHoldsControls() const override { return shouldShiver || respinning_; }

private:
    bool respinning_ = false; // from the re-spin's start to its evaluation
    int shiverRun_ = 0;       // the running shiver; a restarted one retires the old steps
    double shiverStartMs_ = -1.0; // the running shiver's start on the frame clock; -1: none runs
    double restThreeY_ = 0.0;     // animation3's rest position in the running shiver
};

} // namespace classic
