#pragma once
// The staged chain's rules (see staged_markov.hpp) for a machine whose spin
// changes the reels after the engine's landing rule, read from its definition:
// its forced stops on reels 1 and 2, its settle step and its reel-3 hold.
#include "tools/stats/staged_markov.hpp"

#include "engine/machine_definition.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace stats {

// The rules for `def` played at `bet`, or none when its reels are the engine's
// own (no settle step, no reel-3 hold and no forced stops rolled per reel).
std::optional<StagedRules> stagedRulesOf(const engine::machineDefinition& def, int64_t bet);
// The same for a machine of the catalogue, by class name.
std::optional<StagedRules> stagedRulesFor(const std::string& machine, int64_t bet);

} // namespace stats
