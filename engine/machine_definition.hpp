#pragma once
// `machineDefinition`: everything one machine supplies to the engine as data.
// A machine is the engine `reelMachine` run on its definition, plus the few
// operations it replaces (see reelMachine.hpp). The members follow the order of
// the spin cycle; the defaults are the engine's own values (those of `game1`
// except the tables that every machine must give).
//
// Machine pieces
// ==============
// A family machine is its definition, its pay table and a few operations. The
// families mix the same pieces with different values; each piece is a member
// below (data where a value suffices, a function or a small strategy object
// where behaviour differs). None of them belongs to a family: take the ones
// the machine needs and leave the rest at the engine's defaults. A one-line
// machine starts from `oneLineDefinition` (name, strip maps, snap, suspense
// trigger, pay table).
//
// - `betControl`: `Ladder` (the engine's 14 rungs) or `ThreeCoin` (bets 1-3,
//   entry bet 3 on rung 1; Bet Plus cycles 1->2->3->1, a step the credits do not
//   cover stays; Bet Max takes the highest bet the credits cover; Bet Minus only
//   writes the bet again). `changeTheBet`/`setBet` follow it.
// - Flat top prizes: a pay rule's `flat` amounts by bet (engine/pay_rules.hpp:
//   `flatAt(threeOf(0, 2500, 3), {{3, 7500}})`); `PayResult::amountFor(bet)`.
//   A rule's `tag` carries a machine's own number (a feature's chance value).
// - `spinFinishesCountUp` false: Spin stays locked during every count-up;
//   `countUp = CountUpTable::fast()` for the fast steps.
// - `coinFlightLock` false: a reward coin's flight leaves the controls alone; a
//   spin started during it is evaluated apart from the reward.
// - `forcedStops`: the stop rule. `ForcedStops::Roll::PerSpin` (the flag
//   `winSomething`, cleared at reel 1's stop by 10u < `forceBelow`; then each
//   listed reel draws the half placement 10u < `halfBelow` and an entry of
//   `stopList`) or `Roll::PerReel` (forced half-stops: each listed reel on its
//   own, 10u > `perReelAbove`, then an entry of `stopList`, no flag). Preset:
//   `ForcedStops::ontoLowsAndSeven()`.
// - `visitStartsWithoutStops`: the first spin of a visit lands every reel with
//   the half-cell extra (the five-line machines, game11).
// - `snap`: a `SnapVariant` preset or the machine's own function of the trimmed
//   reading (`d.snap = SnapRule([](double p) { ... })`).
// - `stopSounds`: `bigWinStop` positions per reel (stop positions, before the
//   strip map) and `reelThreePlays` 2 for the five-line double stop sound.
// - `reveal`: the wild reveal (win clip shown at a reel's settle on one of its
//   positions, hidden `hideAfterMs` later if the spin pays nothing and no win
//   presentation shows that reel).
// - `stripMapMoment`: `ReelThreeStop` (engine), `Evaluation`, or `Never` (the
//   machine's evaluator maps by itself; a deferred evaluation, e.g. after
//   nudges, uses `Evaluation`). `winClipLabels`: the win clips' labels come from
//   the `Symbol` or the `StopPosition`, then per reel through `labelRemap`
//   (position 10 labelled 5: `d.labelRemap[0] = {{10, 5}}`).
// - `suspense`: trigger, thresholds (`high`/`low`: 80/40 engine, 75/40) and
//   `target`: `ReelTwoSymbol` (engine) or `ReelTwoPosition`. No trigger: no
//   suspense spin (five-line).
// - `spinSoundRule`: `RandomOfTwo` (the engine's, draws one number) or `Cycle`
//   (`spinSounds` in turn, draws none); `cycleSpinSoundsV()` for V1, V2, V3.
// - `symbolFrameReset`: the win clips' frame numbers at spin start (13);
//   `suspenseBlankResetsFrame`: a blank where the suspense spin ends takes it too.
// - `evaluator`: stops and bet in, win, bulb, highlights and line records out;
//   empty: one line through `payTable`.
// - `storedPrize`: a pay rule whose prize is taken from the profile (a
//   progressive jackpot) rather than paid as a multiple of the bet.
// - `settleStep`: a step between reel 3's settle and the evaluation, which it
//   runs once, at once or later (the nudge).
// - `winThreshold`: a win above it is doubled, presented, reported and sounded
//   (1 engine, 0 on the three-coin machines).
// - `presentation` (the pulse's data: `colourOverlay`, `overlayBlink`,
//   `bulbFromRatio`, `resetOverlay`, `beepsPerReel`, `largeAboveRatio`, the
//   positions or the preset `onNarrowReels()`) or `presenter`: a factory of the
//   machine's own `WinPresentation` (engine/win_presentation.hpp) for a line
//   display, a blink or any other presentation; they share the reset of
//   `resetWinParts`.
// - `countUpEnd`: `Engine` or `OfferFirst` (the level-boost offer before the
//   pop-ups); `losingSpinCountsUp` false: a losing spin starts no count-up.
// - `newMachineBadgeLimit`: the highest level whose level-up shows the badge.
// - The three-coin controls' screen parts: `hiddenAtEntry` (children hidden until
//   the shell shows them), `winBox` (played on every paid spin, taps pass
//   through it) and `miniGameCloseCountsSpin`.
// - A machine's own feature described for the statistics tool: `payAgainChance`
//   (a line paid again, game19's re-spin) and `holdsReelThree` (game9's hold).
// - Spin-cycle hooks (virtual in reelMachine): `spinStarted`, `reelStopped`,
//   `reelSettled` (return false to defer the evaluation and call `evaluate()`
//   later), `reelThreeTravels` (false: reel 3 neither moves nor settles this
//   spin), `suspenseCanStart`, `spinPaid`, `evaluated`.
// - Pay-rule builders for every machine: engine/pay_rules.hpp.
// - A new machine: its files under machines/<family>/ and one row in
//   machines/catalogue.cpp (class, lobby button, launcher, lock clip, level,
//   definition, maker). Tests: tests/unit/engine_fixture.hpp (`MachineTest<M>`,
//   `SpinPlan` for forced spins) draws a spin's numbers from these pieces.
#include "engine/count_up.hpp"
#include "engine/pay_table.hpp"
#include "engine/reel_math.hpp"
#include "engine/suspense.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class KeyValueStore;
}

