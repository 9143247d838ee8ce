/*
 * Sets up a three-reel machine with a wild 4 and ties a stored jackpot to its time on screen.
 * Entering the stage prepares the jackpot and starts a timer, each tick raises the stored amount
 * and redraws it, and leaving stops the timer and writes out what is pending. A win reaches the
 * same stored amount through the definition's storedPrize callback. No jackpot object is kept:
 * each use builds a short-lived one over the player profile, so the profile holds the only copy of
 * the amount.
 */
#include "machines/classic/game5.hpp"

#include "engine/pay_rules.hpp"

#include "shell/number_text.hpp"

#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"
#include "platform/timer.hpp"

#include <cstdio>
#include <vector>

namespace classic {

using namespace engine;

game5::game5(platform::Runtime& rt, std::unique_ptr<machineHost> host)
    : reelMachine(rt, std::move(host), definition()), progressiveTimer_(rt.createTimer(ProgressiveJackpot::kTickMs, 0))
{
}

game5::~game5()
{
    // The tick callback holds a raw this, so the timer is stopped before the members go away.
    if (progressiveTimer_) progressiveTimer_->stop();
}

bool game5::suspenseTrigger(double a, double b)
{
    if (a == b && isWhole(a)) return true;
    // One 4 is enough beside any whole stop: (4, 1) gives true, (4, 1.5) gives false.
    return (is(a, 4) || is(b, 4)) && isWhole(a) && isWhole(b);
}

PayTable game5::payTable()
{
    PayRule jackpot = threeOf(0, 0, 3);
    // The rule carries a multiple of 0 and is tied to its prize by name alone: definition() passes
    // the same constant to StoredPrize, so both must keep using kJackpotRule.
    jackpot.name = kJackpotRule;
    return PayTable(
        {{"A three alike", allAlike(),
          {jackpot, threeOf(4, 150, 3), threeOf(2, 20, 2), threeOf(11, 15, 4), threeOf(3, 7, 4), threeOf(5, 5, 4),
           threeOf(1, 3, 4)}},
         {"B two 4s", countIs(4, 2),
          {pairBeside(4, 0, 30, 3), pairBeside(4, 2, 20, 7), pairBeside(4, 11, 15, 7), pairBeside(4, 3, 7, 8),
           pairBeside(4, 5, 5, 8), pairBeside(4, 1, 3, 8)}},
         {"C one 4", countIs(4, 1),
          {besideOne(4, "4 + two 2s", bothAre(2), 25, 7), besideOne(4, "4 + two 11s", bothAre(11), 15, 7),
           besideOne(4, "4 + 2 + 11", oneAndOne(2, 11), 10, 7), besideOne(4, "4 + two 3s", bothAre(3), 7, 8),
           besideOne(4, "4 + two 5s", bothAre(5), 5, 8), besideOne(4, "4 + two 1s", bothAre(1), 3, 8),
           besideOne(4, "4 + two 0s", bothAre(0), 30, 1),
           besideOne(4, "4 + two of 1, 3, 5", differentFrom({1, 3, 5}), 1, 8)}},
         {"D, E no 4", always(), {allFrom("D 1, 3 or 5", {1, 3, 5}, 1, 1), allFrom("E 2 or 11", {2, 11}, 10, 7)}}});
}

machineDefinition game5::definition()
{
    StripMap map({0, 1, 2, 3, 4, 5, 1, 2, 3, 5, 1, 11});
    machineDefinition d = oneLineDefinition("game5", {map, map, map},
                                            SnapVariant::MinusTenth, &game5::suspenseTrigger, payTable());
    // Three 0s pay the jackpot, flat at any bet; its reset to the base is flushed
    // with the credits the win saves.
    d.storedPrize = StoredPrize{kJackpotRule, [](platform::KeyValueStore& profile) {
                                    return ProgressiveJackpot(profile).pay();
                                }};
    return d;
}

void game5::meOnStageNow()
{
    reelMachine::meOnStageNow();
    // The jackpot's entry: set up or shown, then the timer runs while the screen is shown.
    ProgressiveJackpot jackpot(prntMain->playerProfile());
    // enter() returns false when it has just stored the base; the field then keeps its text until
    // the first tick writes it.
    if (jackpot.enter()) {
        if (auto* field = find<platform::TextField>("progressiveText")) {
            field->setText(ProgressiveJackpot::plainText(jackpot.hundredths()));
            shell::fitText(*field);
        }
    }
    progressiveTimer_->onTick("incrementProgressive", [this](platform::Timer&) { incrementProgressive(); },
                              weak_from_this());
    progressiveTimer_->start();
}

void game5::meNotOnStageNow()
{
    // Stopping comes before leave(), so that no later tick defers another write after the pending
    // one has been flushed.
    progressiveTimer_->stop();
    progressiveTimer_->reset();
    if (prntMain) ProgressiveJackpot(prntMain->playerProfile()).leave();
    reelMachine::meNotOnStageNow();
}

void game5::incrementProgressive()
{
    if (!prntMain) return;
    ProgressiveJackpot jackpot(prntMain->playerProfile());
    jackpot.tick();
    // A field that is not found leaves the pointer null, so the next tick looks again; the amount
    // grows either way.
    if (!progressiveText_) progressiveText_ = find<platform::TextField>("progressiveText");
    if (progressiveText_) shell::setProgressiveText(*progressiveText_, jackpot.amount());
}

} // namespace classic

namespace classic {

std::string game5::creditText(int64_t amount)
{
    // Negative amounts also take this path and come out without grouping.
    if (amount < 1000) return std::to_string(amount);
    std::vector<int> groups; // the remainders, lowest first
    int64_t q = amount;
    while (q >= 1000) {
        // For 1234567 the loop collects 567, then 234, and leaves q at 1; reading the groups
        // backwards gives 1,234,567.
        groups.push_back(static_cast<int>(q % 1000));
        q /= 1000;
    }
    std::string text = std::to_string(q);
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        char group[8];
        // The padding keeps inner zeros: 1005 becomes 1,005, not 1,5. A remainder is at most 999,
        // so comma, three digits and terminator take five of the eight bytes.
        std::snprintf(group, sizeof group, ",%03d", *g);
        text.append(group);
    }
    return text;
}

void game5::setText(platform::TextField& field, int64_t amount)
{
    rt_.log().debug("game5 credits " + std::to_string(amount));
    std::string text = creditText(amount);
    rt_.log().debug("game5 credits text " + text);
    field.setText(text);
    shell::fitText(field);
}

} // namespace classic
