// reelMachine: creation, entry and exit, keys, buttons and the controls' state.
#include "engine/reelMachine.hpp"

#include "engine/win_presentation.hpp"

#include "tournament/fakeTourny.hpp"

#include "shell/draw_consumers.hpp"
#include "shell/number_text.hpp"
#include "shell/player_profile.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"
#include "platform/timer.hpp"

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace engine {

using platform::Clip;
using platform::DisplayObject;
using platform::EventType;
using platform::StoreValue;

namespace {
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
} // namespace

reelMachine::reelMachine(platform::Runtime& rt, std::unique_ptr<machineHost> host, machineDefinition definition)
    : animation1FrameNumber(kNone), animation2FrameNumber(kNone), animation3FrameNumber(kNone), rt_(rt),
      host_(std::move(host)), def_(std::move(definition)), stops_{kNone, kNone, kNone}
{
    rt_.assets().build(*this, def_.screen);
    setName(def_.className);
    // The real tournament panel takes the place of the placed one before anything is wired to it.
    tournament::attachPanel(rt_, *this);
    lookUpChildren();
    presenter_ = def_.presenter ? def_.presenter(*this) : makePulsePresentation(*this);
    // After the win's overlay (the presentation's), the pop-ups it may lay,
    // the likeliest first: the art budget may have room for only some.
    addsLater("levelUpMsg");
    if (def_.levelBoostOffer) addsLater("level2xPopUp");
    for (const char* popUp : {"miniGame", "outOfCredits", "tournyWon", "cardMiniGame", "congratsPageMc"}) {
        addsLater(popUp);
    }
    if (def_.settleStep) settle_ = def_.settleStep();
    if (def_.visitStartsWithoutStops) numOne = numTwo = numThree = kNone;
    if (def_.betControl == BetControl::ThreeCoin) {
        // Every visit starts at the top bet on the first rung.
        betMoneyValue = 1;
        betMoney = 3;
    }
}

void reelMachine::addsLater(const std::string& clip)
{
    showLater([&assets = rt_.assets(), clip] { return assets.create(clip); });
}

reelMachine::~reelMachine()
{
    // Every timer of the machine ends with it.
    for (auto& t : bigWinOffTimer_) {
        if (t) t->reset();
    }
    for (auto* t : {&doubleResult_, &timerLeft}) {
        if (*t) (*t)->reset();
    }
    // (Its tweens have ended: those of its steps hold it, and the cosmetic
    // ones stopped when it left.)
    // A machine that dies with a win still uncounted (the app closing) leaves
    // it recorded in the profile; the shell's tally forgets it.
    if (host_ && pendingRecorded_ != 0) host_->creditsInFlight() -= pendingRecorded_;
}

void reelMachine::lookUpChildren()
{
    auto clip = [this](const std::string& name) { return std::dynamic_pointer_cast<Clip>(findShared(name)); };
    for (int k = 0; k < 3; ++k) {
        std::string n = std::to_string(k + 1);
        strip_[k] = findShared("strip" + n);
        blurStrip_[k] = findShared("blurStrip" + n);
        if (!strip_[k] || !blurStrip_[k]) {
            throw std::runtime_error(def_.screen + ": the screen has no strip" + n + " or blurStrip" + n);
        }
        animation_[k] = clip("animation" + n);
        glaze_[k] = clip("glaze" + n);
    }
    ref_ = findShared("ref");
    if (!ref_) throw std::runtime_error(def_.screen + ": the screen has no ref marker");
    thirdReelAnimation_ = clip("thirdReelAnimation");
    lightBulb_ = clip("lightBulb");
    bgOverlay_ = clip("bgOverlay");
    spinBtn_ = findShared("spin_btn");
    betPlus_ = findShared("betPlus");
    betMinus_ = findShared("betMinus");
    betMax_ = findShared("betMax_btn");
    lobbyBtn_ = findShared("lobbyBtn");
    doubleBtn_ = findShared("doubleBtn");
    totalCredits_ = find<platform::TextField>("totalCredits");
    betText_ = find<platform::TextField>("bet");
    winnerPaid_ = find<platform::TextField>("winnerPaid");
    levelNumberDisplay_ = find<platform::TextField>("levelNumberDisplay");
    levelBar_ = findShared("levelBar");
    levelMask_ = findShared("levelBar.levelMask");
}

void reelMachine::init()
{
    // On the phone the game was made for, the back key; the registration does
    // not keep the machine alive.
    std::weak_ptr<void> self = weak_from_this();
    if (rt_.device().processorArchitecture() == "ARM") {
        rt_.addKeyListener(self, "handleKeys", [this](platform::KeyEvent& e) { handleKeys(e); });
    }
    addListener(EventType::AddedToStage, "meOnStageNow", [this](platform::Event& e) {
        if (e.target == this) meOnStageNow();
    });
    addListener(EventType::RemovedFromStage, "meNotOnStageNow", [this](platform::Event& e) {
        if (e.target == this) meNotOnStageNow();
    });
}

double& reelMachine::reelValue(int k) { return k == 1 ? numOne : k == 2 ? numTwo : numThree; }
bool& reelMachine::shouldAnimate(int k) { return k == 1 ? oneShouldAnimate : k == 2 ? twoShouldAnimate : threeShouldAnimate; }
double& reelMachine::frameNumber(int k)
{
    return k == 1 ? animation1FrameNumber : k == 2 ? animation2FrameNumber : animation3FrameNumber;
}

int reelMachine::reelOf(const DisplayObject& strip) const
{
    for (int k = 0; k < 3; ++k) {
        if (strip_[k].get() == &strip) return k + 1;
    }
    return 0;
}

// ------------------------------------------------------------- entry and exit

void reelMachine::meOnStageNow()
{
    // 1. The decorative lights run by themselves and take no taps.
    static constexpr std::array<int, 5> kLightFrames{35, 15, 17, 2, 20};
    for (int i = 0; i < 5; ++i) {
        if (auto* light = find<Clip>("light" + std::to_string(i + 1))) {
            light->gotoAndPlay(kLightFrames[i]);
            light->setMouseEnabled(false);
            light->setMouseChildren(false);
        }
    }
    // 2. The shell.
    prntMain = host_.get();
    // 3.
    for (auto& g : glaze_) {
        if (g) g->setVisible(false);
    }
    lightBulbNumber = 1;
    if (lightBulb_) {
        lightBulb_->gotoAndStop("empty");
        lightBulb_->setVisible(false);
    }
    if (levelMask_) levelMask_->setScaleX(0.0);
    // 4-7.
    wireButtons();
    if (betText_) showAmount(*betText_, betMoney);
    for (auto& a : animation_) {
        if (!a) continue;
        a->setAlpha(0.0);
        a->gotoAndStop(1);
    }
    if (thirdReelAnimation_) {
        thirdReelAnimation_->setAlpha(0.0);
        thirdReelAnimation_->gotoAndStop(1);
    }
    for (int k = 0; k < 3; ++k) {
        strip_[k]->setAlpha(1.0);
        blurStrip_[k]->setAlpha(0.0);
    }
    winSoundChannel = nullptr;
    if (doubleBtn_) doubleBtn_->setVisible(false);

    // 8-11. Credits from the profile.
    auto& profile = prntMain->playerProfile();
    prntMain->balanceMoney() = profile.get("score").asWhole();
    if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney());
    auto diamond = profile.get("diamond");
    if (!diamond.isNumber() || diamond.asNumber() < 1) {
        profile.set("diamond", StoreValue::number(0));
        profile.flush();
    }
    auto level = profile.get("levelNumber");
    if (!level.isNumber() || level.asNumber() < 1) {
        profile.set("levelNumber", StoreValue::number(1));
        profile.flush();
    }
    diamondRequired = levelRequirement(static_cast<int64_t>(profile.get("levelNumber").asNumber()));
    if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney());

    // 12-16.
    createReelWindows();
    cacheStillLayers();
    prntMain->test1();
    updateLevel(false);
    if (def_.panelSlide) {
        if (auto* mover = findChild("fakeTournyPage.mover")) {
            mover->onTap("expandOrRetract", [this](platform::Event&) { expandOrRetract(); });
        }
    }
    refreshControls();
    // The screen parts of the three-coin controls, on the machines that have them.
    if (auto* box = def_.winBox.empty() ? nullptr : findChild(def_.winBox)) {
        box->setMouseEnabled(false);
        box->setMouseChildren(false);
    }
    for (const auto& name : def_.hiddenAtEntry) {
        if (auto* child = findChild(name)) child->setVisible(false);
    }
}

