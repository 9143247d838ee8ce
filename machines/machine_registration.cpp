// Registering the catalogue with the shell (kept apart so that tools making
// machines by name do not need the shell).
#include "machines/catalogue.hpp"

#include "engine/machine_host.hpp"
#include "engine/reelMachine.hpp"

#include "shell/Main.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"

namespace machines {

void registerMachines(shell::Main& main)
{
    for (const auto& row : catalogue()) {
        main.addLobbyButton({row.button, row.launcher, row.className, row.lockClip, row.fromLevel});
        // A machine not built, or whose screen is not in the asset library, stays
        // unregistered: its lobby button then does nothing.
        if (!row.make || !row.definition) continue;
        if (!main.runtime().assets().has(row.definition().screen)) continue;
        std::string name(row.className);
        main.registerMachine(name, [name](platform::Runtime& rt, shell::Main& m) -> std::shared_ptr<shell::machineSurface> {
            return makeMachine(name, rt, engine::mainHost(m));
        });
    }
}

} // namespace machines
