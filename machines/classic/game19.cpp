/*
 * Defines game19's pay table and suspense trigger, and decides when a paid line earns a free
 * re-spin. A paying rule's tag is its chance value: spinPaid stores it, makes one draw against it
 * and raises shouldShiver. That flag then changes the win sound and, once the count-up has been
 * credited, starts shiverTween, whose end leads to goCrazy. The re-spin's own payment runs through
 * the same steps and may earn another, until spinFunc disarms the feature for the next paid spin.
 */
#include "machines/classic/game19.hpp"

#include "engine/pay_rules.hpp"

#include <cmath>

namespace classic {

using namespace engine;

namespace {
const std::vector<int> kLow{1, 3, 4};
const std::vector<int> kHigh{2, 7, 11};

// A rule that arms the re-spin with its chance value, the rule's tag.
PayRule armed(PayRule rule, int chance) { return tagged(std::move(rule), chance); }
} // namespace

game19::game19(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
}

bool game19::suspenseTrigger(double a, double b)
{
    // 1, 4 and 5 are left out, so neither a pair of them nor a 0 beside one starts a suspense
    // spin: 0 and 7 do, 0 and 5 do not.
    const std::vector<int> set{0, 2, 3, 7, 11};
    if (!isWhole(a) || !isWhole(b) || !isIn(a, set) || !isIn(b, set)) return false;
    return a == b || is(a, 0) || is(b, 0);
}

bool game19::respinDue(double r, int chance)
{
    // Rounds to a whole percent and includes the limit, so a chance value of 20 accepts every r
    // below 0.205, which is 20.5 %. respinChance adds the same half percent and has to change
    // along with this.
    return std::floor(r * 100.0 + 0.5) <= static_cast<double>(chance);
}

double game19::respinChance(const PayResult& line) { return line.tag > 0 ? (line.tag + 0.5) / 100.0 : 0.0; }

PayTable game19::payTable()
{
    auto oneZero = [](std::string name, auto test, double times, int bulb, int chance,
                      std::function<Highlight(const ReelLine&)> h = nullptr) {
        return armed(besideOne(0, std::move(name), test, times, bulb, std::move(h)), chance);
    };
    // Exact pairs stand ahead of the mixed rules they also satisfy: 0, 2, 2 fits both "0 + two 2s"
    // at 60 and "0 + high" at 10.
    return PayTable(
        {{"three alike", allAlike(),
          {armed(threeOf(2, 30, 2), 20), armed(threeOf(3, 4, 4), 25), armed(threeOf(4, 3, 4), 30),
           armed(threeOf(1, 2, 4), 30), armed(threeOf(5, 2, 1), 35), armed(threeOf(7, 10, 1), 20),
           armed(threeOf(11, 20, 4), 20), threeOf(0, 300, 3)}},
         {"two 0s", countIs(0, 2),
          {armed(pairBeside(0, 2, 120, 7), 20), armed(pairBeside(0, 3, 16, 8), 25), armed(pairBeside(0, 7, 40, 8), 25),
           armed(pairBeside(0, 4, 12, 8), 25), armed(pairBeside(0, 1, 8, 8), 30), armed(pairBeside(0, 5, 8, 1), 35),
           armed(pairBeside(0, 11, 40, 8), 20)}},
         {"one 0", countIs(0, 1),
          {oneZero("0 + two 2s", bothAre(2), 60, 7, 20), oneZero("0 + two 11s", bothAre(11), 20, 7, 20),
           oneZero("0 + two 7s", bothAre(7), 40, 7, 25), oneZero("0 + high", bothFrom(kHigh), 10, 7, 25),
           oneZero("0 + two 3s", bothAre(3), 8, 8, 25), oneZero("0 + two 4s", bothAre(4), 6, 8, 30),
           oneZero("0 + two 1s", bothAre(1), 4, 8, 30), oneZero("0 + two 5s", bothAre(5), 4, 1, 35),
           oneZero("0 + low", bothFrom(kLow), 1, 8, 35),
           oneZero("0 + a 5", [](double y, double z) { return is(y, 5) || is(z, 5); }, 2, 1, 35, only({0, 5}))}},
         {"no 0", always(),
          {armed(allFrom("low", kLow, 0.5, 1), 30), armed(allFrom("high", kHigh, 5, 7), 20),
           armed({"two 5s", countIs(5, 2), 1, 1, only({5})}, 30),
           armed({"one 5", countIs(5, 1), 0.5, 1, only({5})}, 35)}}});
}

machineDefinition game19::definition()
{
    StripMap map({0, 1, 2, 3, 4, 5, 1, 7, 3, 4, 1, 11});
    machineDefinition d = oneLineDefinition("game19", {map, map, map},
                                            SnapVariant::MinusTenth, &game19::suspenseTrigger, payTable());
    d.payAgainChance = &game19::respinChance;
    return d;
}

void game19::spinFunc()
{
    // A paid spin starts unarmed.
    crazyCanHappen = false;
    reelMachine::spinFunc();
}

void game19::spinPaid(int64_t /*win*/)
{
    // The paying line arms the re-spin with its chance value; three 0s leave it as it was.
    if (int chance = evaluatedLine.tag; chance > 0) {
        crazyCanHappen = true;
        shakeRandom = chance;
    }
    // While unarmed, the condition stops at the flag and takes no draw.
    if (crazyCanHappen && respinDue(draw(), shakeRandom)) shouldShiver = true;
}

void game19::evaluated()
{
    // featureHoldsControls reads this flag, so it is cleared before the controls are refreshed.
    respinning_ = false;
    refreshControls();
}

bool game19::playFeatureWinSound()
{
    if (!shouldShiver) return false;
    startWinSound("crazyPayout");
    return true;
}

void game19::countUpCredited()
{
    if (shouldShiver) shiverTween();
}

} // namespace classic