namespace engine {

class reelMachine;
class WinPresentation;
struct machineDefinition;

// When the strip map turns stop positions into symbol numbers.
enum class StripMapMoment {
    ReelThreeStop, // at reel 3's landing, before the suspense trigger (the engine's)
    Evaluation,    // at the evaluation, before the pay table
    Never,         // the machine's evaluator reads the stop positions itself
};

// What the win clips' labels ("animation" + number) are made of.
enum class WinClipLabels {
    Symbol,       // the symbol number after the strip map (the engine's)
    StopPosition, // the stop position
};

// How the bet is set: the engine's 14-rung ladder, or bets of 1 to 3 credits.
enum class BetControl { Ladder, ThreeCoin };

// How the spin sound is chosen at spin start.
enum class SpinSoundRule {
    RandomOfTwo, // one draw: 12u < 6 the first of `spinSounds`, else the second
    Cycle,       // `spinSounds` in turn from the first, no draw
};

// The order of a count-up's end.
enum class CountUpEndOrder {
    Engine,     // pop-ups (level-up, mini game, tournament prize), then the offer
    OfferFirst, // the visit's level-boost offer, then the pop-ups
};

// Forced stops: at the stop of each listed reel the landing may be replaced by
// a placement on an entry of the stop list (strip, and blur strip when
// `moveBlur`, set at once; the settle lifts it as usual). Every draw below is
// a uniform u in [0, 1).
struct ForcedStops {
    enum class Roll {
        PerSpin, // one roll at reel 1's stop clears `winSomething`; every listed reel then is forced
        PerReel, // each listed reel rolls on its own; no flag
    };
    Roll roll = Roll::PerSpin;
    std::vector<int> reels{1, 2};   // the reels (1..3) that can be forced
    std::vector<double> stopList;   // drawn by index floor(u * size)
    double forceBelow = 7.0;        // PerSpin: 10u below this at reel 1's stop forces the spin
    double halfBelow = 3.0;         // PerSpin: 10u below this places the reel half a cell before the entry
    double perReelAbove = 5.0;      // PerReel: 10u above this forces the reel
    bool moveBlur = true;           // the blur strip is placed with the strip
    // Reels 1 and 2 forced onto 1, 2, 3 or 7 on 70 % of spins, half a cell before
    // the entry on 30 % of them (the three-coin machines and game16).
    static ForcedStops ontoLowsAndSeven()
    {
        ForcedStops f;
        f.stopList = {1, 2, 3, 7};
        return f;
    }
};

// The sounds of a reel's stop: `bigWinStop` on the listed stop positions of
// each reel (before the strip map), else `reelStopSound`. Reel 3's sound
// follows the spin sound's stop; with `reelThreePlays` 2 it plays once before
// and once after that stop, so the two plays start together.
struct StopSounds {
    std::array<std::vector<double>, 3> bigWinStop{};
    int reelThreePlays = 1;
    std::string bigWinSound = "bigWinStop";
    std::string stopSound = "reelStopSound";
};

// The wild reveal: a reel that settles on one of its positions shows its win
// clip at once with the spot's label, on the reel's rectangle; `hideAfterMs`
// later the clip is hidden again unless the spin has paid (`winMoney` above 0)
// or a win presentation shows that reel.
struct WildReveal {
    struct Spot {
        double position = 0;
        std::string label = "animation0";
    };
    struct Rect {
        double x = 0, y = 0, width = 0, height = 0;
    };
    std::array<std::vector<Spot>, 3> spots{};
    std::array<Rect, 3> rects{};
    int hideAfterMs = 200;
};

// One paying line of an evaluation (a five-line machine keeps one per line).
struct LineWin {
    int line = 0;
    int64_t amount = 0;
    int bulb = 1;
    Highlight highlight{false, false, false};
    std::string rule;
};

// What an evaluation gives the engine: the spin's win in credits (before the
// double-win doubling and the multiplier), the light-bulb number, the reels to
// highlight and, where the machine has several lines, one record per paying line.
struct Evaluation {
    int64_t win = 0;
    double timesBet = 0.0; // the win in bets, before it is taken to whole credits
    int bulb = 1;
    Highlight highlight{false, false, false};
    std::vector<LineWin> lines;
    PayResult line; // the single line's result (the default evaluator)
};

// The evaluator: the reels' values at the evaluation (symbol numbers, or stop
// positions when the strip map never applies) and the bet in.
using Evaluator = std::function<Evaluation(const machineDefinition& def, const std::array<double, 3>& values,
                                           int64_t bet)>;

// A prize paid from the machine's own store instead of a multiple of the bet
// (game5's progressive jackpot): the pay rule it pays for (a rule of no
// multiple), and its amount in credits, taken from the player's profile when
// the evaluation meets the rule (the taking may reset what is stored).
struct StoredPrize {
    std::string rule;
    std::function<int64_t(platform::KeyValueStore& profile)> take;
};

// The engine's evaluator: one line through the definition's pay table.
Evaluation evaluateOneLine(const machineDefinition& def, const std::array<double, 3>& values, int64_t bet);

// A step of the machine's own between reel 3's settle and the evaluation (the
// nudge machines' nudge): it may move the strips and change the reels' values,
// and calls `evaluate` once, at once or later. One instance serves a visit.
class SettleStep {
public:
    virtual ~SettleStep() = default;
    virtual void run(reelMachine& machine, std::function<void()> evaluate) = 0;
    // Where the step leaves a reel resting on `position` (each reel moves by its
    // own position alone; read by the statistics tool).
    virtual double settledPosition(double position) const { return position; }
};

// The pulse presentation: each highlighted reel's win clip grows and shrinks a
// fixed number of times, with the screen overlay, colour overlay and light bulb
// blinking in the win's colour.
struct PulsePresentation {
    // Per reel: x of the win clip grown (large and small pulse) and at rest.
    std::array<double, 3> xGrownLarge{66.0, 240.45, 414.0};
    std::array<double, 3> xGrownSmall{76.0, 240.45, 404.0};
    std::array<double, 3> xRest{86.85, 240.45, 394.35};
    // The positions on the screens whose win clips rest at x 86.35, 240 and 393.
    void onNarrowReels()
    {
        xGrownLarge = {66.0, 240.0, 413.0};
        xGrownSmall = {76.0, 240.0, 413.0};
        xRest = {86.35, 240.0, 393.0};
    }
    double restScale = 1.0;
    // Wins of more than this many bets pulse large, the others small (with glaze).
    double largeAboveRatio = 1.0;
    double largeScale = 1.2;
    double smallScale = 1.1;
    double largeOverlay = 0.0;
    double smallOverlay = 0.7;
    double growSeconds = 1.0;
    double shrinkDelay = 1.1;
    double shrinkSeconds = 1.0;
    double overlayFadeSeconds = 0.5;
    // Beeps per highlighted reel (21 / 14 / 7 in all for three / two / one).
    int beepsPerReel = 7;
    // Whether each beep blinks `bgOverlay` and lays the colour overlay over the reels.
    bool colourOverlay = true;
    bool overlayBlink = true;
    // The light bulb blinks only for wins of at least this many times the bet.
    double bulbFromRatio = 0.0;
    // Whether the spin start removes the colour overlay and makes `bgOverlay` opaque again.
    bool resetOverlay = true;
    std::string colourOverlayClip = "colorOverlay";
    double overlayX = 240.0, overlayY = 503.65, overlayWidth = 479.95, overlayHeight = 219.3;
    // Light-bulb colours by light-bulb number 1 to 8.
    std::array<unsigned, 8> bulbColours{0xFFFFFF, 0xFF0000, 0x6633FF, 0xFFCC00,
                                        0xFF66FF, 0xFF6600, 0x33CC00, 0x00FFFF};
};

// The reels' timing and distances (the engine's, shared by the three-reel machines).
struct ReelTiming {
    int commonRunCells = 3;
    double commonRunSeconds = 0.4;
    double perReelSeconds = 0.4; // times the reel number
    double settleUnits = 25.0;
    double settleSeconds = 0.15;
    int suspenseCells = 22;
    double suspenseSeconds = 3.5;
    double windowHeight = 266.0;
};

struct machineDefinition {
    std::string className; // "game1": the instance name the shell gives the screen
    std::string screen;    // the screen descriptor in the asset library

