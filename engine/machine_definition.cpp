/*
 * Builds a one-line machine's definition from its arguments, leaving other members at their
 * defaults.
 */
#include "engine/machine_definition.hpp"

namespace engine {

machineDefinition oneLineDefinition(const std::string& name, const std::array<StripMap, 3>& maps, SnapRule snap,
                                    std::function<bool(double, double)> trigger, PayTable table)
{
    machineDefinition d;
    d.className = name;
    d.screen = name;
    // Only reel 1's map is measured, so all three need equal sizes.
    d.geometry.maxSegments = maps[0].size();
    d.stripMaps = maps;
    d.snap = snap;
    d.suspense.trigger = std::move(trigger);
    d.payTable = std::move(table);
    return d;
}

} // namespace engine
