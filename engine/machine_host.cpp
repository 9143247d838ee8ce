/*
 * Connects machines to the shell by forwarding each call to one `Main` object. The adapter keeps
 * no state of its own, so hosts made for different machines on the same `Main` work on the same
 * balance and counters.
 */
#include "engine/machine_host.hpp"

#include "shell/Main.hpp"

#include "ads/adManager.hpp"

namespace engine {

namespace {
class MainHost final : public machineHost {
public:
    explicit MainHost(shell::Main& m) : m_(m) {}

    // Returns the shell's own field by reference, as the next two do; a machine's write changes it
    // at once, with no separate store step.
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
    // Without an ad selector the answer is false, whereas the interface's default is true. The
    // pointer test must come first, since the selector may be null.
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
    // Borrowed, not owned: the `Main` object must outlive every host that refers to it.
    shell::Main& m_;
};
} // namespace

std::unique_ptr<machineHost> mainHost(shell::Main& main) { return std::make_unique<MainHost>(main); }

} // namespace engine
