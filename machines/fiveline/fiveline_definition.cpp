/*
 * Turns the values of one five-line machine into an engine definition and scores its stops.
 * fiveLineDefinition() installs two callbacks: the evaluator, which runs evaluateFiveLines() on
 * the three stops and the bet, and the presenter, which creates the winning-line display. Both
 * work from the same reels, so pay and display share one table.
 */
#include "machines/fiveline/fiveline_definition.hpp"

#include <memory>

namespace fiveline {

namespace {
constexpr double kForceBelow = 7.0; // 10u below this at reel 1's stop: a forced spin
constexpr double kHalfBelow = 5.0;  // 10u below this: the forced reel rests half a cell before its entry
} // namespace

engine::Evaluation evaluateFiveLines(const FiveLineReels& reels, const std::array<double, 3>& stops, int64_t bet)
{
    SpinLines s = evaluateLines(reels, stops);
    engine::Evaluation e;
    e.highlight = s.flags;
    e.timesBet = s.timesBet;
    e.bulb = s.lightBulbNumber;
    for (const auto& r : s.winLine) {
        engine::LineWin lw;
        lw.line = r.line;
        lw.highlight = r.should;
        lw.amount = creditsOf(r.timesBet, bet);
        // Each record carries the spin's single bulb number, not one of its own line.
        lw.bulb = s.lightBulbNumber;
        // The total is the sum of the lines' credit amounts, each converted separately, so it
        // agrees with the records shown.
        e.win += lw.amount;
        e.lines.push_back(lw);
    }
    return e;
}

engine::machineDefinition fiveLineDefinition(const FiveLineValues& v)
{
    engine::machineDefinition d;
    d.className = v.className;
    d.screen = v.className;
    d.geometry = v.geometry;
    d.visitStartsWithoutStops = true;
    d.stripMaps = v.reels.maps;
    // The strip map applies per pay row, inside the evaluator.
    d.stripMapMoment = engine::StripMapMoment::Never;
    d.snap = v.snap;

    engine::ForcedStops forced;
    forced.roll = engine::ForcedStops::Roll::PerSpin;
    forced.reels = {1, 2, 3};
    forced.stopList = v.stopList;
    forced.forceBelow = kForceBelow;
    forced.halfBelow = kHalfBelow;
    d.forcedStops = forced;
    d.stopSounds.reelThreePlays = 2;

    // The reels are captured by value: v is a reference to the caller's local values, which are
    // gone by the time the callback runs.
    d.evaluator = [reels = v.reels](const engine::machineDefinition&, const std::array<double, 3>& stops,
                                    int64_t bet) { return evaluateFiveLines(reels, stops, bet); };
    d.countUp = v.countUp;
    d.presenter = [reels = v.reels, layout = v.layout](engine::reelMachine& m) {
        return std::make_unique<WinningLineDisplay>(m, reels, layout);
    };
    d.coinFlightLock = false;
    d.panelSlide = false;
    return d;
}

} // namespace fiveline
