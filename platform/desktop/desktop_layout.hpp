#pragma once
// The desktop window's arithmetic, kept apart from SDL so it can be tested:
// window and canvas scales, where the picture lies in the window and how a
// window point maps to design units, whether there is a display to show it
// on, the data folder and what of a web address may be written to the log.
//
// The window shows the view: the 480x800 stage with a strip under it where
// the banner stand-in lies, so the banner never covers the game's controls.
// The view keeps its proportions in any window (letterbox or pillarbox bars).
#include "platform/geometry.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::desktop {

inline constexpr double kDesignW = 480.0;
inline constexpr double kDesignH = 800.0;
inline constexpr double kScaleStep = 0.25;
// The banner's strip under the stage, in design units.
inline constexpr double kBannerStripH = 45.0;
// The view: the stage and the banner strip.
inline constexpr double kViewW = kDesignW;
inline constexpr double kViewH = kDesignH + kBannerStripH;

// The largest 0.25 step whose view fits 90% of the usable display area, never
// below 0.5. A display of unknown size (0 or less) gives 1.
double defaultWindowScale(int usableWidth, int usableHeight);

// Where the view lies in a window (or drawable) of this size: the largest
// scale at which all of it fits, the same in both directions, centred. A
// window of no size gives scale 0.
struct ViewPlacement {
    double x = 0.0, y = 0.0; // the view's top left, in window pixels
    double scale = 0.0;      // window pixels per design unit
    double width() const { return kViewW * scale; }
    double height() const { return kViewH * scale; }
};
ViewPlacement placeView(int windowWidth, int windowHeight);

// Pixels per design unit for the render canvas: enough for the view placed in
// the drawable, rounded up to a 0.25 step, between 0.25 and 4.
double canvasScale(int drawableWidth, int drawableHeight);

// Window pixels of a design length at `scale` (at least one pixel).
int scaledLength(double designLength, double scale);

// A window's size as pointer events measure it (`w`, `h`) and in the pixels
// it is drawn in (`pixelW`, `pixelH`: more on a high-density display).
struct WindowSize {
    int w = 0, h = 0;
    int pixelW = 0, pixelH = 0;
};

// The whole pixels the view is drawn into: its placement in a drawable of
// this size, rounded.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelRect viewPixels(int drawableWidth, int drawableHeight);

// The design point under a window point, through the very pixels the view is
// drawn into; none in the bars beside the view or in the banner strip
// (nothing of the game lies there).
std::optional<Point> windowToDesign(double x, double y, const WindowSize& window);

// A design rectangle in window units (for the web view laid over the game),
// the inverse of windowToDesign.
Rect designToWindow(Rect r, const WindowSize& window);

// Why the game cannot show its window, or none: SDL could not start video
// (`chosenDriver` null: `sdlError` says why), or it fell back to a driver that
// draws nowhere ("offscreen", "dummy") without being asked to through
// SDL_VIDEODRIVER (`requestedDriver`, may be null).
std::optional<std::string> displayProblem(const char* chosenDriver, const char* requestedDriver,
                                          const std::string& sdlError);

// $XDG_DATA_HOME/quenmara when that is an absolute path, else
// $HOME/.local/share/quenmara, else ./quenmara-data. Either may be null.
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);
// `given`, or the default data folder of this environment when it is empty.
std::filesystem::path resolveDataDir(const std::filesystem::path& given);

// What a debug line may show of an address: its path alone, without scheme,
// host, user info, query or fragment (the host is a build setting, tokens
// travel in the rest), and with each of `hidden` (the device identity) written
// as "(hidden)" wherever it occurs.
std::string urlForLog(const std::string& url, const std::vector<std::string>& hidden = {});

} // namespace platform::desktop
