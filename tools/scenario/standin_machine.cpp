/*
 * Builds a machine screen out of named, undrawn children and runs its money through the shell. The
 * constructor only lays out and listens; entering the stage loads the balance and wires the
 * children by name, so both places must use the same names. A win goes into `counting` and the
 * shell's machineCreditsInFlight together, then a frame callback moves it to balanceMoney in
 * steps. Balance plus credits in flight is what is saved as the score, so the saved figure already
 * holds a win still being counted. Leaving the stage finishes the count.
 */
#include "tools/scenario/standin_machine.hpp"

#include "shell/Main.hpp"
#include "shell/number_text.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <algorithm>
#include <cmath>

namespace scenario {

namespace {
// Art that only takes up room: the stand-in draws nothing but blocks taps.
class BoundsArt : public platform::ArtSource {
public:
    explicit BoundsArt(platform::Rect r) : r_(r) {}
    platform::Rect bounds() const override { return r_; }

private:
    platform::Rect r_;
};

// The rectangle lies inside the container, whose own position stays 0, so it reads as machine
// coordinates until the container is moved.
std::shared_ptr<platform::Container> button(const char* name, platform::Rect r)
{
    auto b = std::make_shared<platform::Container>();
    b->setName(name);
    b->addChild(std::make_shared<platform::Shape>(std::make_shared<BoundsArt>(r)));
    return b;
}

std::shared_ptr<platform::TextField> text(platform::Runtime& rt, const char* name, double x, double y)
{
    auto t = std::make_shared<platform::TextField>(rt.assets().textMetrics(), 120, 30);
    t->setName(name);
    t->setPosition(x, y);
    return t;
}
} // namespace

standinMachine::standinMachine(platform::Runtime& rt, shell::Main& shell, bool withCover) : rt_(rt), shell_(shell)
{
    addChild(std::make_shared<platform::Shape>(std::make_shared<BoundsArt>(platform::Rect{0, 0, 480, 800})));
    addChild(button("lobbyBtn", {10, 10, 80, 40}));
    addChild(button("settingsBtn", {390, 10, 80, 40}));
    addChild(button("leaderBoardBtn", {200, 10, 80, 40}));
    addChild(button("spinBtn", {370, 700, 100, 50}));
    auto video = button("videoBtn", {0, 600, 80, 40});
    // Shifts the whole button: its area runs from 13.95 to 93.95 instead of 0 to 80.
    video->setX(13.95);
    addChild(video);
    addChild(button("boostBtn", {100, 600, 80, 40}));
    addChild(button("coinBtn", {190, 600, 80, 40}));
    addChild(button("levelBtn", {280, 600, 80, 40}));
    addChild(text(rt_, "totalCredits", 150, 60));

    auto timerDisp = std::make_shared<platform::Container>();
    timerDisp->setName("timerDisp");
    timerDisp->addChild(text(rt_, "doubleTimeLeftText", 20, 650));
    timerDisp->setVisible(false);
    addChild(timerDisp);
    auto light4 = std::make_shared<platform::Container>();
    light4->setName("light4");
    addChild(light4);
    auto badge = std::make_shared<platform::Container>();
    badge->setName("twoXMc");
    // Beyond the 480-wide background, so the badge starts out of view.
    badge->setX(1000);
    addChild(badge);
    // The two variants differ in one child: a hidden cover over the video button's row, or a
    // second doubleTimeLeftText. That text belongs to the machine itself, unlike its namesake
    // inside timerDisp.
    if (withCover) {
        auto cover = button("watchDisableBtn", {0, 600, 80, 40});
        cover->setVisible(false);
        addChild(cover);
    } else {
        auto t = text(rt_, "doubleTimeLeftText", 1000, 661);
        addChild(t);
    }

    using platform::EventType;
    addListener(EventType::AddedToStage, "meOnStageNow", [this](platform::Event& e) {
        // Reacts to the machine's own arrival; an event with a child as target must not load the
        // balance and wire the buttons again.
        if (e.target == this) meOnStageNow();
    });
    addListener(EventType::RemovedFromStage, "meNotOnStageNow", [this](platform::Event& e) {
        if (e.target == this) meNotOnStageNow();
    });
}

std::shared_ptr<shell::machineSurface> standinMachine::create(platform::Runtime& rt, shell::Main& shell)
{
    return std::make_shared<standinMachine>(rt, shell);
}

std::shared_ptr<shell::machineSurface> standinMachine::createWithCover(platform::Runtime& rt, shell::Main& shell)
{
    return std::make_shared<standinMachine>(rt, shell, true);
}

void standinMachine::meOnStageNow()
{
    // The balance has to be set before showCredits, which displays it. The store gives a double,
    // rounded here to whole credits.
    shell_.balanceMoney = static_cast<int64_t>(std::llround(shell_.playerProfile.get("score").asNumber()));
    showCredits();
    shell_.test1();
    findChild("lobbyBtn")->onTap("lobby", [this](platform::Event&) { shell_.openLobby(this, false); });
    findChild("settingsBtn")->onTap("settings", [this](platform::Event&) { shell_.openSettingsPage(this); });
    findChild("leaderBoardBtn")->onTap("leaderboard", [this](platform::Event&) { shell_.showLeaderBoard(); });
    findChild("spinBtn")->onTap("spin", [this](platform::Event&) { spin(); });
    findChild("videoBtn")->onTap("video", [this](platform::Event&) {
        shell_.displayIncentivizedAd(0, shell::Main::DOUBLE_WIN_CODE, this);
    });
    findChild("boostBtn")->onTap("video", [this](platform::Event&) {
        shell_.displayIncentivizedAd(0, shell::Main::LEVEL_BOOST_CODE, this);
    });
    findChild("coinBtn")->onTap("video", [this](platform::Event&) { shell_.displayIncentivizedAd(0, 10000, this); });
    findChild("levelBtn")->onTap("video", [this](platform::Event&) {
        auto level = static_cast<int64_t>(shell_.playerProfile.get("levelNumber").asNumber());
        // At level 7 this asks for 700 and 1400.
        shell_.displayIncentivizedAd(level * 100, level * 200, this);
    });
    if (rt_.device().processorArchitecture() == "ARM") {
        // The listener is given a weak pointer, so it is not an owner of the machine. Such a
        // pointer is not available in the constructor, before a shared_ptr owns the object.
        rt_.addKeyListener(weak_from_this(), "back", [this](platform::KeyEvent& e) {
            e.preventDefault();
            if (e.key == platform::Key::Back) shell_.openLobby(this, false);
        });
    }
}

// Ends the count at once and saves. With a balance of 500 and 300 still counting, the balance
// becomes 800 and the sum with the credits in flight is unchanged.
void standinMachine::meNotOnStageNow()
{
    rt_.removeKeyListener(this, "back");
    shell_.remove2xTimer();
    // What is still being counted is counted at once.
    shell_.balanceMoney += counting;
    // Takes off this machine's share instead of zeroing the total, and must come before counting
    // is cleared.
    shell_.machineCreditsInFlight -= counting;
    counting = 0;
    rt_.removeEnterFrame(this, "count");
    shell_.playerProfile.set("score", platform::StoreValue::number(
                                          static_cast<double>(shell_.balanceMoney + shell_.machineCreditsInFlight)));
    shell_.playerProfile.flush();
}

void standinMachine::spin()
{
    auto& profile = shell_.playerProfile;
    double diamonds = profile.get("diamond").asNumber() + levelMultiplier;
    // Not flushed here: startCount below flushes the profile and so saves the diamonds with the
    // score.
    profile.set("diamond", platform::StoreValue::number(diamonds));
    startCount(shell_.doubleTimerActive ? 2 * kSpinWin : kSpinWin);
}

// The shell's way to pay a coin reward: it goes through winMoney, which startCount clears so that
// the same win is not counted twice.
void standinMachine::addOnEnterFrame() { startCount(winMoney); }

// With 300 still counting, a reward of 10000 makes 10300. The score is saved with the full amount
// before the first step.
void standinMachine::startCount(int64_t amount)
{
    // Added to what is still being counted, never in its place.
    counting += amount;
    shell_.machineCreditsInFlight += amount;
    winMoney = 0;
    shell_.playerProfile.set("score", platform::StoreValue::number(
                                          static_cast<double>(shell_.balanceMoney + shell_.machineCreditsInFlight)));
    shell_.playerProfile.flush();
    rt_.addEnterFrame(shared_from_this(), "count", [this] { countStep(); });
}

// 250 credits take three frames: 100, 100 and 50. The minimum keeps the count from passing zero,
// which the test for the end relies on. Each step moves the same amount from flight to balance, so
// the saved score stays right without being set again.
void standinMachine::countStep()
{
    int64_t step = std::min(kCountStep, counting);
    counting -= step;
    shell_.machineCreditsInFlight -= step;
    shell_.balanceMoney += step;
    showCredits();
    if (counting == 0) {
        rt_.removeEnterFrame(this, "count");
        shell_.playerProfile.flush();
    }
}

void standinMachine::showCredits()
{
    if (auto* t = find<platform::TextField>("totalCredits")) shell::setText(*t, shell_.balanceMoney);
}

// Each call is counted, even when the offer is already up, but a second popup is not added.
void standinMachine::openLevelBoost()
{
    ++levelBoostOffers;
    if (findChild("level2xPopUp")) return;
    auto offer = std::make_shared<platform::Container>();
    offer->setName("level2xPopUp");
    addChild(offer);
}

} // namespace scenario
