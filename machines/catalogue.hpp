#pragma once
// The machine catalogue: every machine of the lobby in one table (class name,
// lobby button and its launcher, lock clip, unlock level, and how to make it).
// The shell's unlock table and the launchers come from it, so adding a machine
// is its files and one line in catalogue.cpp. A row without a maker is a lobby
// button whose machine is not built yet: its button is wired but opens nothing.
#include "engine/machine_definition.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
} // namespace engine

namespace machines {

using MachineMaker = std::shared_ptr<engine::reelMachine> (*)(platform::Runtime&, std::unique_ptr<engine::machineHost>);
using DefinitionMaker = engine::machineDefinition (*)();

struct CatalogueEntry {
    std::string_view className; // "game1": also the screen's instance name
    std::string_view button;    // the lobby button that opens it
    std::string_view launcher;  // the button's handler name
    std::string_view lockClip;  // the lobby clip showing its lock (numbers do not follow the machines')
    int fromLevel = 0;          // 0: always open
    DefinitionMaker definition = nullptr;
    MachineMaker make = nullptr;
};

// Every row, in the lobby's order.
const std::vector<CatalogueEntry>& catalogue();
// The class names of the machines that are built ("game1", ...).
std::vector<std::string> machineNames();
// The named machine's definition, or none when unknown or not built.
std::optional<engine::machineDefinition> definitionOf(const std::string& name);
// A new instance of the named machine for one visit, or null when unknown.
std::shared_ptr<engine::reelMachine> makeMachine(const std::string& name, platform::Runtime& rt,
                                                 std::unique_ptr<engine::machineHost> host);
// The game's host for a machine: forwards to the shell.
std::unique_ptr<engine::machineHost> mainHost(shell::Main& main);
// Gives the shell the unlock table and a launcher for every built machine
// whose screen is in the asset library.
void registerMachines(shell::Main& main);

} // namespace machines
