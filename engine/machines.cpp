#include "engine/machines.hpp"

#include "engine/game1.hpp"

namespace engine {

std::vector<std::string> machineNames() { return {"game1"}; }

std::optional<machineDefinition> definitionOf(const std::string& name)
{
    if (name == "game1") return game1::definition();
    return std::nullopt;
}

std::shared_ptr<reelMachine> makeMachine(const std::string& name, platform::Runtime& rt,
                                         std::unique_ptr<machineHost> host)
{
    if (name == "game1") return reelMachine::make<game1>(rt, std::move(host));
    return nullptr;
}

} // namespace engine
