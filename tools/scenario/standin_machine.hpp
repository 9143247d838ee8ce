#pragma once
// A plain machine screen for shell scenarios: it loads the credits on entry,
// asks for the banner, and has a lobby button, a settings button and the back
// key, like every machine. It spins nothing.
#include "shell/machine_surface.hpp"

#include <memory>

namespace platform {
class Runtime;
}

namespace scenario {

class standinMachine : public shell::machineSurface {
public:
    standinMachine(platform::Runtime& rt, shell::Main& shell);
    static std::shared_ptr<shell::machineSurface> create(platform::Runtime& rt, shell::Main& shell);

    void addOnEnterFrame() override {}
    void openLevelBoost() override {}
    const char* kindName() const override { return "standinMachine"; }

private:
    void meOnStageNow();
    void meNotOnStageNow();

    platform::Runtime& rt_;
    shell::Main& shell_;
};

} // namespace scenario
