#pragma once
// The suspense spin's data: the trigger on reels 1 and 2, the outcome draw at
// its end with its two thresholds, and the tint table of the effect clip.
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class RandomSource;
}

namespace engine {

// Where reel 3 goes when a suspense spin ends.
enum class SuspenseOutcome {
    OntoReelTwo, // placed on the stop position numbered like reel 2's value
    HalfBelow,   // half a cell below that (value minus 0.5)
    AsLanded,    // the reading stands
};

// Which value of reel 2 the outcome places reel 3 on.
enum class SuspenseTarget {
    ReelTwoSymbol,   // reel 2's value after the strip map (the engine's)
    ReelTwoPosition, // reel 2's stop position
};

struct SuspenseRule {
    // Given reels 1 and 2 after the strip map: start the suspense spin?
    std::function<bool(double a, double b)> trigger;
    double high = 80.0; // r = 100u above this: onto reel 2
    double low = 40.0;  // above this (and not above `high`): half below
    SuspenseTarget target = SuspenseTarget::ReelTwoSymbol;
    SuspenseOutcome outcome(double r) const;
};

// Draws tried in turn, each with a new uniform draw u: the first whose
// `factor * u` is above `above` gives its colour; none of them: no tint.
struct TintTable {
    struct Entry {
        double factor = 10.0;
        double above = 0.0;
        unsigned colour = 0;
    };
    std::vector<Entry> entries;
    std::optional<unsigned> draw(platform::RandomSource& random) const;

    // The engine's table: 0x929218, 0xFA1000, 0x33CCFF above 8, 6 and 4.
    static TintTable engine();
};

} // namespace engine
