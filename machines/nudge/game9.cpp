/*
 * Runs a nudge machine whose reel 3 can stay put for a second spin, and builds its pay table and
 * definition. The flag reel3ReSpin carries the hold from spin to spin: evaluated() sets it from
 * the symbols, and the next spin's start, stop and settle steps read it to drive the freeze clip
 * and the sound. Until the evaluation numOne, numTwo and numThree are stop positions, afterwards
 * symbols, so a test must use the scale of its moment. The static functions feed definition(),
 * which the constructor passes to the engine base.
 */
#include "machines/nudge/game9.hpp"

#include "machines/nudge/nudge_definition.hpp"

#include "engine/pay_rules.hpp"

#include "platform/audio.hpp"
#include "platform/runtime.hpp"

namespace nudge {

using namespace engine;

game9::game9(platform::Runtime& rt, std::unique_ptr<machineHost> host) : reelMachine(rt, std::move(host), definition())
{
    // Null when the clip is absent or of another type; showFreeze then does nothing and the hold
    // itself still works.
    freeze_ = std::dynamic_pointer_cast<platform::Clip>(findShared("freeze"));
}

void game9::showFreeze(bool held)
{
    if (!freeze_) return;
    freeze_->setVisible(held);
    if (held) freeze_->gotoAndPlay(2);
    else freeze_->gotoAndStop(1);
}

void game9::meOnStageNow()
{
    reelMachine::meOnStageNow();
    showFreeze(false);
}

// This also clears the clip after 0-0-10: reel 3's settle has shown it there, but evaluated() then
// leaves the hold off.
void game9::moveReels()
{
    // At a spin start that is not held, the hold clip goes.
    if (!reel3ReSpin) showFreeze(false);
    reelMachine::moveReels();
}

void game9::moveReel3()
{
    if (auto* dummy = find<platform::TextField>("dummy")) dummy->setText(dummyText(numOne, numTwo));
    reelMachine::moveReel3();
}

void game9::reelStopped(int reel)
{
    if (reel != 3) return;
    if (auto* dummy = find<platform::TextField>("dummy")) dummy->setText(dummyText(numOne, numTwo));
    // A held reel 3 stops on its 10 without being read again.
    if (reel3ReSpin) playSound("bigWinStop");
}

// The flag still describes the spin now ending, because evaluated() renews it later. It must be
// tested before the 10: a held reel 3 still rests on position 10, and the other order would show
// the clip again.
bool game9::reelSettled(int reel)
{
    if (reel != 3) return true;
    // The hold clip: shown when reel 3 lands on its 10, gone at the end of a held spin.
    if (reel3ReSpin) showFreeze(false);
    else if (numThree == 10.0) showFreeze(true);
    return true;
}

void game9::evaluated() { reel3ReSpin = holdsNext(reelThreeHeld_, {numOne, numTwo, numThree}); }

// The values are symbols. 7-1-10 on a free spin returns true; the same line on a held spin returns
// false, so a hold never follows directly on a hold.
bool game9::holdsNext(bool held, const std::array<double, 3>& values)
{
    // 0-0-10 ends the hold its own spin would begin; a held spin releases reel 3.
    return !held && is(values[2], 10) && !(is(values[0], 0) && is(values[1], 0));
}

// Reel 3 differs from the outer reels only at position 10, where they carry a 3. Position and
// symbol are both 10 there, so the settle step's position test and holdsNext's symbol test agree.
std::array<StripMap, 3> game9::stripMaps()
{
    // Reel 3 carries the multiplier symbol 10 at stop position 10.
    StripMap outer = halfStopStripMap();
    StripMap third({0, 1, 2, 3, 1, 3, 1, 7, 2, 2, 10, 3, 12});
    return {outer, outer, third};
}

bool game9::suspenseTrigger(double a, double b) { return zeroOrSevenOnBoth(a, b); }

TintTable game9::tints() { return halfStopTints(); }

// Takes stop positions, not symbols: 4 and 8 give "1----2", and a half-stop such as 1.5 falls in
// no class and reads "NaN".
std::string game9::dummyText(double positionOne, double positionTwo)
{
    auto cls = [](double p) -> std::string {
        if (isIn(p, {1, 4, 6})) return "1";
        if (isIn(p, {2, 8, 9})) return "2";
        if (isIn(p, {3, 5, 10, 12})) return "3";
        if (isIn(p, {0, 13})) return "0";
        if (is(p, 7)) return "7";
        return "NaN";
    };
    return cls(positionOne) + "----" + cls(positionTwo);
}

PayTable game9::payTable()
{
    auto c10 = [](const ReelLine& l) { return is(l.v[2], 10); };
    // The reel of reels 1 and 2 that is not the 0 (with one 0 and reel 3 on 10).
    auto remaining = [](const ReelLine& l) { return is(l.v[0], 0) ? l.v[1] : l.v[0]; };
    // Used only where the line has exactly one 0; with the 10 on reel 3, that 0 is on reel 1 or 2.
    // For 0-7-10 and 7-0-10 alike, remaining gives 7 and the rule pays 3000.
    auto tenWith = [c10, remaining](int x, double times, int bulb) -> PayRule {
        return {"0 + " + std::to_string(x) + " + 10",
                [c10, remaining, x](const ReelLine& l) { return c10(l) && is(remaining(l), x); }, times, bulb, nullptr};
    };
    auto tenPair = [c10](int x, double times, int bulb) -> PayRule {
        return {std::to_string(x) + "-" + std::to_string(x) + "-10",
                [c10, x](const ReelLine& l) { return c10(l) && is(l.v[0], x) && is(l.v[1], x); }, times, bulb, nullptr};
    };
    const BesideTest mixedLow = differentFrom({1, 2, 3});

    std::vector<PayGroup> groups;
    groups.push_back({"three alike", allAlike(),
                      {threeOf(0, 80, 2), threeOf(7, 30, 4), threeOf(1, 10, 4), threeOf(2, 8, 3), threeOf(3, 6, 3),
                       threeOf(12, 3, 3)}});
    // Two 0s pay four times the third symbol's three-alike value: 30 becomes 120 for the 7, 3
    // becomes 12 for the 12.
    groups.push_back({"two 0s", countIs(0, 2),
                      {{"0-0-10", [](const ReelLine& l) { return is(l.v[0], 0) && is(l.v[1], 0) && is(l.v[2], 10); },
                        300, 1, nullptr},
                       pairBeside(0, 7, 120, 1), pairBeside(0, 1, 40, 3), pairBeside(0, 2, 32, 7),
                       pairBeside(0, 3, 24, 8), pairBeside(0, 12, 12, 8)}});
    groups.push_back({"one 0", countIs(0, 1),
                      {besideOne(0, "0 + 7 7", bothAre(7), 60, 1), besideOne(0, "0 + 1 1", bothAre(1), 20, 5),
                       besideOne(0, "0 + 2 2", bothAre(2), 16, 7), besideOne(0, "0 + 3 3", bothAre(3), 12, 8),
                       besideOne(0, "0 + 12 12", bothAre(12), 6, 8), tenWith(7, 3000, 1), tenWith(1, 1000, 5),
                       tenWith(2, 800, 7), tenWith(3, 600, 8), tenWith(12, 300, 8),
                       besideOne(0, "0 + a 12", eitherIs(12), 4, 1, only({0, 12})),
                       besideOne(0, "0 + mixed", mixedLow, 2, 3)}});
    // 12-12-10 meets both its pair rule (100) and the "a 12 + 10" test (50), so the pair has to
    // stand first.
    groups.push_back({"10 without 0",
                      [c10](const ReelLine& l) { return l.count(0) == 0 && c10(l); },
                      {tenPair(7, 1500, 1), tenPair(1, 500, 5), tenPair(2, 400, 7), tenPair(3, 300, 8),
                       tenPair(12, 100, 8),
                       {"mixed + 10", [mixedLow](const ReelLine& l) { return mixedLow(l.v[0], l.v[1]); }, 25, 3, nullptr},
                       {"a 12 + 10", [](const ReelLine& l) { return is(l.v[0], 12) || is(l.v[1], 12); }, 50, 1,
                        only({10, 12})}}});
    groups.push_back({"no 0, no 10",
                      [c10](const ReelLine& l) { return l.count(0) == 0 && !c10(l); },
                      {allFrom("mixed", {1, 2, 3}, 0.5, 3), {"two 12s", countIs(12, 2), 1, 8, only({12})},
                       {"one 12", countIs(12, 1), 0.5, 1, only({12})}}});
    return PayTable(std::move(groups));
}

machineDefinition game9::definition()
{
    // halfStopDefinition fills the stop sounds of all three reels, so reel 3's own list must be
    // set after it.
    machineDefinition d = halfStopDefinition({"game9", {13, 196.0, 385.0}, stripMaps(), &game9::suspenseTrigger,
                                              tints(), payTable()});
    // Reel 3's multiplier symbol sounds like the wild.
    d.stopSounds.bigWinStop[2] = {0, 10};
    d.holdsReelThree = &game9::holdsNext;
    return d;
}

} // namespace nudge
