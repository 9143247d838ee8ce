// The composition root: the catalogue registered with the shell, and the host
// through which the game's machines reach `Main` (kept apart so that tools
// making machines by name need neither the shell nor the ad manager).
#include "machines/catalogue.hpp"

#include "engine/machine_host.hpp"
#include "engine/reelMachine.hpp"

#include "ads/adManager.hpp"
#include "shell/Main.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"

namespace machines {

namespace {
// Forwards every machine operation to the shell.
class MainHost final : public engine::machineHost {
public:
    explicit MainHost(shell::Main& m) : m_(m) {}

    int64_t& balanceMoney() override { return m_.balanceMoney; }
    int64_t& creditsInFlight() override { return m_.machineCreditsInFlight; }
    int64_t& totalSpins() override { return m_.totalSpins; }
    bool highMode() const override { return m_.highMode; }
    bool doubleTimerActive() const override { return m_.doubleTimerActive; }
    platform::KeyValueStore& playerProfile() override { return m_.playerProfile; }

    void displayIncentivizedAd(int64_t before, int64_t after, shell::machineSurface* machine) override
    {
        m_.displayIncentivizedAd(before, after, machine);
    }
    bool rewardedVideoPending() const override { return m_.adSelector && m_.adSelector->videoPending(); }
    void creditsPaidOffScreen() override { m_.creditsPaidOffScreen(); }
    void openSettingsPage(shell::machineSurface* machine) override { m_.openSettingsPage(machine); }
    void openLobby(shell::machineSurface* machine, bool fromSettings) override { m_.openLobby(machine, fromSettings); }
    void showLeaderBoard() override { m_.showLeaderBoard(); }
    void setTimeLeftForBonus() override { m_.setTimeLeftForBonus(); }
    void remove2xTimer() override { m_.remove2xTimer(); }
    void test1() override { m_.test1(); }
    void hideBanner() override { m_.hideBanner(); }
    void unHideBanner() override { m_.unHideBanner(); }
    void loadInterAds() override { m_.loadInterAds(); }
    void showInterAds() override { m_.showInterAds(); }
    void adForMini(bool resultClosed) override { m_.adForMini(resultClosed); }

private:
    shell::Main& m_;
};
} // namespace

std::unique_ptr<engine::machineHost> mainHost(shell::Main& main) { return std::make_unique<MainHost>(main); }

void registerMachines(shell::Main& main)
{
    for (const auto& row : catalogue()) {
        main.addLobbyButton({row.button, row.launcher, row.className, row.lockClip, row.fromLevel});
        // A machine not built, or whose screen is not in the asset library, stays
        // unregistered: its lobby button then does nothing.
        if (!row.make || !row.definition) continue;
        if (!main.runtime().assets().has(row.definition().screen)) continue;
        std::string name(row.className);
        main.registerMachine(name, [name](platform::Runtime& rt, shell::Main& m) -> std::shared_ptr<shell::machineSurface> {
            return makeMachine(name, rt, mainHost(m));
        });
    }
}

} // namespace machines
