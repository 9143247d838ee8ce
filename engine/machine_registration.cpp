// Registering the engine's machines with the shell (kept apart so that tools
// making machines by name do not need the shell).
#include "engine/machines.hpp"

#include "engine/machine_host.hpp"
#include "engine/reelMachine.hpp"

#include "shell/Main.hpp"

#include "platform/assets.hpp"
#include "platform/runtime.hpp"

namespace engine {

void registerMachines(shell::Main& main)
{
    for (const auto& name : machineNames()) {
        // A machine whose screen is not in the asset library stays unregistered:
        // its lobby button then does nothing.
        auto def = definitionOf(name);
        if (!def || !main.runtime().assets().has(def->screen)) continue;
        main.registerMachine(name, [name](platform::Runtime& rt, shell::Main& m) -> std::shared_ptr<shell::machineSurface> {
            return makeMachine(name, rt, mainHost(m));
        });
    }
}

} // namespace engine