void reelMachine::meNotOnStageNow()
{
    if (prntMain) prntMain->remove2xTimer();
    rt_.removeKeyListener(this, "handleKeys");
    // From now on the machine is heard and seen no more; what it is still
    // doing (reels, evaluation, count-up) runs to its end.
    // What an open pop-up offered (and a level reward not yet offered) is the player's:
    // it is credited as the machine leaves.
    if (int64_t promised = promisedCredits(); prntMain && promised > 0) {
        prntMain->balanceMoney() += promised;
        if (tournyWonPage) poolPrize = 0;
        shouldOpenLevelUpPage = false;
        if (totalCredits_) setText(*totalCredits_, prntMain->balanceMoney());
    }
    stopCountdown();
    for (auto* page : {&levelUpMsgPage, &cardGame, &miniGamePage, &congoPage, &noCreditsPopUpPage, &lvl2x,
                       &tournyWonPage}) {
        dropPopUp(*page);
    }
    left_ = true;
    // Its cosmetic work ends with the visit; the spin and its count-up go on.
    presenter_->stop();
    for (auto& t : bigWinOffTimer_) {
        if (t) t->reset();
    }
    if (winSoundChannel) winSoundChannel->stop();
    if (spinSoundChannel) spinSoundChannel->stop();
    // A decided win stays in the profile ahead of the balance while the count-up
    // runs on off screen; it joins the balance when counted. (What the pop-ups
    // promised has joined the balance above.)
    if (prntMain) {
        recordPendingWin(winMoney + spinWinWaiting_);
        saveCredits();
    }
}

