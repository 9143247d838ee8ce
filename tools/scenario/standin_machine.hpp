#pragma once
// A plain machine screen for shell scenarios: it loads the credits on entry,
// asks for the banner, and has a lobby button, a settings button and the back
// key, like every machine. It has no reels: `spinBtn` pays a fixed win of 100
// (doubled during the double-win period) and earns one diamond per spin times
// `levelMultiplier`. Its video buttons ask the shell for rewards as a machine's
// do: `videoBtn` the double-win period, `boostBtn` the level boost, `coinBtn`
// 10,000 credits, `levelBtn` 100 / 200 times the level. It carries the children
// the shell drives during the timed periods (`timerDisp` with its
// `doubleTimeLeftText`, `light4`, `twoXMc`, and a machine-level
// `doubleTimeLeftText` or, with a cover, `watchDisableBtn`). Coin rewards are
// added to whatever it is still counting, 100 credits a frame.
#include "shell/machine_surface.hpp"

#include <memory>

namespace platform {
class Runtime;
}

namespace scenario {

class standinMachine : public shell::machineSurface {
public:
    static constexpr int64_t kSpinWin = 100;
    static constexpr int64_t kCountStep = 100;

    standinMachine(platform::Runtime& rt, shell::Main& shell, bool withCover = false);
    static std::shared_ptr<shell::machineSurface> create(platform::Runtime& rt, shell::Main& shell);
    static std::shared_ptr<shell::machineSurface> createWithCover(platform::Runtime& rt, shell::Main& shell);

    void addOnEnterFrame() override;
    void openLevelBoost() override;
    const char* kindName() const override { return "standinMachine"; }

    int levelBoostOffers = 0; // how often the shell reopened the offer
    int64_t counting = 0;     // credits still to count

private:
    void meOnStageNow();
    void meNotOnStageNow();
    void spin();
    void startCount(int64_t amount);
    void countStep();
    void showCredits();

    platform::Runtime& rt_;
    shell::Main& shell_;
};

} // namespace scenario
