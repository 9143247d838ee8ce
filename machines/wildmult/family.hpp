#pragma once
// What the three wild-multiplier machines share: the coin flight leaves the
// controls alone, the tournament panel does not slide, and the win clips show
// frame 13 from every spin start until the evaluation labels them.
#include "engine/machine_definition.hpp"

namespace wildmult {

void familyPieces(engine::machineDefinition& d);

} // namespace wildmult
