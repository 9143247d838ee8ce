#pragma once
// The lobby screen: credits, tickets, level bar, the hourly bonus and three
// room pages of machine buttons. Its placed children come from the asset
// descriptor "lobby". While placed it counts its decorative jackpot and, on a
// phone, listens to the back key (exit dialog) and the app's activation.
// Leaving the screen removes every application listener it added.
#include "platform/scene.hpp"
#include "platform/services.hpp"

#include <memory>

namespace platform {
class Runtime;
class Timer;
} // namespace platform

namespace shell {

class Main;

class lobby : public platform::Clip {
public:
    static constexpr double kJackpotStart = 10000000.0;

    // Builds a lobby with its placed children, ready to be added to the stage.
    static std::shared_ptr<lobby> create(platform::Runtime& rt, Main& shell);

    lobby(platform::Runtime& rt, Main& shell);
    ~lobby() override;

    void meOnStage();
    void meNotOnStage();
    void handleKeys(platform::KeyEvent& e);
    void handleActivate();
    void handleDeactivate();
    void countProgDummy();

    double progDummy = kJackpotStart;
    std::shared_ptr<platform::Timer> progDummyTimer;

    const char* kindName() const override { return "lobby"; }

private:
    platform::Runtime& rt_;
    Main& shell_;
    bool deviceEvents_ = false;
};

} // namespace shell
