#pragma once
// The shell: the root of the game's scene, alive for the whole run. It opens
// the player profile, listens to the device, builds the lobby and opens and
// closes the machine screens. Exactly one screen lies above the ad manager at
// a time; pop-ups lie on top of it.
#include "shell/game_settings.hpp"
#include "shell/machine_surface.hpp"
#include "shell/player_profile.hpp"
#include "shell/unlock_table.hpp"

#include "ads/ad_listener.hpp"

#include "platform/scene.hpp"
#include "platform/services.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

class Main : public platform::Container, public ads::AdListener {
public:
    static constexpr int DAILY_NOTIFICATION_ID = 1234;
    static constexpr int HOURLY_NOTIFICATION_ID = 4321;
    static constexpr int64_t kFreshProfileCredits = 15000;

    Main(platform::Runtime& rt, GameSettings settings);
    ~Main() override;

    // --- state shared with the machines and the ad manager
    int64_t balanceMoney = 0;           // live credits while a machine is open
    // Wins that the machine on screen has decided but not yet counted into
    // balanceMoney (its count-up or coin flight still runs). The profile's score
    // is kept at balanceMoney plus this, so a kill mid-count loses nothing,
    // also for a machine that has left and counts on off screen.
    int64_t machineCreditsInFlight = 0;
    // The store "myScoresObject", every value checked when read.
    PlayerProfile playerProfile;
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

    // A machine that has left paid a win off screen: the lobby shows it.
    void creditsPaidOffScreen();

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

    // --- rewarded videos, timed periods and high-roller mode (rewards.cpp)
    // After-view amounts that are not credits but rewards of their own.
    static constexpr int64_t DOUBLE_WIN_CODE = 4999;  // the 60-second double-win period
    static constexpr int64_t LEVEL_BOOST_CODE = 3999; // the 180-second level boost
    static constexpr int64_t TICKET_CODE = 1999;      // one high-roller ticket
    static constexpr int kDoubleWinSeconds = 60;
    static constexpr int kLevelBoostSeconds = 180;
    // Remembers the machine and asks the ad manager for a video.
    void displayIncentivizedAd(int64_t beforeView, int64_t afterView, machineSurface* machine);
    // The amount a finished video handed back: a reward code, or credits.
    void onVideoAdFinished(int64_t amount) override;
    void startCountDown();
    void start2xCountDown();
    // Ends a running level boost (a machine leaves the screen).
    void remove2xTimer();
    void showToast() override;
    bool splashCoverUp() const override { return loadingPageScreen != nullptr; }
    // The failed-save warning's words in a toast (the profile tells when).
    void showSaveFailure();
    void enterHighMode();
    void closeHigh();
    void enterHighNow();
    void ticketWatch();
    void closeNoTicket();
    int doubleTimeLeft = 0;
    int twoXTimeLeft = 0;
    std::shared_ptr<platform::Timer> doubleCountTimer;
    std::shared_ptr<platform::Timer> level2xTimer;
    std::shared_ptr<platform::Clip> highPopUp;
    std::shared_ptr<platform::Clip> noTicketPopUp;
    std::shared_ptr<platform::Clip> highWelcomePopUp;

    // --- the score service, the leaderboard page and the rank pop-up (score_service.cpp)
    void loadLeaderRank();
    // Shows the rank pop-up for a rank reply's text.
    void loadLeaderPopUp(const std::string& rankText);
    void closeLeadPopUp();
    void submitScore();
    void showLeaderBoard();
    void removeLeaderBoard();
    // The device identity the score service knows this player by.
    std::string deviceIdentity() const;
    std::shared_ptr<platform::Clip> leaderPopUp;
    bool leaderBoardOn = false;
    bool leaderAds = false;
    std::shared_ptr<platform::Clip> leaderClose;
    std::shared_ptr<platform::Clip> closeButtonMc;
    bool rankQueryInFlight = false;

