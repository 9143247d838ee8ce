/*
 * Maps machine names to definitions and to live machines. Registration walks the name list, looks
 * up each definition for its screen, and calls the maker later, when the shell wants the machine.
 * The three functions must therefore agree on the names.
 */
#include "engine/machines.hpp"

#include "engine/game1.hpp"

#include "machines/classic/game19.hpp"
#include "machines/classic/game20.hpp"
#include "machines/classic/game22.hpp"
#include "machines/classic/game3.hpp"
#include "machines/classic/game5.hpp"

#include "machines/nudge/game10.hpp"
#include "machines/nudge/game11.hpp"
#include "machines/nudge/game9.hpp"

namespace engine {

std::vector<std::string> machineNames() { return {"game1", "game22", "game3", "game20", "game5", "game19", "game9"}; }

// Builds a new definition on each call, so a caller may alter its copy freely. A listed name
// without a branch here gives no value, and registration skips it silently.
std::optional<machineDefinition> definitionOf(const std::string& name)
{
    if (name == "game1") return game1::definition();
    if (name == "game22") return classic::game22::definition();
    if (name == "game3") return classic::game3::definition();
    if (name == "game20") return classic::game20::definition();
    if (name == "game5") return classic::game5::definition();
    if (name == "game19") return classic::game19::definition();
    if (name == "game9") return nudge::game9::definition();
    return std::nullopt;
}

// Takes ownership of the host and hands it to the machine made. An unknown name yields null and
// the host is destroyed; a name missing only here would still register, then produce no machine.
std::shared_ptr<reelMachine> makeMachine(const std::string& name, platform::Runtime& rt,
                                         std::unique_ptr<machineHost> host)
{
    if (name == "game1") return reelMachine::make<game1>(rt, std::move(host));
    if (name == "game22") return reelMachine::make<classic::game22>(rt, std::move(host));
    if (name == "game3") return reelMachine::make<classic::game3>(rt, std::move(host));
    if (name == "game20") return reelMachine::make<classic::game20>(rt, std::move(host));
    if (name == "game5") return reelMachine::make<classic::game5>(rt, std::move(host));
    if (name == "game19") return reelMachine::make<classic::game19>(rt, std::move(host));
    if (name == "game9") return reelMachine::make<nudge::game9>(rt, std::move(host));
    return nullptr;
}

} // namespace engine
