// Switching between the lobby and the machine screens, the two play timers
// that decide interstitials, the rate prompt and the shell's ad operations.
#include "shell/Main.hpp"

#include "shell/draw_consumers.hpp"
#include "shell/lobby.hpp"

#include "ads/adManager.hpp"

#include "platform/assets.hpp"
#include "platform/log.hpp"
#include "platform/net/url.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <algorithm>
#include <exception>


namespace shell {

std::string storePageUrl(const GameSettings& settings)
{
    return settings.storeHost + "/store/apps/details?id=" + platform::net::percentEncode(settings.storeId);
}

void Main::registerMachine(const std::string& machineName, MachineFactory factory)
{
    machines_[machineName] = std::move(factory);
}

void Main::addLobbyButton(const UnlockRow& row)
{
    for (auto& r : unlockTable_) {
        if (r.machine == row.machine) {
            r = row;
            return;
        }
    }
    unlockTable_.push_back(row);
}

bool Main::hasMachine(const std::string& machineName) const { return machines_.count(machineName) != 0; }

void Main::openMachine(const std::string& machineName)
{
    auto factory = machines_.find(machineName);
    if (factory == machines_.end()) {
        rt_.log().debug(machineName + " is not open yet");
        return;
    }
    // A tap aimed at a lobby that has already gone (two machine buttons in one
    // frame) opens nothing.
    if (!lobbyPage || !lobbyPage->onStage() || machinePage_) return;

    // A bonus still being counted in the lobby is counted at once, before the
    // machine copies the credits.
    finishShellCountUp();

    // A machine screen that cannot be built (its art lacks a strip or a
    // marker) leaves the player in the lobby, with the reason in the log.
    std::shared_ptr<machineSurface> machine;
    try {
        machine = factory->second(rt_, *this);
    } catch (const std::exception& e) {
        rt_.log().warning(machineName + " cannot be opened: " + e.what());
        return;
    }
    if (!machine) {
        rt_.log().warning(machineName + " cannot be opened");
        return;
    }

    gamePlayLoadingTimer->start();
    gamePlayTimer->start();
    fiveMinutesOver = false;
    if (lobbyPage) removeChild(lobbyPage.get());
    lobbyAnimationTimer->stop();
    timerLeft->stop();

    machinePage_ = machine;
    std::erase_if(machinesBuilt_, [](const auto& m) { return m.expired(); });
    machinesBuilt_.push_back(machine);
    machine->setName(machineName);
    addChild(machine);
    addSplashScreen();
    showInterAds();
}

void Main::openLobby(machineSurface* machine, bool fromSettings)
{
    if (leaderBoardOn) {
        removeLeaderBoard();
        return;
    }
    if (!fromSettings && settingsOn) {
        removeSettings();
        return;
    }
    // A call for a machine that is no longer on the screen changes nothing.
    if (machine == nullptr || machine != machinePage_.get() || !machine->onStage()) return;
    removeSettings();
    auto keep = machinePage_;
    machinePage_ = nullptr;
    removeChild(machine);
    addLobby();
    if (adSelector) adSelector->removeBannerAds();
    if (fiveMinutesOver) showInterAds();

    double u = rt_.random().next(draws::kLobby);
    bool rated = playerProfile.get("ratedStatus").asText() == "rated";
    if (10.0 * u < 3.0 && !ratePopUpPage && !rated) {
        ratePopUpPage = rt_.assets().create("ratePage");
        if (!ratePopUpPage) return;
        addChild(ratePopUpPage);
        for (const char* name : {"laterBtn", "neverBtn", "reviewBtn"}) {
            if (auto* b = ratePopUpPage->findChild(name)) {
                b->onTap("handleRate", [this](platform::Event& e) { handleRate(e); });
            }
        }
        ratePopUpPage->setVisible(false);
    }
}

int Main::machinesAlive() const
{
    return static_cast<int>(std::count_if(machinesBuilt_.begin(), machinesBuilt_.end(),
                                          [](const auto& m) { return !m.expired(); }));
}

void Main::gotoLobby() { openLobby(lastMachinePlayed.lock().get(), true); }

void Main::handleRate(platform::Event& e)
{
    if (!ratePopUpPage || e.currentTarget == nullptr) return;
    const std::string& name = e.currentTarget->name();
    if (name == "reviewBtn") rt_.urls().openUrl(storePageUrl(settings_), "_blank");
    if (name == "neverBtn" || name == "reviewBtn") {
        playerProfile.set("ratedStatus", platform::StoreValue::text("rated"));
        playerProfile.flush();
    }
    // The field stays set: a run offers the prompt at most once.
    removeChild(ratePopUpPage.get());
}

void Main::test1()
{
    if (adSelector) adSelector->showBannerAds();
}

void Main::hideBanner()
{
    if (adSelector) adSelector->hideBanner();
}

void Main::unHideBanner()
{
    if (adSelector) adSelector->unHideBanner();
}

void Main::loadInterAds()
{
    if (adSelector) adSelector->loadInterAds();
}

void Main::showInterAds()
{
    if (adSelector) adSelector->showInterAds();
}

void Main::adForMini(bool resultClosed)
{
    if (!resultClosed) {
        loadInterAds();
        hideBanner();
    } else {
        showInterAds();
        unHideBanner();
    }
}

} // namespace shell
