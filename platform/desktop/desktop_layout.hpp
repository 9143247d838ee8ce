#pragma once
// The desktop window's arithmetic, kept apart from SDL so it can be tested:
// window and canvas scales, the exact-fit mapping from window to design units,
// the data folder and what of a web address may be written to the log.
#include "platform/geometry.hpp"

#include <filesystem>
#include <string>

namespace platform::desktop {

inline constexpr double kDesignW = 480.0;
inline constexpr double kDesignH = 800.0;
inline constexpr double kScaleStep = 0.25;

// The largest 0.25 step whose 480x800 window fits 90% of the usable display
// area, never below 0.5. A display of unknown size (0 or less) gives 1.
double defaultWindowScale(int usableWidth, int usableHeight);

// Pixels per design unit for the render canvas: enough to cover the drawable
// in both directions, rounded up to a 0.25 step, between 0.25 and 4.
double canvasScale(int drawableWidth, int drawableHeight);

// Window pixels of a 480x800 picture at `scale` (at least one pixel).
int scaledLength(double designLength, double scale);

// The picture is stretched over the whole window ("exact fit"), so a window
// point maps to design units axis by axis. A window of no size maps to 0.
Point windowToDesign(double x, double y, int windowWidth, int windowHeight);

// $XDG_DATA_HOME/quenmara when that is an absolute path, else
// $HOME/.local/share/quenmara, else ./quenmara-data. Either may be null.
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);

// The address without user info, query or fragment: what a debug line may
// show of it (tokens travel in those parts).
std::string urlForLog(const std::string& url);

} // namespace platform::desktop