    ReelGeometry geometry;
    ReelTiming timing;
    // Whether a visit starts with no recorded stop positions (rather than three
    // whole stops at 0): the first spin's landing then adds half a cell to every reel.
    bool visitStartsWithoutStops = false;
    std::array<StripMap, 3> stripMaps;
    StripMapMoment stripMapMoment = StripMapMoment::ReelThreeStop;
    WinClipLabels winClipLabels = WinClipLabels::Symbol;
    // Per reel: a label number replaced by another (stop position 10 shown as 5).
    std::array<std::map<int, int>, 3> labelRemap{};
    SnapRule snap = SnapVariant::MinusTenth;
    std::optional<ForcedStops> forcedStops;
    StopSounds stopSounds;
    std::optional<WildReveal> reveal;

    SuspenseRule suspense;
    TintTable tints = TintTable::engine();

    PayTable payTable;
    Evaluator evaluator; // empty: one line through the pay table
    std::optional<StoredPrize> storedPrize;
    // Reel 3's hold (a feature of the machine's own): whether a spin that ends on
    // these values (after the strip map), begun with reel 3 held or not, holds
    // reel 3 through the next spin. Empty: no hold.
    std::function<bool(bool held, const std::array<double, 3>& values)> holdsReelThree;
    // The chance that a paying line is paid once more after each of its payments
    // (a feature of the machine's own that pays the line again, with its own
    // draw); read by the statistics tool. Empty: a line is paid once.
    std::function<double(const PayResult& line)> payAgainChance;
    // A spin's win above this many credits is doubled, presented, reported and sounded.
    int64_t winThreshold = 1;
    CountUpTable countUp = CountUpTable::standard();
    // Whether a tap on Spin during a count-up finishes it (else Spin stays locked).
    bool spinFinishesCountUp = true;
    // Whether a spin that pays nothing still runs the (empty) count-up.
    bool losingSpinCountsUp = true;
    CountUpEndOrder countUpEnd = CountUpEndOrder::Engine;
    PulsePresentation presentation;
    // The machine's own win presentation; empty: the engine's pulse on `presentation`.
    std::function<std::unique_ptr<WinPresentation>(reelMachine&)> presenter;
    // The step between reel 3's settle and the evaluation; empty: none.
    std::function<std::unique_ptr<SettleStep>()> settleStep;

