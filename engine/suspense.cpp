/*
 * Turns random draws into two results of a suspense spin: where reel 3 ends up and which tint, if
 * any, is shown.
 */
#include "engine/suspense.hpp"

#include "shell/draw_consumers.hpp"

#include "platform/random.hpp"

namespace engine {

SuspenseOutcome SuspenseRule::outcome(double r) const
{
    if (r > high) return SuspenseOutcome::OntoReelTwo;
    if (r > low) return SuspenseOutcome::HalfBelow;
    return SuspenseOutcome::AsLanded;
}

std::optional<unsigned> TintTable::draw(platform::RandomSource& random) const
{
    for (const auto& e : entries) {
        if (e.factor * random.next(shell::draws::kMachine) > e.above) return e.colour & 0xFFFFFFu;
    }
    return std::nullopt;
}

// A miss moves on to a fresh draw, so the three colours come up in 20 %, 32 % and 28.8 % of cases,
// and 19.2 % stay untinted.
TintTable TintTable::engine() { return TintTable{{{10.0, 8.0, 0x929218}, {10.0, 6.0, 0xFA1000}, {10.0, 4.0, 0x33CCFF}}}; }

} // namespace engine
