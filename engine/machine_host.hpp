#pragma once
// What a machine uses of the shell: the shared fields and the operations of
// `Main`. In the game the composition root forwards them to `Main`
// (`machines::mainHost`); tools and tests that run machines without the shell
// give their own.
#include <cstdint>

namespace platform {
class KeyValueStore;
}

namespace shell {
class machineSurface;
}

namespace engine {

class machineHost {
public:
    virtual ~machineHost() = default;

    // --- shared state
    virtual int64_t& balanceMoney() = 0;
    // Wins decided by machines but not yet counted into balanceMoney.
    virtual int64_t& creditsInFlight() = 0;
    virtual int64_t& totalSpins() = 0;
    virtual bool highMode() const = 0;
    virtual bool doubleTimerActive() const = 0;
    virtual platform::KeyValueStore& playerProfile() = 0;

    // --- operations
    virtual void displayIncentivizedAd(int64_t beforeView, int64_t afterView, shell::machineSurface* machine) = 0;
    // Whether the last video request found a network with a video (it plays, or its reward is on its way).
    virtual bool rewardedVideoPending() const { return true; }
    // A machine that has left has paid a win into the balance (the lobby shows it).
    virtual void creditsPaidOffScreen() {}
    virtual void openSettingsPage(shell::machineSurface* machine) = 0;
    virtual void openLobby(shell::machineSurface* machine, bool fromSettings) = 0;
    virtual void showLeaderBoard() = 0;
    virtual void setTimeLeftForBonus() = 0;
    virtual void remove2xTimer() = 0;
    virtual void test1() = 0;
    virtual void hideBanner() = 0;
    virtual void unHideBanner() = 0;
    virtual void loadInterAds() = 0;
    virtual void showInterAds() = 0;
    virtual void adForMini(bool resultClosed) = 0;
};

} // namespace engine
