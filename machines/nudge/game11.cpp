/*
 * Sets up a twelve-stop machine on the shared reel engine, with its own pay table, forced stops
 * and pulsing wins. The constructor passes definition() to the base class and then clears the
 * recorded stops. Reel 3's settle starts the nudge step, which calls spinTimerListener() to
 * evaluate the line and refresh a text readout. Separately, six optional buttons step three text
 * fields, which changeNumber() alone reads and writes here.
 */
#include "machines/nudge/game11.hpp"

#include "machines/nudge/nudge_rules.hpp"
#include "machines/nudge/pay_rules.hpp"

#include "platform/runtime.hpp"

#include <cstdlib>
#include <limits>

namespace nudge {

using namespace engine;

game11::game11(platform::Runtime& rt, std::unique_ptr<machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
    // A visit starts with no recorded stop positions: the first spin's landing
    // takes them as half-stops and adds half a cell to every reel.
    numOne = numTwo = numThree = std::numeric_limits<double>::quiet_NaN();
}

void game11::meOnStageNow()
{
    reelMachine::meOnStageNow();
    // Buttons the stage lacks are skipped. Each handler captures its own copy of the name, since
    // the loop variable is gone by the time a tap arrives.
    for (const char* name : {"onePlus", "oneMinus", "twoPlus", "twoMinus", "threePlus", "threeMinus"}) {
        std::string n = name;
        if (auto* b = findChild(n)) b->onTap("changeNumber", [this, n](platform::Event&) { changeNumber(n); });
    }
}

void game11::changeNumber(const std::string& buttonName)
{
    const bool plus = buttonName.find("Plus") != std::string::npos;
    // Cutting "Plus" (4 letters) or "Minus" (5) leaves the reel word: "oneMinus" has 8 letters,
    // and 8 - 5 leaves "one". A word other than "one" or "two" falls through to the third field.
    const std::string reel = buttonName.substr(0, buttonName.size() - (plus ? 4 : 5));
    std::string fieldName = reel == "one" ? "numOneText" : reel == "two" ? "numTwoText" : "numThreeText";
    auto* field = find<platform::TextField>(fieldName);
    if (!field) return;
    // Text that isn't a number reads as 0, so a plus tap then shows 0.5. The text "NaN" parses as
    // NaN and stays "NaN" after a step. There is no lower or upper limit: a minus tap on 0 gives
    // -0.5.
    double v = std::strtod(field->text().c_str(), nullptr);
    field->setText(valueText(v + (plus ? 0.5 : -0.5)));
}

bool game11::reelSettled(int reel)
{
    // Only reel 3 starts the nudge step, and its false return leaves the evaluation to
    // spinTimerListener().
    if (reel != 3) return true;
    nudge_.run(rt_, strip_, def_.geometry.cellHeight, {&numOne, &numTwo, &numThree}, [this] { spinTimerListener(); },
               weak_from_this());
    return false;
}

void game11::spinTimerListener()
{
    // The evaluation must come first, because the strip maps are applied at that moment and the
    // readout is meant to show mapped values rather than stops.
    evaluate();

    if (auto* dummy = find<platform::TextField>("dummy")) dummy->setText(dummyText(numOne, numTwo, numThree));
}

void game11::beepSymbols(int reel, double, double, double, double, double)
{
    // The range check guards the array index below. The caller's sizes and positions are ignored
    // in favour of the presentation's large set, so small and big wins pulse alike.
    if (reel < 1 || reel > 3) return;
    const auto& p = def_.presentation;
    const size_t i = static_cast<size_t>(reel - 1);
    reelMachine::beepSymbols(reel, p.xGrownLarge[i], p.xRest[i], p.restScale, p.largeScale, p.largeOverlay);
}

StripMap game11::stripMap() { return StripMap({0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2, 3}); }

bool game11::suspenseTrigger(double a, double b)
{
    // A 9 or an unmapped gap ends the test at once. Of the rest, 1-1, 0-0 and 0-3 pass, while 3-3
    // and 1-2 fail.
    auto symbol = [](double v) { return isAny(v, {0, 1, 2, 3, 7}); };
    if (!symbol(a) || !symbol(b)) return false;
    if (a == b) return !is(a, 3);
    return is(a, 0) || is(b, 0);
}

TintTable game11::tints() { return TintTable{{{10.0, 7.0, 0xFF0000u}, {10.0, 4.0, 0x33CCFFu}}}; }

std::string game11::dummyText(double a, double b, double c)
{
    return "N1:" + valueText(a) + "   N2:" + valueText(b) + "   N3:" + valueText(c);
}

PayTable game11::payTable()
{
    // Testing the first reel is enough, because the group's own condition has already made all
    // three equal.
    auto three = [](int s, double times) {
        return rule("three " + std::to_string(s), [s](const ReelLine& l) { return is(l.v[0], s); }, times, 1);
    };
    auto twoZerosAnd = [](int x, double times) {
        return rule("0-0-" + std::to_string(x), [x](const ReelLine& l) {
            auto o = l.others(0);
            return is(is(o[0], 0) ? o[1] : o[0], x);
        }, times, 1);
    };
    auto oneZero = [](std::string name, auto test, double times,
                      std::function<Highlight(const ReelLine&)> h = nullptr) {
        return rule(std::move(name), [test](const ReelLine& l) {
            auto o = l.others(0);
            return test(o[0], o[1]);
        }, times, 1, std::move(h));
    };
    auto both = [](int s) { return [s](double y, double z) { return is(y, s) && is(z, s); }; };

    std::vector<PayGroup> groups;
    groups.push_back({"three alike",
                      [](const ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; },
                      {three(0, 250), three(7, 40), three(1, 4), three(2, 3), three(3, 2), three(9, 2)}});
    groups.push_back({"two 0s",
                      [](const ReelLine& l) { return l.count(0) == 2; },
                      {twoZerosAnd(7, 160), twoZerosAnd(9, 8), twoZerosAnd(1, 16), twoZerosAnd(2, 12),
                       twoZerosAnd(3, 8)}});
    // 0-9-9 meets both "9 9" and "a 9", and 0-1-1 both "1 1" and "low"; the higher-paying pair is
    // listed first in both cases. 0-7-1 meets none of these rules.
    groups.push_back({"one 0",
                      [](const ReelLine& l) { return l.count(0) == 1; },
                      {oneZero("0 + 7 7", both(7), 80), oneZero("0 + 1 1", both(1), 8), oneZero("0 + 2 2", both(2), 6),
                       oneZero("0 + 3 3", both(3), 4), oneZero("0 + 9 9", both(9), 4),
                       oneZero("0 + a 9", [](double y, double z) { return is(y, 9) || is(z, 9); }, 2, only({0, 9})),
                       oneZero("0 + low", [](double y, double z) { return isAny(y, {1, 2, 3}) && isAny(z, {1, 2, 3}); },
                               2)}});
    // The group's condition does the whole test, so its single rule accepts everything. 0-9-9 also
    // counts two 9s, but the "one 0" group listed earlier has its own rule for it.
    groups.push_back({"two 9s", [](const ReelLine& l) { return l.count(9) == 2; },
                      {rule("two 9s", [](const ReelLine&) { return true; }, 1, 1, only({9}))}});
    groups.push_back({"one 9", [](const ReelLine& l) { return l.count(9) == 1; },
                      {rule("one 9", [](const ReelLine&) { return true; }, 0.5, 1, only({9}))}});
    groups.push_back({"low", [](const ReelLine& l) { return l.allIn({1, 2, 3}); },
                      {rule("low", [](const ReelLine&) { return true; }, 1, 1)}});
    return PayTable(std::move(groups));
}

machineDefinition game11::definition()
{
    machineDefinition d;
    d.className = "game11";
    d.screen = "game11";
    d.geometry = {12, 176.0, 374.0};
    StripMap map = stripMap();
    d.stripMaps = {map, map, map};
    d.stripMapMoment = StripMapMoment::Evaluation;
    d.winClipLabels = WinClipLabels::StopPosition;
    d.snap = SnapVariant::None;
    ForcedStops forced;
    forced.roll = ForcedStops::Roll::PerSpin;
    forced.reels = {1, 2};
    // An entry can also be used half a cell lower. Entry 5 then gives 4.5, which nudgeFor() moves
    // to 4, whereas entry 6 gives 5.5, which has no nudge and stays a gap.
    forced.stopList.assign(kStopList.begin(), kStopList.end());
    forced.forceBelow = 7.0;
    forced.halfBelow = 5.0;
    d.forcedStops = forced;
    d.suspense.target = SuspenseTarget::ReelTwoPosition;
    d.suspense.trigger = &game11::suspenseTrigger;
    d.suspense.high = 75.0;
    d.suspense.low = 40.0;
    d.tints = tints();
    d.payTable = payTable();
    d.countUp = CountUpTable::standard();
    d.losingSpinCountsUp = false;
    // The pulse without a budget: the highlighted reels pulse until the next spin.
    d.presentation.beepsPerReel = 0;
    d.presentation.xGrownLarge = {67.0, 240.75, 414.0};
    // Copied from the large set, so it must follow that assignment. Against the rest positions
    // below, reel 1 shifts 20.6 left and reel 3 19.45 right as they grow, while reel 2 keeps its
    // x.
    d.presentation.xGrownSmall = d.presentation.xGrownLarge;
    d.presentation.xRest = {87.6, 240.75, 394.55};
    d.coinFlightLock = false;
    d.panelSlide = false;
    return d;
}

} // namespace nudge