    // --- the hourly bonus (hourly_bonus.cpp)
    void checkHourlyBonus();
    void calculateTimeLeft();
    void bounceHourlyBonusMc();
    void collectHourlyBonus();
    // Starts the next hour: `lastPlayed` one hour ahead, seconds and milliseconds 0.
    void setTimeLeftForBonus();
    void createCoinAnimation(double x, double y);
    void coinAnimationFinished();
    void onEnterFrame();
    void loopWin();
    void stopWinSound();
    void scheduleHoulyNotification();
    void onNotification(const platform::LocalNotification& n);
    // Counts what is left of the shell's count-up (and a coin in flight) at once.
    void finishShellCountUp();
    int64_t bonusAmountWon = 0;
    std::shared_ptr<platform::Clip> coinOnStage;
    // The shell's own count-up step for an amount still to count.
    static int64_t shellCountStep(int64_t amountLeft);

    // --- machine launch and return (machine_launch.cpp)
    // Machine classes are registered by the program that builds the game, so the
    // shell does not depend on the engine. A launcher without one does nothing.
    void registerMachine(const std::string& machineName, MachineFactory factory);
    bool hasMachine(const std::string& machineName) const;
    // Adds a row of the unlock table (from the machine catalogue); the lobby
    // wires its buttons from these rows, in this order.
    void addLobbyButton(const UnlockRow& row);
    const std::vector<UnlockRow>& unlockTable() const { return unlockTable_; }
    // The launcher of one machine: `openGameOne` ... `openGameTwentyTwo`.
    void openMachine(const std::string& machineName);
    void openLobby(machineSurface* machine, bool fromSettings);
    void gotoLobby();
    void test1();
    void hideBanner();
    void unHideBanner();
    void loadInterAds();
    void showInterAds();
    void adForMini(bool resultClosed);
    void handleRate(platform::Event& e);
    std::shared_ptr<machineSurface> currentMachine() const { return machinePage_; }
    // Machine screens that still exist: the one shown, and those left that
    // something still holds (a spin or a count-up finishing off screen).
    int machinesAlive() const;
    std::shared_ptr<platform::Clip> ratePopUpPage;

    // --- settings pages (settings_pages.cpp)
    void openLobbySettingsPage();
    void changeNotificationStatus();
    void removeLobbySettingsPage();
    void openSettingsPage(machineSurface* machine);
    void removeSettings();
    void changeSoundStatus(platform::Event& e);
    void openPaychart() {}
    std::shared_ptr<platform::Clip> lobbySettingsPage;
    std::shared_ptr<platform::Clip> settingsPage;
    bool settingsOn = false;
    // The machine that receives rewards and the timed-period displays.
    std::weak_ptr<machineSurface> lastMachinePlayed;

    // The diamonds needed for the next level: 50 per level, at most 900.
    static int64_t levelRequirement(int64_t level);

    platform::Runtime& runtime() { return rt_; }
    const GameSettings& settings() const { return settings_; }
    const char* kindName() const override { return "Main"; }

private:
    // Lays a toast over everything for a while.
    void presentToast(const std::shared_ptr<platform::Clip>& toast);
    void startDoubleWin();
    void endDoubleWin(machineSurface* machine);
    void startLevelBoost();
    void addTicket();
    void creditWithoutMachine(int64_t amount);
    // The remembered machine while it is on the screen, else null.
    machineSurface* liveRewardMachine() const;
    // The profile's score when it is a whole number.
    bool profileScore(int64_t& score) const;
    void loadInter();
    void showInter();
    void playWinLoop();
    bool soundOn() const;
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
    std::map<std::string, MachineFactory> machines_;
    std::vector<UnlockRow> unlockTable_;
    std::shared_ptr<machineSurface> machinePage_; // the machine on the screen, if any
    std::vector<std::weak_ptr<machineSurface>> machinesBuilt_; // every screen built, held weakly
    platform::DateTime targetDate{};
    bool notificationsAvailable_ = false;
    bool socialAvailable_ = false;
    bool deviceEventsRouted_ = false;
};

} // namespace shell
