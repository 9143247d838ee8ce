/*
 * Ties the lobby's timer and application listeners to its time on the stage. The constructor only
 * hooks the stage events and makes the timer; arriving on the stage starts the timer and adds the
 * listeners, and leaving undoes both. The jackpot amount is a field of the page, so stopping the
 * timer does not reset it.
 */
#include "shell/lobby.hpp"

#include "shell/Main.hpp"
#include "shell/number_text.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <cmath>

namespace shell {

std::shared_ptr<lobby> lobby::create(platform::Runtime& rt, Main& shell)
{
    auto page = std::make_shared<lobby>(rt, shell);
    rt.assets().build(*page, "lobby");
    page->setName("lobby");
    return page;
}

lobby::lobby(platform::Runtime& rt, Main& shell) : rt_(rt), shell_(shell)
{
    using platform::EventType;
    // Only the page's own arrival counts; an event whose target is another object is ignored.
    addListener(EventType::AddedToStage, "meOnStage", [this](platform::Event& e) {
        if (e.target == this) meOnStage();
    });
    addListener(EventType::RemovedFromStage, "meNotOnStage", [this](platform::Event& e) {
        if (e.target == this) meNotOnStage();
    });
    progDummyTimer = rt_.createTimer(100, 0);
}

lobby::~lobby()
{
    if (progDummyTimer) progDummyTimer->reset();
}

void lobby::meOnStage()
{
    // Needs a page already owned by a shared_ptr, as create makes it; otherwise this reference
    // would be empty.
    std::weak_ptr<void> self = weak_from_this();
    progDummyTimer->onTick("countProgDummy", [this](platform::Timer&) { countProgDummy(); }, self);
    progDummyTimer->start();
    if (rt_.device().processorArchitecture() == "ARM") {
        deviceEvents_ = true;
        rt_.addActivateListener(self, "handleActivate", [this] { handleActivate(); });
        rt_.addDeactivateListener(self, "handleDeactivate", [this] { handleDeactivate(); });
        rt_.addKeyListener(self, "handleKeys", [this](platform::KeyEvent& e) { handleKeys(e); });
    }
}

void lobby::meNotOnStage()
{
    progDummyTimer->stop();
    // Every application listener goes with the lobby, so a removed lobby never
    // answers a key or an activation again.
    rt_.removeKeyListener(this, "handleKeys");
    rt_.removeActivateListener(this, "handleActivate");
    rt_.removeDeactivateListener(this, "handleDeactivate");
    deviceEvents_ = false;
}

void lobby::handleKeys(platform::KeyEvent& e)
{
    if (e.key != platform::Key::Back) return;
    platform::Runtime& rt = rt_;
    // The answer may come after the lobby has gone, so the callback captures the runtime and not
    // this page.
    rt.dialog().showYesNo("EXIT?", "Are you sure you want to exit?", "YES", "NO", [&rt](bool yes) {
        if (yes) {
            rt.device().exitApp();
        } else {
            rt.log().debug("exit dialog closed with NO");
        }
    });
}

// The same as the shell's: keep awake, and sound back on unless it was turned off.
void lobby::handleActivate() { shell_.handleActivate(); }

void lobby::handleDeactivate() { rt_.audio().setGlobalVolume(0.0); }

void lobby::countProgDummy()
{
    // Rounding to hundredths at each tick keeps binary fractions from adding up to a drift:
    // 10000000.00 becomes 10000000.01, then 10000000.02.
    progDummy = std::round((progDummy + 0.01) * 100.0) / 100.0;
    if (auto* field = find<platform::TextField>("iconHolder.gladiatorMachineBtn.progressiveDummy")) {
        setProgressiveText(*field, progDummy);
    }
}

} // namespace shell
