#pragma once
// The shell: the root of the game's scene, alive for the whole run. It opens
// the player profile, listens to the device, builds the lobby and opens and
// closes the machine screens. Exactly one screen lies above the ad manager at
// a time; pop-ups lie on top of it.
#include "shell/game_settings.hpp"

#include "platform/scene.hpp"
#include "platform/services.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Runtime;
class KeyValueStore;
class Timer;
class Clip;
class SoundChannel;
} // namespace platform

namespace ads {
class adManager;
}

namespace shell {

class lobby;

class Main : public platform::Container {
public:
    static constexpr int DAILY_NOTIFICATION_ID = 1234;
    static constexpr int HOURLY_NOTIFICATION_ID = 4321;
    static constexpr int64_t kFreshProfileCredits = 15000;

    Main(platform::Runtime& rt, GameSettings settings);
    ~Main() override;

    // --- state shared with the machines and the ad manager
    int64_t balanceMoney = 0;           // live credits while a machine is open
    platform::KeyValueStore& playerProfile;
    int64_t totalSpins = 0;             // spins started in this run
    std::shared_ptr<platform::Clip> loadingPageScreen; // the splash cover while it is up
    bool doubleTimerActive = false;
    bool highMode = false;
    std::shared_ptr<ads::adManager> adSelector;
    std::shared_ptr<lobby> lobbyPage;   // the lobby built last
    int lobbyPageNumber = 1;
    int lastLightPlayed = 0;            // 0: none yet
    bool leaderPopped = false;
    bool showLeaderBoardPopUp = true;
    bool fiveMinutesOver = false;

    // --- start-up and device events
    void meOnStage();
    void handleActivate();
    void handleDeactivate();

    // --- the lobby
    void addLobby();
    void moveLobby(platform::Event& e);
    void changeLobbyAnimation();
    // A whole number drawn uniformly from a to b inclusive.
    int randomRange(int a, int b);
    void startFlareAnimation();
    void stopFlareAnimation();
    void updateLevel(bool animate);
    void addSplashScreen();
    void removeLoadingPageScreen();
    void loadApplovinVideo();

    // --- filled in by the hourly bonus, launch, settings, rewards and scores
    void checkHourlyBonus() {}
    void loadLeaderRank() {}
    void enterHighMode() {}
    void openLobbySettingsPage() {}
    void showLeaderBoard() {}
    void loadInterAds();
    void hideBanner();
    void unHideBanner();
    void onNotification(const platform::LocalNotification& n);

    // --- launchers, one per machine, wired by the unlock table
    void openMachine(const std::string& machineName);

    // The diamonds needed for the next level: 50 per level, at most 900.
    static int64_t levelRequirement(int64_t level);

    platform::Runtime& runtime() { return rt_; }
    const GameSettings& settings() const { return settings_; }
    const char* kindName() const override { return "Main"; }

private:
    void loadInter();
    void showInter();
    void flareTurn();
    bool soundAllowed() const;

    platform::Runtime& rt_;
    GameSettings settings_;
    std::shared_ptr<platform::Timer> lobbyAnimationTimer;
    std::shared_ptr<platform::Timer> loadTimer;
    std::shared_ptr<platform::Timer> gamePlayLoadingTimer;
    std::shared_ptr<platform::Timer> gamePlayTimer;
    std::shared_ptr<platform::Timer> timerLeft;
    std::shared_ptr<platform::SoundChannel> winSoundChannel;
    bool notificationsAvailable_ = false;
    bool socialAvailable_ = false;
    bool deviceEventsRouted_ = false;
};

} // namespace shell
