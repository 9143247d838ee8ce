/*
 * Builds the lobby and runs its animations, splash cover and ad timers on top of the platform
 * runtime. The constructor wires callbacks and creates timers; being placed on the stage then runs
 * meOnStage, which calls addLobby. addLobby fills a new page from playerProfile, repairs missing
 * entries, and ends by laying a splash cover over it. After that, control comes from taps, timer
 * ticks and tween completions, which share lobbyPage, lobbyPageNumber and loadingPageScreen. Those
 * handlers test the pages for null because they can run while none is up.
 */
#include "shell/Main.hpp"

#include "shell/draw_consumers.hpp"
#include "shell/lobby.hpp"
#include "shell/number_text.hpp"
#include "shell/score_service.hpp"

#include "ads/adManager.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <algorithm>
#include <cmath>

namespace shell {

using platform::StoreValue;

namespace {
// Time until loadInter. It is one minute shorter than kGamePlayMs, so when both timers start
// together the ad request goes out a minute before showInter runs.
constexpr double kGamePlayLoadingMs = 3 * 60 * 1000;
constexpr double kGamePlayMs = 4 * 60 * 1000;
constexpr double kSplashStepMs = 500;
// Growth of the bar's horizontal scale per step. Six steps reach 0.90 and the seventh 1.05, which
// passes the 1.0 limit, so the cover stays up about 3.5 seconds.
constexpr double kSplashStepGrowth = 0.15;
} // namespace

Main::Main(platform::Runtime& rt, GameSettings settings)
    : playerProfile(rt.store("myScoresObject"), rt.log()), rt_(rt), settings_(std::move(settings))
{
    setName("Main");
    setLibraryName("Main");
    // A failed save is shown in the game too, after the handler that saved.
    playerProfile.onSaveFailure([this] {
        // Taken when a save fails, not while constructing, since weak_from_this() is still empty
        // inside the constructor. The posted call locks it first, so a Main destroyed before the
        // queue runs is not touched.
        std::weak_ptr<platform::DisplayObject> self = weak_from_this();
        rt_.queue().post([this, self] {
            if (self.lock()) showSaveFailure();
        });
    });
    // The display's exact-fit stretch, full screen and touch input belong to the
    // backend; the profile was opened above (opening writes nothing).

    if (rt_.notifications().supported()) {
        notificationsAvailable_ = true;
        rt_.notifications().registerForNotifications();
        rt_.notifications().onReceived([this](const platform::LocalNotification& n) { onNotification(n); });
    } else {
        rt_.log().debug("local notifications are not supported on this device");
    }

    if (rt_.social().supported()) {
        socialAvailable_ = true;
        rt_.social().create();
    } else {
        rt_.log().debug("the social service is not supported on this device");
    }

    if (!plainHttpServiceOrigin(settings_.scoreService).empty()) {
        rt_.log().warning("the score service is reached over plain http: scores and the device identity "
                          "travel unencrypted");
    }

    // One-shot timers, created here but not started. Having run out of repeats, or been reset,
    // they count from 0 at the next start.
    gamePlayLoadingTimer = rt_.createTimer(kGamePlayLoadingMs, 1);
    gamePlayLoadingTimer->onTick("loadInter", [this](platform::Timer&) { loadInter(); });
    gamePlayTimer = rt_.createTimer(kGamePlayMs, 1);
    gamePlayTimer->onTick("showInter", [this](platform::Timer&) { showInter(); });

    // A repeat count of 0 sets no limit: the lobby lights rely on this timer ticking until it is
    // stopped.
    lobbyAnimationTimer = rt_.createTimer(3000, 0);
    timerLeft = rt_.createTimer(1000, 0);

    addListener(platform::EventType::AddedToStage, "meOnStage", [this](platform::Event& e) {
        // Reacts to Main's own placement alone. Acting on an event whose target is a child would
        // build another lobby.
        if (e.target == this) meOnStage();
    });
}

Main::~Main()
{
    // The scheduler keeps a running timer alive and the tick handlers hold a plain `this`, so a
    // timer left running would call into a destroyed object. Some entries may still be null, such
    // as loadTimer before the first splash cover.
    for (auto* t : {&lobbyAnimationTimer, &loadTimer, &gamePlayLoadingTimer, &gamePlayTimer, &timerLeft,
                    &doubleCountTimer, &level2xTimer}) {
        if (*t) (*t)->reset();
    }
}

// May run more than once: deviceEventsRouted_ and adSelector keep the device listeners and the ad
// object to one each, while the lobby is built anew on every run.
void Main::meOnStage()
{
    // Activation is listened to only on the phone the game was made for.
    if (!deviceEventsRouted_ && rt_.device().processorArchitecture() == "ARM") {
        deviceEventsRouted_ = true;
        std::weak_ptr<void> self = weak_from_this();
        rt_.addActivateListener(self, "handleActivate", [this] { handleActivate(); });
        rt_.addDeactivateListener(self, "handleDeactivate", [this] { handleDeactivate(); });
    }

    if (!adSelector) {
        adSelector = std::make_shared<ads::adManager>(rt_, settings_.ads, this);
        addChildAt(adSelector, 0);
    }
    addLobby();
    if (socialAvailable_ && rt_.social().supportsFacebook()) {
        rt_.social().initFacebook(settings_.facebookAppId, "");
    }
    winSoundChannel = nullptr;
}

bool Main::soundAllowed() const
{
    // A profile without the entry counts as sound on; a stored value other than the text "on"
    // counts as off.
    auto sound = playerProfile.get("soundStatus");
    return sound.absent() || sound.asText() == "on";
}

void Main::handleActivate()
{
    rt_.device().keepAwake();
    // The volume was set to 0 on deactivation. It comes back only when the profile allows sound,
    // so a muted player stays muted after switching back.
    if (soundAllowed()) rt_.audio().setGlobalVolume(1.0);
}

void Main::handleDeactivate() { rt_.audio().setGlobalVolume(0.0); }

// Diamonds needed to fill the level bar: level 1 needs 50, level 10 needs 500, and from level 18
// on it stays at 900. Level 0 would give 0, so a caller that divides by the result must pass at
// least 1.
int64_t Main::levelRequirement(int64_t level) { return std::min<int64_t>(level * 50, 900); }

// Both ends are included, given a draw from 0 up to but not including 1. For 1 to 10, a draw of
// 0.37 gives floor(3.7) + 1 = 4.
int Main::randomRange(int a, int b)
{
    return static_cast<int>(std::floor(rt_.random().next(draws::kLobby) * (b - a + 1))) + a;
}

void Main::addLobby()
{
    using platform::Clip;
    using platform::DisplayObject;
    using platform::TextField;

    // 1. A new lobby on top; being placed starts its counter and device handling.
    lobbyPage = lobby::create(rt_, *this);
    auto& page = *lobbyPage;
    addChild(lobbyPage);

    // 2-4.
    if (auto* b = page.findChild("videoBtn")) b->onTap("loadApplovinVideo", [this](platform::Event&) { loadApplovinVideo(); });
    startFlareAnimation();
    if (auto* bonus = page.findChild("hourlyBonusMc")) bonus->setVisible(false);

    // 5. Lights off and deaf to taps; one random light every 3 s.
    for (int i = 1; i <= 10; ++i) {
        if (auto* light = page.find<Clip>("iconHolder.light" + std::to_string(i))) {
            light->gotoAndStop("empty");
            light->setMouseEnabled(false);
            light->setMouseChildren(false);
        }
    }
    // The timer outlives the lobby page, so this line runs again with each new lobby. The repeated
    // key keeps it at one registration, and start() does nothing if the timer is still running.
    lobbyAnimationTimer->onTick("changeLobbyAnimation", [this](platform::Timer&) { changeLobbyAnimation(); });
    lobbyAnimationTimer->start();

    // 6. Room page 1 and the top buttons.
    auto* next = page.findChild("nextRoom");
    auto* previous = page.findChild("previousRoom");
    if (next) {
        next->setVisible(true);
        next->setMouseEnabled(true);
        next->onTap("moveLobby", [this](platform::Event& e) { moveLobby(e); });
    }
    if (previous) {
        previous->setVisible(false);
        previous->setMouseEnabled(false);
        previous->onTap("moveLobby", [this](platform::Event& e) { moveLobby(e); });
    }
    // The number survives from the previous lobby, while the new page stands at room page 1.
    // Without this, moveLobby would work out its target from the old position.
    lobbyPageNumber = 1;
    if (auto* b = page.findChild("lobbyLeaderBoard")) b->onTap("showLeaderBoard", [this](platform::Event&) { showLeaderBoard(); });
    if (auto* b = page.findChild("highButton")) b->onTap("enterHighMode", [this](platform::Event&) { enterHighMode(); });

    // 7. A fresh profile: 15,000 credits, and no rank request in this run.
    if (playerProfile.get("score").absent()) {
        showLeaderBoardPopUp = false;
        playerProfile.set("score", StoreValue::whole(kFreshProfileCredits));
        playerProfile.flush();
    }

    // 8. Tickets, and the high-roller look.
    auto tickets = playerProfile.get("totalTicket");
    auto* ticketText = page.find<TextField>("totalTicket");
    if (tickets.absent() || !tickets.isNumber() || tickets.asNumber() < 0) {
        playerProfile.set("totalTicket", StoreValue::number(0));
        playerProfile.flush();
        if (ticketText) ticketText->setText("0");
    } else {
        // The cast drops any fraction: 12.9 is shown as 12.
        if (ticketText) ticketText->setText(std::to_string(static_cast<int64_t>(tickets.asNumber())));
        if (highMode) {
            if (auto* b = page.findChild("highButton")) b->setVisible(false);
            if (auto* bg = page.find<Clip>("lobbyBg")) bg->gotoAndStop(2);
        }
    }

    // 9. Ask for the rank until one reply has arrived in this run.
    if (!leaderPopped && showLeaderBoardPopUp) loadLeaderRank();

    // 10. Credits. The live balance is the profile without the wins a machine
    // that has left is still counting (they reach the lobby when paid).
    balanceMoney = std::max<int64_t>(0, playerProfile.get("score").asWhole() - machineCreditsInFlight);
    // With a stored score of 20,000 and 1,500 still being counted, the lobby shows 18,500. A
    // difference below zero is shown as 0.
    if (auto* credits = page.find<TextField>("totalCredits")) setText(*credits, balanceMoney);

    // 11. The unlock table.
    auto levelValue = playerProfile.get("levelNumber");
    // Rows with fromLevel 0 open whatever the profile holds; while levelNumber is absent they are
    // the only ones, and updateLevel writes it further down. A locked row gets no tap handler and
    // its lock clip is left as created.
    for (const auto& row : unlockTable_) {
        bool unlocked = row.fromLevel == 0 ||
                        (levelValue.isNumber() && static_cast<double>(row.fromLevel) <= levelValue.asNumber());
        auto* button = page.findChild("iconHolder." + std::string(row.button));
        auto* lock = page.find<Clip>("iconHolder." + std::string(row.lockClip));
        if (!unlocked) continue;
        if (button) {
            // An owned copy for the tap handler, which runs long after this loop has ended.
            std::string machine(row.machine);
            button->onTap(std::string(row.launcher), [this, machine](platform::Event&) { openMachine(machine); });
        }
        if (lock) lock->gotoAndStop(2);
    }

    // 12. Sound off stays off.
    auto sound = playerProfile.get("soundStatus");
    if (sound.isText() && sound.asText() == "off") rt_.audio().setGlobalVolume(0.0);

    // 13-17.
    checkHourlyBonus();
    if (auto* b = page.findChild("settingsBtn")) b->onTap("openLobbySettingsPage", [this](platform::Event&) { openLobbySettingsPage(); });
    updateLevel(false);
    addSplashScreen();
    loadInterAds();
}

// Refreshes the displayed credits without changing balanceMoney. It does nothing while a machine
// page is up or the lobby is off the stage; addLobby works out the balance again for the next
// lobby.
void Main::creditsPaidOffScreen()
{
    if (!lobbyPage || !lobbyPage->onStage() || machinePage_) return;
    if (auto* credits = lobbyPage->find<platform::TextField>("totalCredits")) setText(*credits, balanceMoney);
}

void Main::moveLobby(platform::Event& e)
{
    if (!lobbyPage) return;
    auto iconHolder = lobbyPage->findShared("iconHolder");
    if (!iconHolder) return;
    // Both arrows share this handler, so the tapped button's name picks the direction; anything
    // but "nextRoom" counts as back.
    bool forward = e.currentTarget != nullptr && e.currentTarget->name() == "nextRoom";
    int page = lobbyPageNumber;
    int target = forward ? std::min(page + 1, 3) : std::max(page - 1, 1);
    if (target == page) return;
    // Room pages lie 489 units apart: page 1 puts the holder at x = 0, page 2 at -489 and page 3
    // at -978.
    double x = -489.0 * (target - 1);
    // Overwriting kills a slide still under way, so two holder tweens don't compete. The page
    // number changes at once, not when the slide ends, so a quick second tap counts from the page
    // being approached.
    rt_.tweens().to(iconHolder, 1.5, platform::TweenProps{}.setX(x), platform::Ease::BackOut, true);
    lobbyPageNumber = target;

    auto show = [&](const char* name, bool on) {
        if (auto* o = lobbyPage->findChild(name)) {
            o->setVisible(on);
            o->setMouseEnabled(on);
        }
    };
    show("nextRoom", lobbyPageNumber != 3);
    show("previousRoom", lobbyPageNumber != 1);
    show("lobbyLeaderBoard", lobbyPageNumber != 2);
}

void Main::changeLobbyAnimation()
{
    if (!lobbyPage) return;
    for (;;) {
        for (int i = 1; i <= 10; ++i) {
            if (auto* light = lobbyPage->find<platform::Clip>("iconHolder.light" + std::to_string(i))) {
                light->gotoAndStop("empty");
            }
        }
        int n = randomRange(1, 10);
        // Draws again until the number differs from the last one, so the same light doesn't play
        // twice running. Each retry uses up another lobby draw.
        if (n == lastLightPlayed) continue;
        if (auto* light = lobbyPage->find<platform::Clip>("iconHolder.light" + std::to_string(n))) {
            light->gotoAndPlay(1);
        }
        lastLightPlayed = n;
        return;
    }
}

void Main::startFlareAnimation()
{
    if (!lobbyPage) return;
    flareTurn();
}

// Plays one full turn in 10 seconds and calls itself from the completion, which keeps the flare
// spinning. The overwrite flag ends other tweens of the flare first, so a second start doesn't add
// a second chain.
void Main::flareTurn()
{
    if (!lobbyPage) return;
    auto flare = lobbyPage->findShared("flare");
    if (!flare || !flare->onStage()) return;
    // Rotation reads back in (-180, 180], so each turn starts from 0 again.
    flare->setRotation(0.0);
    std::weak_ptr<platform::DisplayObject> weakFlare = flare;
    rt_.tweens()
        .to(flare, 10.0, platform::TweenProps{}.setRotation(360.0), platform::Ease::Linear, true)
        .onComplete([this, weakFlare] {
            auto f = weakFlare.lock();
            // The turning belongs to its own lobby and ends when it leaves the screen.
            if (f && f->onStage() && lobbyPage && lobbyPage->contains(f.get())) flareTurn();
        });
}

void Main::stopFlareAnimation()
{
    if (!lobbyPage) return;
    // A killed tween skips its completion, and the completion is what starts the next turn, so
    // this ends the whole chain.
    if (auto* flare = lobbyPage->findChild("flare")) rt_.tweens().killTweensOf(flare);
}

void Main::updateLevel(bool /*animate*/)
{
    if (!lobbyPage) return;
    auto* mask = lobbyPage->findChild("levelBar.levelMask");
    // Empties the bar first; it stays empty when the profile has no numeric diamond entry.
    if (mask) mask->setScaleX(0.0);
    if (playerProfile.get("levelNumber").absent()) {
        playerProfile.set("levelNumber", StoreValue::number(1));
        playerProfile.flush();
    }
    int64_t level = static_cast<int64_t>(playerProfile.get("levelNumber").asNumber());
    if (auto* text = lobbyPage->find<platform::TextField>("levelNumberDisplay")) {
        text->setText("LEVEL " + std::to_string(level));
    }
    auto diamond = playerProfile.get("diamond");
    if (mask && diamond.isNumber()) {
        // Raising the level to at least 1 keeps the divisor above zero. At level 3 the requirement
        // is 150, so 60 diamonds fill 0.4 of the bar.
        double req = static_cast<double>(levelRequirement(std::max<int64_t>(level, 1)));
        // The bar never draws outside itself, whatever the profile holds.
        double fill = std::clamp(diamond.asNumber() / req, 0.0, 1.0);
        mask->setScaleX(std::isfinite(fill) ? fill : 0.0);
    }
}

void Main::addSplashScreen()
{
    // A new cover replaces one still up, with its steps.
    if (loadingPageScreen) {
        // The tick handler works on whichever cover is current, so an old timer left running would
        // step the new bar as well and shorten its time.
        if (loadTimer) loadTimer->reset();
        removeChild(loadingPageScreen.get());
        loadingPageScreen = nullptr;
    }
    loadingPageScreen = rt_.assets().create("splashScreenLoader");
    // Without the artwork there is no cover to wait for, so the banner is left as it is and no
    // step timer starts.
    if (!loadingPageScreen) return;
    addChild(loadingPageScreen);
    if (auto* bar = loadingPageScreen->findChild("loaderBar")) bar->setScaleX(0.0);
    hideBanner();

    loadTimer = rt_.createTimer(kSplashStepMs, 0);
    loadTimer->onTick("loadingStep", [this](platform::Timer&) {
        if (!loadingPageScreen) return;
        auto* bar = loadingPageScreen->findChild("loaderBar");
        if (!bar) return;
        bar->setScaleX(bar->scaleX() + kSplashStepGrowth);
        if (bar->scaleX() >= 1.0) {
            // The banner hidden for the cover returns unless a full-screen ad is showing. With no
            // adSelector, no ad counts as showing.
            if (!adSelector || !adSelector->interIsShown) unHideBanner();
            // This resets loadTimer from inside its own tick, which is allowed: the handler being
            // called stays intact until the tick ends.
            removeLoadingPageScreen();
        }
    });
    loadTimer->start();
}

// Also usable when no cover or step timer exists. The pop-ups are made visible in any case.
void Main::removeLoadingPageScreen()
{
    // A prompt waiting under the cover shows now; one already answered is gone.
    if (ratePopUpPage) ratePopUpPage->setVisible(true);
    // So does a rank pop-up that arrived under it; a closed one is off the screen.
    if (leaderPopUp) leaderPopUp->setVisible(true);
    if (loadTimer) loadTimer->reset();
    if (loadingPageScreen) removeChild(loadingPageScreen.get());
    loadingPageScreen = nullptr;
}

void Main::loadApplovinVideo()
{
    if (!lobbyPage) return;
    if (auto* t = lobbyPage->find<platform::TextField>("dummy")) t->setText("loading");
}

void Main::loadInter()
{
    loadInterAds();
    gamePlayLoadingTimer->reset(); // the next machine entry starts a fresh 3 minutes
}

// Displays nothing itself: it raises fiveMinutesOver once kGamePlayMs, four minutes, has run, and
// sets the timer back to 0 for its next start.
void Main::showInter()
{
    fiveMinutesOver = true;
    gamePlayTimer->reset();
}


} // namespace shell
