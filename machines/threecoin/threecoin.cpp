#include "machines/threecoin/threecoin.hpp"

#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

// Eleven entries, one per cell of the geometry set below: the 0, 7 and 9 sit on one cell each, the
// 3 on two, the 1 and the 2 on three each.
engine::StripMap plainStripMap() { return engine::StripMap({0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2}); }

bool wildOrSeven(double value) { return shows(value, kWild) || shows(value, 7); }

const RevealRects kGame2Reveal{{{83.8, 463.35, 131.6, 107}, {237.35, 464.4, 131.6, 107}, {388.2, 463.35, 131.6, 107}}};
const RevealRects kWideReveal{
    {{83.8, 463.35, 131.35, 107}, {237.35, 464.4, 134.3, 109.2}, {388.2, 464.45, 134.3, 109.15}}};
const RevealRects kGame7Reveal{
    {{86.35, 461.35, 136.35, 111.7}, {240, 461.6, 136.6, 111}, {393, 461.35, 136.35, 111}}};

void threeCoinControls(engine::machineDefinition& d)
{
    d.betControl = engine::BetControl::ThreeCoin;
    d.levelBoostOffer = false;
    d.panelSlide = false;
    d.countUp = engine::CountUpTable::fast();
    d.spinFinishesCountUp = false;
    d.winBox = "winBoxAnim";
    d.hiddenAtEntry = {"timerDisp", "watchDisableBtn"};
    d.miniGameCloseCountsSpin = true;
    // The presentation without the dimming and colour overlays, the bulb from 40 times the bet.
    d.presentation.colourOverlay = false;
    d.presentation.overlayBlink = false;
    d.presentation.resetOverlay = false;
    d.presentation.bulbFromRatio = 40.0;
}

engine::machineDefinition threeCoinDefinition(const std::string& name, const engine::StripMap& map,
                                              engine::PayTable table, bool (*trigger)(double, double),
                                              const RevealRects& reveal)
{
    engine::machineDefinition d;
    d.className = name;
    d.screen = name;
    d.geometry = {11, 196.0, 345.0};
    d.stripMaps = {map, map, map};
    d.stripMapMoment = engine::StripMapMoment::Evaluation;
    d.snap = engine::SnapVariant::NearestHalf;

    d.forcedStops = engine::ForcedStops::ontoLowsAndSeven();

    // The wild's cell is stop position 0; a reading of 11 is the same cell.
    d.stopSounds.bigWinStop = {{{0, 11}, {0, 11}, {0, 11}}};
    engine::WildReveal r;
    for (auto& spots : r.spots) spots = {{0, "animation0"}, {11, "animation0"}};
    r.rects = reveal;
    r.hideAfterMs = 200;
    d.reveal = r;

    d.suspense.trigger = trigger;
    d.suspense.high = 75.0;
    d.suspense.low = 40.0;
    d.suspense.target = engine::SuspenseTarget::ReelTwoPosition;

    d.payTable = std::move(table);
    d.winThreshold = 0;
    threeCoinControls(d);
    d.coinFlightLock = false;
    d.symbolFrameReset = 13;
    d.cycleSpinSoundsV();
    return d;
}

} // namespace threecoin
