#pragma once
// `machineDefinition`: everything one machine supplies to the engine as data.
// A machine is the engine `reelMachine` run on its definition, plus the few
// operations it replaces (see reelMachine.hpp). The members follow the order of
// the spin cycle; the defaults are the engine's own values (those of `game1`
// except the tables that every machine must give).
#include "engine/count_up.hpp"
#include "engine/pay_table.hpp"
#include "engine/reel_math.hpp"
#include "engine/suspense.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// When the strip map turns stop positions into symbol numbers.
enum class StripMapMoment {
    ReelThreeStop, // at reel 3's landing, before the suspense trigger (the engine's)
    Evaluation,    // at the evaluation, before the pay table
};

// How the bet is set: the 14-rung ladder, or the machine's own bet buttons.
enum class BetControl { Ladder, OwnButtons };

// The pulse presentation: each highlighted reel's win clip grows and shrinks a
// fixed number of times, with the screen overlay, colour overlay and light bulb
// blinking in the win's colour.
struct PulsePresentation {
    // Per reel: x of the win clip grown (large and small pulse) and at rest.
    std::array<double, 3> xGrownLarge{66.0, 240.45, 414.0};
    std::array<double, 3> xGrownSmall{76.0, 240.45, 404.0};
    std::array<double, 3> xRest{86.85, 240.45, 394.35};
    double restScale = 1.0;
    double largeScale = 1.2; // the win is more than once the bet
    double smallScale = 1.1; // at most once the bet: with glaze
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
    std::array<StripMap, 3> stripMaps;
    StripMapMoment stripMapMoment = StripMapMoment::ReelThreeStop;
    SnapVariant snap = SnapVariant::MinusTenth;

    SuspenseRule suspense;
    TintTable tints = TintTable::engine();

    PayTable payTable;
    CountUpTable countUp = CountUpTable::standard();
    // Whether a tap on Spin during a count-up finishes it.
    bool spinFinishesCountUp = true;
    // Whether a spin that pays nothing still runs the (empty) count-up.
    bool losingSpinCountsUp = true;
    PulsePresentation presentation;

    bool coinFlightLock = true; // Spin, bet and lobby buttons untappable while a reward coin flies
    bool panelSlide = true;     // the tournament panel's tab slides it
    BetControl betControl = BetControl::Ladder;
    bool levelBoostOffer = true;
    int newMachineBadgeLimit = 25;
    std::optional<int> symbolFrameReset; // win clips' symbol numbers at spin start

    std::vector<std::string> spinSounds{"spinSound4", "spinSound5"};

    std::string lobbyButton; // the lobby button that opens the machine
    int unlockLevel = 0;
};

} // namespace engine
