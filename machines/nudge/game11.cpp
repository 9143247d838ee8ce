/*
 * Defines a nudge machine with on-screen number fields that buttons change by 0.5. The static
 * builders supply the strip map, suspense test, tints and pay table; definition() feeds them to
 * the shared nudge definition and then overrides single settings, so those assignments must follow
 * that call. Once on stage, the machine wires its buttons to changeNumber(), and evaluated()
 * writes the three values to a text field.
 */
#include "machines/nudge/game11.hpp"

#include "machines/nudge/nudge_definition.hpp"
#include "machines/nudge/nudge_rules.hpp"

#include "engine/pay_rules.hpp"

#include "platform/runtime.hpp"

#include <cstdlib>

namespace nudge {

using namespace engine;

game11::game11(platform::Runtime& rt, std::unique_ptr<machineHost> host)
    : reelMachine(rt, std::move(host), definition())
{
}

void game11::meOnStageNow()
{
    reelMachine::meOnStageNow();
    // A button missing from the screen is skipped. The name is captured by value because the tap
    // comes after the loop has ended.
    for (const char* name : {"onePlus", "oneMinus", "twoPlus", "twoMinus", "threePlus", "threeMinus"}) {
        std::string n = name;
        if (auto* b = findChild(n)) b->onTap("changeNumber", [this, n](platform::Event&) { changeNumber(n); });
    }
}

void game11::changeNumber(const std::string& buttonName)
{
    const bool plus = buttonName.find("Plus") != std::string::npos;
    // Cutting 4 letters for Plus or 5 for Minus leaves the reel word: twoMinus becomes two, which
    // selects numTwoText.
    const std::string reel = buttonName.substr(0, buttonName.size() - (plus ? 4 : 5));
    std::string fieldName = reel == "one" ? "numOneText" : reel == "two" ? "numTwoText" : "numThreeText";
    auto* field = find<platform::TextField>(fieldName);
    if (!field) return;
    double v = std::strtod(field->text().c_str(), nullptr);
    field->setText(valueText(v + (plus ? 0.5 : -0.5)));
}

void game11::evaluated()
{
    if (auto* dummy = find<platform::TextField>("dummy")) dummy->setText(dummyText(numOne, numTwo, numThree));
}

StripMap game11::stripMap() { return StripMap({0, 1, 2, 3, 1, 3, 1, 7, 2, 9, 2, 3}); }

bool game11::suspenseTrigger(double a, double b)
{
    auto symbol = [](double v) { return isIn(v, {0, 1, 2, 3, 7}); };
    if (!symbol(a) || !symbol(b)) return false;
    // Two alike build suspense unless they are 3s; unlike symbols need a 0. So 1 1 and 0 3 pass,
    // while 3 3, 7 2 and 9 9 fail.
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
    std::vector<PayGroup> groups;
    groups.push_back({"three alike", allAlike(),
                      {threeOf(0, 250, 1), threeOf(7, 40, 1), threeOf(1, 4, 1), threeOf(2, 3, 1), threeOf(3, 2, 1),
                       threeOf(9, 2, 1)}});
    groups.push_back({"two 0s", countIs(0, 2),
                      {pairBeside(0, 7, 160, 1), pairBeside(0, 9, 8, 1), pairBeside(0, 1, 16, 1),
                       pairBeside(0, 2, 12, 1), pairBeside(0, 3, 8, 1)}});
    groups.push_back({"one 0", countIs(0, 1),
                      {besideOne(0, "0 + 7 7", bothAre(7), 80, 1), besideOne(0, "0 + 1 1", bothAre(1), 8, 1),
                       besideOne(0, "0 + 2 2", bothAre(2), 6, 1), besideOne(0, "0 + 3 3", bothAre(3), 4, 1),
                       besideOne(0, "0 + 9 9", bothAre(9), 4, 1),
                       besideOne(0, "0 + a 9", eitherIs(9), 2, 1, only({0, 9})),
                       besideOne(0, "0 + low", bothFrom({1, 2, 3}), 2, 1)}});
    // Meant for lines without a 0: 0 9 9 satisfies this count too, but belongs to the group above,
    // where it pays 4.
    groups.push_back({"two 9s", countIs(9, 2), {{"two 9s", always(), 1, 1, only({9})}}});
    groups.push_back({"one 9", countIs(9, 1), {{"one 9", always(), 0.5, 1, only({9})}}});
    // Three 1s fit this condition as well; they pay 4 rather than 1 because three alike comes
    // first.
    groups.push_back({"low", [](const ReelLine& l) { return l.allIn({1, 2, 3}); }, {{"low", always(), 1, 1, nullptr}}});
    return PayTable(std::move(groups));
}

machineDefinition game11::definition()
{
    StripMap map = stripMap();
    machineDefinition d =
        nudgeDefinition({"game11", {12, 176.0, 374.0}, {map, map, map}, &game11::suspenseTrigger, tints(), payTable()});
    // A visit starts without stops: the first spin adds half a cell to every reel.
    d.visitStartsWithoutStops = true;
    d.snap = SnapVariant::None;
    ForcedStops forced;
    forced.stopList.assign(kStopList.begin(), kStopList.end());
    forced.halfBelow = 5.0;
    d.forcedStops = forced;
    d.losingSpinCountsUp = false;
    // The pulse without a budget: the highlighted reels pulse until the next spin,
    // every win in its large form (scale 1.2, the overlay clear, no glaze).
    d.presentation.beepsPerReel = 0;
    // Any paying win is above 0, even the 0.5 for one 9, so the small form is not used.
    d.presentation.largeAboveRatio = 0.0;
    // Reels 1 and 3 shift outwards, by 20.6 and 19.45 from their rest x; reel 2 keeps its x.
    d.presentation.xGrownLarge = {67.0, 240.75, 414.0};
    d.presentation.xGrownSmall = d.presentation.xGrownLarge;
    d.presentation.xRest = {87.6, 240.75, 394.55};
    d.coinFlightLock = false;
    return d;
}

} // namespace nudge
