/*
 * Builds machine definitions in two layers: nudgeDefinition copies the caller's values and adds
 * the common rules, and halfStopDefinition extends its result with the half-stop behaviour. Both
 * return by value, so a machine can still change single fields afterwards, as game9 does.
 */
#include "machines/nudge/nudge_definition.hpp"

#include "machines/nudge/blink_presentation.hpp"
#include "machines/nudge/nudge_rules.hpp"
#include "machines/nudge/nudge_step.hpp"

#include "engine/pay_rules.hpp"

#include <memory>

namespace nudge {

engine::StripMap halfStopStripMap() { return engine::StripMap({0, 1, 2, 3, 1, 3, 1, 7, 2, 2, 3, 3, 12}); }

bool zeroOrSevenOnBoth(double a, double b) { return engine::isIn(a, {0, 7}) && engine::isIn(b, {0, 7}); }

engine::TintTable halfStopTints()
{
    // The first colour is wider than 24 bits: the tint takes its low 24 (red 240).
    return engine::TintTable{{{10.0, 7.0, 0x0FF00000u}, {10.0, 4.0, 0x33CCFFu}}};
}

engine::machineDefinition nudgeDefinition(const NudgeValues& v)
{
    engine::machineDefinition d;
    d.className = v.className;
    d.screen = v.className;
    d.geometry = v.geometry;
    d.stripMaps = v.stripMaps;
    // The nudge step works on stop positions, so they may be turned into symbols only after it.
    d.stripMapMoment = engine::StripMapMoment::Evaluation;
    d.winClipLabels = engine::WinClipLabels::StopPosition;
    d.suspense.target = engine::SuspenseTarget::ReelTwoPosition;
    d.suspense.trigger = v.trigger;
    d.suspense.high = 75.0;
    d.suspense.low = 40.0;
    d.tints = v.tints;
    d.payTable = v.payTable;
    // A factory, because a NudgeStep keeps its own timer and pending callback, which machines must
    // not share.
    d.settleStep = [] { return std::make_unique<NudgeStep>(); };
    d.panelSlide = false;
    return d;
}

engine::machineDefinition halfStopDefinition(const NudgeValues& v)
{
    engine::machineDefinition d = nudgeDefinition(v);
    d.labelRemap[0] = {{10, 5}};
    d.labelRemap[1] = {{10, 5}};
    d.snap = engine::SnapVariant::NearestHalf;
    engine::ForcedStops halfStops;
    halfStops.roll = engine::ForcedStops::Roll::PerReel;
    halfStops.reels = {1, 2};
    // Of these stops only 0.5 is in the nudge table and moves on to 1; the other six, such as 1.5,
    // stay between symbols.
    halfStops.stopList.assign(kForcedHalfStops.begin(), kForcedHalfStops.end());
    halfStops.perReelAbove = 5.0;
    halfStops.moveBlur = false;
    d.forcedStops = halfStops;
    d.stopSounds.bigWinStop = {{{0}, {0}, {0}}};
    d.countUp = engine::CountUpTable::fast();
    d.countUpEnd = engine::CountUpEndOrder::OfferFirst;
    d.newMachineBadgeLimit = 85;
    d.presenter = [](engine::reelMachine& m) { return std::make_unique<BlinkPresentation>(m); };
    return d;
}

} // namespace nudge