    bool coinFlightLock = true; // Spin, bet and lobby buttons untappable while a reward coin flies
    bool panelSlide = true;     // the tournament panel's tab slides it
    BetControl betControl = BetControl::Ladder;
    bool levelBoostOffer = true;
    // Children hidden at entry until the shell shows them (the double-win period's parts).
    std::vector<std::string> hiddenAtEntry;
    // The win box: a clip that lets taps through to what lies beneath and plays
    // from frame 2 (again from there while it plays) on every spin paid above the
    // threshold; its timeline brings it back to its idle frame. Empty: none.
    std::string winBox;
    // Whether closing the mini game's result counts a spin in the shell's
    // `totalSpins` (the next mini game then comes 24 spins later).
    bool miniGameCloseCountsSpin = false;
    int newMachineBadgeLimit = 25; // level-ups up to this level show the new-machine badge
    std::optional<int> symbolFrameReset; // win clips' symbol numbers at spin start
    // Whether a blank where reel 3's suspense spin ends sets reel 3's frame number
    // to the spin start's (its clip then shows "empty"); else, at reel 3's stop, a
    // blank leaves the frame number the first landing gave.
    bool suspenseBlankResetsFrame = false;

    SpinSoundRule spinSoundRule = SpinSoundRule::RandomOfTwo;
    std::vector<std::string> spinSounds{"spinSound4", "spinSound5"};

    // The spin-sound cycle spinSoundV1, spinSoundV2, spinSoundV3.
    void cycleSpinSoundsV()
    {
        spinSoundRule = SpinSoundRule::Cycle;
        spinSounds = {"spinSoundV1", "spinSoundV2", "spinSoundV3"};
    }
};

// Where a one-line machine's definition starts: its name (its screen's too), the
// three reels' strip maps, each reel as many cells as its map holds at the
// standard cell height and anchor, the reading's snap, the suspense trigger and
// the pay table. The machine then sets only what it does otherwise.
machineDefinition oneLineDefinition(const std::string& name, const std::array<StripMap, 3>& maps, SnapRule snap,
                                    std::function<bool(double, double)> trigger, PayTable table);

} // namespace engine
