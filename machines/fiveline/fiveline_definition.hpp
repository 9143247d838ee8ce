#pragma once
// The pieces every five-line machine takes from the engine, filled from the
// values in which the three machines differ: small cells read on three pay
// rows, a visit starting without stops, the reading and snap, forced stops on
// all three reels (70 % of spins, rolled at reel 1's stop; each reel on an
// entry of the stop list, or half a cell before it with a 50 % draw), reel 3's
// double stop sound, no suspense spin, no panel slide, a coin flight that
// leaves the controls alone, the five paylines as the evaluator and the
// winning-line display as the presentation.
#include "machines/fiveline/paylines.hpp"
#include "machines/fiveline/winning_line_display.hpp"

#include "engine/machine_definition.hpp"

#include <string>
#include <vector>

namespace fiveline {

struct FiveLineValues {
    std::string className;        // also the screen's name in the asset library
    engine::ReelGeometry geometry; // cells, cell height and reel anchor
    std::vector<double> stopList;  // the forced stops' whole positions
    engine::SnapRule snap = engine::SnapVariant::MinusTwoTenths;
    FiveLineReels reels;           // strip maps and per-line pay table
    LineDisplayLayout layout;      // the rows and the colour overlay
    engine::CountUpTable countUp = engine::CountUpTable::standard();
};

// The five lines of the stop positions, paid by the reels' table: the spin's
// win in credits, the last light-bulb number a line named, the flags line 5
// left, and one record per paying line.
engine::Evaluation evaluateFiveLines(const FiveLineReels& reels, const std::array<double, 3>& stops, int64_t bet);

engine::machineDefinition fiveLineDefinition(const FiveLineValues& v);

} // namespace fiveline
