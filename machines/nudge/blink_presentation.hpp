#pragma once
// The blink presentation of game9 (and, without overlays, of game10): each
// highlighted reel's win clip shows for 0.3 s and fades out over 0.4 s, over
// and over, until the presentation's budget of calls is spent: 36, 24 or 12
// for three, two or one highlighted reels, so each reel blinks 12 times.
#include <array>
#include <functional>
#include <memory>

namespace platform {
class Clip;
class DisplayObject;
class Runtime;
} // namespace platform

namespace engine {
class reelMachine;
}

namespace nudge {

// The machine parts one blink touches (any may be null but the blur strips).
struct BlinkParts {
    std::array<std::shared_ptr<platform::DisplayObject>, 3> windows; // the sharp strips' reel windows
    std::array<std::shared_ptr<platform::DisplayObject>, 3> blurStrips;
    std::array<std::shared_ptr<platform::Clip>, 3> winClips, glazes;
    std::shared_ptr<platform::Clip> bgOverlay, lightBulb;
    // The colour overlay of the running presentation (created at the first call with overlays).
    std::shared_ptr<platform::Clip>* colorOver = nullptr;
    // Lays a new colour overlay over the screen; with overlays only.
    std::function<std::shared_ptr<platform::Clip>()> makeColourOverlay;
};

// A machine's reel windows, blur strips, win clips, glazes and light bulb (the
// overlays are the caller's to add).
BlinkParts blinkPartsOf(const engine::reelMachine& m);

struct BlinkOptions {
    // The background and colour overlays take part (game9); without them
    // (game10) the bulb is lit only for wins of at least 40 times the bet.
    bool overlays = true;
    double bulbFromRatio = 0.0;
    std::array<unsigned, 8> bulbColours{0xFFFFFF, 0xFF0000, 0x6633FF, 0xFFCC00,
                                        0xFF66FF, 0xFF6600, 0x33CC00, 0x00FFFF};
};

// The state one call reads: the highlight flags, the beep count (raised by the
// call), the light-bulb number and the win in bets.
struct BlinkState {
    std::array<bool, 3> highlighted{};
    int* totalBeeps = nullptr;
    int lightBulbNumber = 1;
    double winRatio = 0.0;
};

// One call of the presentation for `reel` (1..3). `again` is called when this
// reel's blink has faded out; `keep` is held by the blink's tweens.
void blinkStep(platform::Runtime& rt, const BlinkParts& parts, const BlinkOptions& options, const BlinkState& state,
               int reel, double overlayLevel, std::function<void()> again, std::shared_ptr<void> keep);

} // namespace nudge
