#include "machines/threecoin/threecoin.hpp"

#include "machines/threecoin/wild_line.hpp"

namespace threecoin {

engine::StripMap plainStripMap() { return engine::StripMap({0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2}); }

bool wildOrSeven(double value) { return shows(value, kWild) || shows(value, 7); }

int64_t TopPrize::amount(int64_t bet, double timesBet) const
{
    if (bet >= 1 && bet <= 3 && flatAtBet[static_cast<size_t>(bet - 1)] > 0) {
        return flatAtBet[static_cast<size_t>(bet - 1)];
    }
    return static_cast<int64_t>(timesBet) * bet;
}

int64_t threeCoinBet(int rung) { return rung >= 1 && rung <= 3 ? rung : 1; }

BetStep threeCoinBetStep(const std::string& buttonName, int rung, int64_t bet, int64_t credits)
{
    if (buttonName == "betPlus") {
        if (bet < 3) {
            int up = rung + 1;
            if (threeCoinBet(up) > credits) up = rung;
            return {up, threeCoinBet(up)};
        }
        return {1, threeCoinBet(1)};
    }
    if (buttonName == "betMax_btn") {
        int r = credits >= 3 ? 3 : credits >= 2 ? 2 : credits >= 1 ? 1 : rung;
        return {r, threeCoinBet(r)};
    }
    return {rung, bet};
}

SpinSoundStep nextSpinSound(int counter)
{
    ++counter;
    if (counter == 1) return {counter, "spinSoundV1"};
    if (counter == 2) return {counter, "spinSoundV2"};
    return {0, "spinSoundV3"};
}

const RevealRects kGame2Reveal{{{83.8, 463.35, 131.6, 107}, {237.35, 464.4, 131.6, 107}, {388.2, 463.35, 131.6, 107}}};
const RevealRects kWideReveal{
    {{83.8, 463.35, 131.35, 107}, {237.35, 464.4, 134.3, 109.2}, {388.2, 464.45, 134.3, 109.15}}};
const RevealRects kGame7Reveal{
    {{86.35, 461.35, 136.35, 111.7}, {240, 461.6, 136.6, 111}, {393, 461.35, 136.35, 111}}};

engine::machineDefinition threeCoinDefinition(const std::string& name, const engine::StripMap& map,
                                              engine::PayTable table, bool (*trigger)(double, double))
{
    engine::machineDefinition d;
    d.className = name;
    d.screen = name;
    d.geometry = {11, 196.0, 345.0};
    d.stripMaps = {map, map, map};
    d.stripMapMoment = engine::StripMapMoment::Evaluation;
    d.snap = engine::SnapVariant::NearestHalf;
    d.suspense.trigger = trigger;
    d.suspense.high = 75.0;
    d.suspense.low = 40.0;
    d.payTable = std::move(table);
    d.countUp = engine::CountUpTable::fast();
    d.spinFinishesCountUp = false;
    d.presentation.colourOverlay = false;
    d.presentation.overlayBlink = false;
    d.presentation.bulbFromRatio = 40.0;
    d.coinFlightLock = false;
    d.panelSlide = false;
    d.betControl = engine::BetControl::OwnButtons;
    d.levelBoostOffer = false;
    d.symbolFrameReset = 13;
    d.spinSounds = {"spinSoundV1", "spinSoundV2", "spinSoundV3"};
    return d;
}

} // namespace threecoin
