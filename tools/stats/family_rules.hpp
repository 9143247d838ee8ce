#pragma once
// The staged chain's rules for the machines whose spin changes the reels after
// the engine's landing rule (see staged_markov.hpp), by class name.
#include "tools/stats/staged_markov.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace stats {

// The rules for `machine` played at `bet`, or none when its reels are the engine's own.
std::optional<StagedRules> stagedRulesFor(const std::string& machine, int64_t bet);

} // namespace stats
