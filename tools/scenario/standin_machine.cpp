#include "tools/scenario/standin_machine.hpp"

#include "shell/Main.hpp"

#include "platform/runtime.hpp"
#include "platform/store.hpp"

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

std::shared_ptr<platform::Container> button(const char* name, platform::Rect r)
{
    auto b = std::make_shared<platform::Container>();
    b->setName(name);
    b->addChild(std::make_shared<platform::Shape>(std::make_shared<BoundsArt>(r)));
    return b;
}
} // namespace

standinMachine::standinMachine(platform::Runtime& rt, shell::Main& shell) : rt_(rt), shell_(shell)
{
    addChild(std::make_shared<platform::Shape>(std::make_shared<BoundsArt>(platform::Rect{0, 0, 480, 800})));
    addChild(button("lobbyBtn", {10, 10, 80, 40}));
    addChild(button("settingsBtn", {390, 10, 80, 40}));
    using platform::EventType;
    addListener(EventType::AddedToStage, "meOnStageNow", [this](platform::Event& e) {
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

void standinMachine::meOnStageNow()
{
    shell_.balanceMoney = static_cast<int64_t>(std::llround(shell_.playerProfile.get("score").asNumber()));
    shell_.test1();
    findChild("lobbyBtn")->onTap("lobby", [this](platform::Event&) { shell_.openLobby(this, false); });
    findChild("settingsBtn")->onTap("settings", [this](platform::Event&) { shell_.openSettingsPage(this); });
    if (rt_.device().processorArchitecture() == "ARM") {
        rt_.addKeyListener(weak_from_this(), "back", [this](platform::KeyEvent& e) {
            e.preventDefault();
            if (e.key == platform::Key::Back) shell_.openLobby(this, false);
        });
    }
}

void standinMachine::meNotOnStageNow()
{
    rt_.removeKeyListener(this, "back");
    shell_.remove2xTimer();
}

} // namespace scenario
