#pragma once
// The machine classes the engine brings, by class name. Programs call
// `registerMachines` once after creating `Main`, so that the lobby's launchers
// can open them; tools make a machine by name without the shell.
#include "engine/machine_definition.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Runtime;
}

namespace shell {
class Main;
}

namespace engine {

class machineHost;
class reelMachine;

// Every class name `makeMachine` knows ("game1", ...).
std::vector<std::string> machineNames();
// The named machine's definition, or none when unknown.
std::optional<machineDefinition> definitionOf(const std::string& name);
// A new instance of the named machine class for one visit, or null when unknown.
std::shared_ptr<reelMachine> makeMachine(const std::string& name, platform::Runtime& rt,
                                         std::unique_ptr<machineHost> host);
// Registers every machine with the shell.
void registerMachines(shell::Main& main);

} // namespace engine