void reelMachine::handleKeys(platform::KeyEvent& e)
{
    e.preventDefault();
    if (e.key == platform::Key::Back) openLobby();
}

void reelMachine::wireButtons()
{
    auto wire = [this](const char* name, const char* key, std::function<void(platform::Event&)> fn) {
        if (auto* b = findChild(name)) b->onTap(key, std::move(fn));
    };
    wire("lobbyBtn", "openLobby", [this](platform::Event&) { openLobby(); });
    wire("settingsBtn", "openSettings", [this](platform::Event&) { openSettings(); });
    wire("videoBtn", "showVideo", [this](platform::Event& e) {
        showVideo(e.currentTarget ? e.currentTarget->name() : "videoBtn");
    });
    wire("doubleBtn", "openDouble", [this](platform::Event&) { openDouble(); });
    wire("spin_btn", "spin", [this](platform::Event&) { onSpinTap(); });
    for (const char* name : {"betPlus", "betMinus", "betMax_btn"}) {
        wire(name, "alterBet", [this](platform::Event& e) {
            if (e.currentTarget) alterBet(e.currentTarget->name());
        });
    }
    wire("leaderBoardBtn", "showLeaderBoard", [this](platform::Event&) {
        if (prntMain) prntMain->showLeaderBoard();
    });
}

void reelMachine::createReelWindows()
{
    const double length = def_.geometry.length();
    for (int k = 0; k < 3; ++k) {
        const auto& sharp = strip_[k];
        platform::Rect rect{sharp->x(), sharp->y(), sharp->width(), def_.timing.windowHeight};
        for (int blur = 0; blur < 2; ++blur) {
            const auto& strip = blur ? blurStrip_[k] : sharp;
            auto w = std::make_shared<platform::ReelWindow>(strip, rect, length, 0x00FFFFFF, true);
            w->setName("reelWindow" + std::to_string(k + 1 + 3 * blur));
            // A sibling just above its strip, so the screen's layering stands.
            size_t at = numChildren();
            for (size_t i = 0; i < numChildren(); ++i) {
                if (childAt(i) == strip.get()) at = i + 1;
            }
            addChildAt(w, at);
            window_[k + 3 * blur] = w;
        }
    }
}

