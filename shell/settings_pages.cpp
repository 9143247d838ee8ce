// The two settings pop-ups: the lobby's (sound and reminder switches) and the
// machine's (sound, leaderboard, back to the lobby, an inert pay-chart button).
// Each exists at most once; its backdrop closes that very pop-up.
#include "shell/Main.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

namespace shell {

using platform::StoreValue;

namespace {
// Frame 1 of a switch clip shows on and frame 2 shows off; changeSoundStatus uses the same two
// frames directly.
void showSwitch(platform::Clip& popUp, const char* name, bool on)
{
    if (auto* sw = popUp.find<platform::Clip>(name)) sw->gotoAndStop(on ? 1 : 2);
}
} // namespace

// Only the exact text "on" counts, so an absent status would read as off. Both settings pages
// therefore store "on" for an absent status before they call this.
bool Main::soundOn() const { return playerProfile.get("soundStatus").asText() == "on"; }

void Main::openLobbySettingsPage()
{
    // The stage is tested as well as the pointer because removeLobbySettingsPage leaves the member
    // set. openSettingsPage can test its pointer alone, since removeSettings clears that one.
    if (lobbySettingsPage && lobbySettingsPage->onStage()) return;
    lobbySettingsPage = rt_.assets().create("lobbySettings");
    if (!lobbySettingsPage) return;
    auto& page = *lobbySettingsPage;
    addChild(lobbySettingsPage);
    if (playerProfile.get("soundStatus").absent()) {
        playerProfile.set("soundStatus", StoreValue::text("on"));
        playerProfile.flush();
        rt_.audio().setGlobalVolume(1.0);
    }
    showSwitch(page, "soundOnOff", soundOn());
    rt_.audio().setGlobalVolume(soundOn() ? 1.0 : 0.0);
    // Anything but "off" shows as on, so an absent status appears switched on without being
    // written.
    showSwitch(page, "notificationOnOff", playerProfile.get("notificationStatus").asText() != "off");
    if (auto* sw = page.findChild("soundOnOff")) sw->onTap("changeSoundStatus", [this](platform::Event& e) { changeSoundStatus(e); });
    if (auto* sw = page.findChild("notificationOnOff")) {
        sw->onTap("changeNotificationStatus", [this](platform::Event&) { changeNotificationStatus(); });
    }
    if (auto* back = page.findChild("blackArea")) {
        // The handler is stored inside the page, so it holds the page weakly to avoid a cycle that
        // would keep it alive.
        std::weak_ptr<platform::Clip> self = lobbySettingsPage;
        back->onTap("removeLobbySettingsPage", [this, self](platform::Event&) {
            auto p = self.lock();
            if (p) removeChild(p.get());
            if (p == lobbySettingsPage) removeLobbySettingsPage();
        });
    }
}

void Main::changeNotificationStatus()
{
    // Storing "on" first makes the toggle agree with what the page shows: from an absent status
    // the first tap reads "on" and stores "off".
    if (playerProfile.get("notificationStatus").absent()) {
        playerProfile.set("notificationStatus", StoreValue::text("on"));
        playerProfile.flush();
    }
    bool wasOn = playerProfile.get("notificationStatus").asText() == "on";
    if (lobbySettingsPage) showSwitch(*lobbySettingsPage, "notificationOnOff", !wasOn);
    playerProfile.set("notificationStatus", StoreValue::text(wasOn ? "off" : "on"));
    playerProfile.flush();
    // Turning the reminder off also cancels the one already scheduled.
    if (wasOn && notificationsAvailable_) rt_.notifications().cancel(DAILY_NOTIFICATION_ID);
}

void Main::removeLobbySettingsPage()
{
    if (lobbySettingsPage) removeChild(lobbySettingsPage.get());
}

// The machine is remembered even when the page is already open, as this comes before that check. A
// null machine leaves the earlier one in place, unlike displayIncentivizedAd, which clears it.
void Main::openSettingsPage(machineSurface* machine)
{
    if (machine != nullptr) {
        lastMachinePlayed = std::static_pointer_cast<machineSurface>(machine->shared_from_this());
    }
    if (settingsPage) return;
    settingsPage = rt_.assets().create("settingsMc");
    if (!settingsPage) return;
    // Set only once the clip exists, so a failed creation leaves settingsOn unchanged.
    settingsOn = true;
    auto& page = *settingsPage;
    addChild(settingsPage);
    if (playerProfile.get("soundStatus").absent()) {
        playerProfile.set("soundStatus", StoreValue::text("on"));
        playerProfile.flush();
    }
    showSwitch(page, "soundOnOff", soundOn());
    rt_.audio().setGlobalVolume(soundOn() ? 1.0 : 0.0);
    if (auto* b = page.findChild("soundOnOff")) b->onTap("changeSoundStatus", [this](platform::Event& e) { changeSoundStatus(e); });
    if (auto* b = page.findChild("paychartBtn")) b->onTap("openPaychart", [this](platform::Event&) { openPaychart(); });
    if (auto* b = page.findChild("leaderBoard")) b->onTap("showLeaderBoard", [this](platform::Event&) { showLeaderBoard(); });
    if (auto* b = page.findChild("lobbyBtn")) b->onTap("gotoLobby", [this](platform::Event&) { gotoLobby(); });
    if (auto* b = page.findChild("blackArea")) b->onTap("removeSettings", [this](platform::Event&) { removeSettings(); });
}

void Main::removeSettings()
{
    settingsOn = false;
    if (settingsPage) removeChild(settingsPage.get()); // quiet when already gone
    settingsPage = nullptr;
}

// Serves both settings pages: the switch to redraw comes from the event, not from a page member.
// If the target is no clip, the status and volume still change.
void Main::changeSoundStatus(platform::Event& e)
{
    auto* sw = dynamic_cast<platform::Clip*>(e.currentTarget);
    // Read once before the write below, because soundOn() asks the profile and would give the new
    // state afterwards. The frame, the stored text and the volume all follow from this one value.
    bool wasOn = soundOn();
    if (sw) sw->gotoAndStop(wasOn ? 2 : 1);
    playerProfile.set("soundStatus", StoreValue::text(wasOn ? "off" : "on"));
    playerProfile.flush();
    rt_.audio().setGlobalVolume(wasOn ? 0.0 : 1.0);
}

} // namespace shell
