/*
 * Defines three five-line machines as sets of values passed to fiveLineDefinition(), which
 * supplies their common behaviour. Only game15 adds code of its own: a custom snap of the reel
 * reading, a debug line for each display step and a status text once the third reel stops.
 */
#include "machines/fiveline/machines.hpp"

#include "machines/fiveline/fiveline_definition.hpp"
#include "machines/fiveline/tables.hpp"

#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <cmath>
#include <sstream>

namespace fiveline {

// ------------------------------------------------------------------ game4

game4::game4(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
}

engine::machineDefinition game4::definition()
{
    FiveLineValues v;
    v.className = "game4";
    v.geometry = {6, 86.0, 378.0};
    v.stopList = {1, 2, 3, 4, 5};
    v.reels = game4Reels();
    return fiveLineDefinition(v);
}

// ----------------------------------------------------------------- game21

game21::game21(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
}

engine::machineDefinition game21::definition()
{
    FiveLineValues v;
    v.className = "game21";
    // The 13 cells match the 13 entries of each strip map in game21Reels(); change them together.
    v.geometry = {13, 86.0, 378.0};
    v.stopList = {1, 2, 3, 4, 5};
    v.reels = game21Reels();
    v.countUp = engine::CountUpTable::fast();
    return fiveLineDefinition(v);
}

// ----------------------------------------------------------------- game15

game15::game15(platform::Runtime& rt, std::unique_ptr<engine::machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
    // presentation() returns a general type, so the cast checks for the winning-line display
    // before its hook is set. The hook keeps a reference to rt, which must outlive the display.
    if (auto* display = dynamic_cast<WinningLineDisplay*>(&presentation())) {
        // The index of the line on display, as a debug line at every step.
        display->onStep = [&rt](int index) { rt.log().debug(std::to_string(index)); };
    }
}

double game15::snapReading(double reading)
{
    // Readings are exact (see engine/reel_math.hpp), so a reel resting on a cell
    // or half a cell compares equal here.
    const double twice = reading * 2.0;
    // Doubling turns halves into whole numbers: 3.5 becomes 7 and is returned as it is, while 3.3
    // becomes 6.6 and goes on to trim() as about 3.2.
    if (twice == std::floor(twice)) return reading;
    return engine::trim(reading - 0.1);
}

engine::machineDefinition game15::definition()
{
    FiveLineValues v;
    v.className = "game15";
    v.geometry = {11, 108.0, 344.85};
    // These are strip positions, not symbols: entries 2, 3, 6, 7 and 9 of game15's map hold 2, 3,
    // 1, 7 and 4.
    v.stopList = {2, 3, 6, 7, 9};
    v.snap = engine::SnapRule(&game15::snapReading);
    v.reels = game15Reels();
    v.layout.rowY = {413.15, 467.15, 521.15};
    return fiveLineDefinition(v);
}

void game15::reelStopped(int reel)
{
    // Reels 1 and 2 are ignored, so the text is written once per spin, at the third reel's stop.
    if (reel != 3) return;
    auto* dummy = find<platform::TextField>("dummy");
    if (!dummy) return;
    std::ostringstream text;
    text << (winSomething ? "true" : "false") << " n1=" << numOne << "n2=" << numTwo << "n3=" << numThree;
    dummy->setText(text.str());
}

} // namespace fiveline