void reelMachine::cacheStillLayers()
{
    // The still chrome below the first reel piece and above the last one is
    // kept in layers: a turning reel then redraws its strip and a few images,
    // not every piece of chrome over it. Children added later (pop-ups) stay outside.
    size_t first = numChildren(), last = 0;
    for (size_t i = 0; i < numChildren(); ++i) {
        const auto* c = childAt(i);
        bool reelPiece = dynamic_cast<const platform::ReelWindow*>(c) != nullptr;
        for (int k = 0; k < 3; ++k) reelPiece = reelPiece || c == strip_[k].get() || c == blurStrip_[k].get();
        if (!reelPiece) continue;
        first = std::min(first, i);
        last = std::max(last, i);
    }
    if (first == numChildren()) return;
    for (size_t i = 0; i < numChildren(); ++i) {
        // The running lights change on every frame: they are drawn apart.
        auto* clip = dynamic_cast<const Clip*>(childAt(i));
        bool running = clip != nullptr && clip->isPlaying();
        if ((i < first || i > last) && !running) childAt(i)->setCachedLayer(true);
    }
}

// ------------------------------------------------------------------ controls

reelMachine::Phase reelMachine::phase() const
{
    if (spinning_) return Phase::Spinning;
    if (coinFlying_) return Phase::CoinFlight;
    if (countUpRegistered_ && winMoney != 0) return Phase::CountingUp;
    if (featureHoldsControls()) return Phase::Feature;
    return Phase::Idle;
}

void reelMachine::refreshControls()
{
    Phase p = phase();
    bool locked = p == Phase::Spinning || (p == Phase::CoinFlight && def_.coinFlightLock);
    // A count-up due under an unlocked coin flight holds the controls as well.
    // So does a spin's win waiting for a reward's coin and count-up.
    bool counting = (countUpRegistered_ && winMoney != 0) || featureHoldsControls() || spinWinWaiting_ != 0;
    // An open pop-up holds every control.
    bool held = popUpOpen();
    bool spinOn = !locked && !held && (!counting || def_.spinFinishesCountUp);
    bool othersOn = !locked && !held && !counting;
    if (spinBtn_) spinBtn_->setMouseEnabled(spinOn);
    for (auto* b : {betPlus_.get(), betMinus_.get(), betMax_.get(), lobbyBtn_.get()}) {
        if (b) b->setMouseEnabled(othersOn);
    }
}

void reelMachine::onSpinTap()
{
    // Spin's handler: it finishes a count-up while one is due, else it spins.
    if (popUpOpen()) return;
    if (countUpRegistered_ && winMoney != 0) {
        if (def_.spinFinishesCountUp) stopCount();
        return;
    }
    if (featureHoldsControls() || spinWinWaiting_ != 0) return;
    if (phase() == Phase::Idle || (phase() == Phase::CoinFlight && !def_.coinFlightLock)) spin();
}

void reelMachine::openLobby()
{
    if (prntMain) prntMain->openLobby(this, false);
}

void reelMachine::openSettings()
{
    if (prntMain) prntMain->openSettingsPage(this);
}

void reelMachine::alterBet(const std::string& buttonName) { changeTheBet(buttonName); }

// ------------------------------------------------------------------- helpers

std::shared_ptr<platform::SoundChannel> reelMachine::playSound(const std::string& name)
{
    if (left_) return nullptr;
    return rt_.audio().play(name);
}

double reelMachine::draw() { return rt_.random().next(shell::draws::kMachine); }

std::shared_ptr<void> reelMachine::keep() { return shared_from_this(); }

platform::Tween& reelMachine::tweenTo(const std::shared_ptr<DisplayObject>& target, double seconds,
                                      const platform::TweenProps& props, platform::Ease ease, bool overwrite)
{
    return rt_.tweens().to(target, seconds, props, ease, overwrite);
}

std::string reelMachine::symbolLabel(double n) const
{
    if (std::isnan(n)) return "empty";
    std::ostringstream s;
    s << "animation" << n;
    return s.str();
}

void reelMachine::setText(platform::TextField& field, int64_t amount) { shell::setText(field, amount); }

void reelMachine::showAmount(platform::TextField& field, int64_t amount)
{
    field.setText(std::to_string(amount));
    shell::fitText(field);
}

void reelMachine::saveCredits()
{
    auto& profile = prntMain->playerProfile();
    profile.set("score", StoreValue::whole(shell::addCredits(prntMain->balanceMoney(), prntMain->creditsInFlight())));
    profile.flush();
}

void reelMachine::recordPendingWin(int64_t amount)
{
    // Off screen too: a win is the player's, in the profile, once decided.
    amount += promisedCredits();
    if (amount == pendingRecorded_) return;
    prntMain->creditsInFlight() += amount - pendingRecorded_;
    pendingRecorded_ = amount;
    saveCredits();
}

} // namespace engine
