/*
 * Works out window geometry, the data folder and log-ready addresses as plain functions that keep
 * no state between calls. placeView is the base of the geometry: canvasScale takes its scale and
 * viewPixels rounds its result. Both point and rectangle mapping go through viewPixels, so taps
 * and overlays follow the same rounded pixels the picture is drawn into.
 */
#include "platform/desktop/desktop_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::desktop {

double defaultWindowScale(int usableWidth, int usableHeight)
{
    if (usableWidth <= 0 || usableHeight <= 0) return 1.0;
    double fit = std::min(0.9 * usableHeight / kViewH, 0.9 * usableWidth / kViewW);
    // The small addend keeps a fit that is a whole number of steps, but computed a hair low, from
    // losing a step. A usable 1920x1040 gives a fit of about 1.108, or 4.43 steps, so the scale is
    // 1.0.
    double steps = std::floor(fit / kScaleStep + 1e-9);
    // The floor can exceed the 90% fit: 800x400 gives one step, 0.25, which is raised to 0.5.
    return std::max(0.5, steps * kScaleStep);
}

ViewPlacement placeView(int windowWidth, int windowHeight)
{
    ViewPlacement p;
    if (windowWidth <= 0 || windowHeight <= 0) return p;
    p.scale = std::min(windowWidth / kViewW, windowHeight / kViewH);
    p.x = (windowWidth - p.width()) / 2.0;
    p.y = (windowHeight - p.height()) / 2.0;
    return p;
}

double canvasScale(int drawableWidth, int drawableHeight)
{
    double need = placeView(drawableWidth, drawableHeight).scale;
    // Rounding goes up here, so the subtraction stops a tiny excess from adding a step. A 600x1000
    // drawable needs about 1.183, or 4.73 steps, giving 1.25.
    double steps = std::ceil(need / kScaleStep - 1e-9);
    return std::clamp(steps * kScaleStep, kScaleStep, 4.0);
}

int scaledLength(double designLength, double scale)
{
    return std::max(1, static_cast<int>(std::lround(designLength * scale)));
}

PixelRect viewPixels(int drawableWidth, int drawableHeight)
{
    const ViewPlacement v = placeView(drawableWidth, drawableHeight);
    return PixelRect{static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)),
                     static_cast<int>(std::lround(v.width())), static_cast<int>(std::lround(v.height()))};
}

std::optional<Point> windowToDesign(double x, double y, const WindowSize& window)
{
    if (window.w <= 0 || window.h <= 0) return std::nullopt;
    const PixelRect view = viewPixels(window.pixelW, window.pixelH);
    // Catches an empty drawable and one so small that the view rounds to nothing; the divisions
    // below need both sides positive.
    if (view.w <= 0 || view.h <= 0) return std::nullopt;
    // Pointer units become drawable pixels first: in a window 480 wide with 960 pixels, x = 100
    // becomes 200.
    const double px = x * window.pixelW / window.w;
    const double py = y * window.pixelH / window.h;
    const Point p{(px - view.x) * kViewW / view.w, (py - view.y) * kViewH / view.h};
    if (p.x < 0.0 || p.y < 0.0 || p.x >= kDesignW || p.y >= kDesignH) return std::nullopt;
    return p;
}

Rect designToWindow(Rect r, const WindowSize& window)
{
    const PixelRect view = viewPixels(window.pixelW, window.pixelH);
    if (window.pixelW <= 0 || window.pixelH <= 0) return {};
    const double sx = static_cast<double>(view.w) / kViewW * window.w / window.pixelW;
    const double sy = static_cast<double>(view.h) / kViewH * window.h / window.pixelH;
    return Rect{(view.x + r.x * view.w / kViewW) * window.w / window.pixelW,
                (view.y + r.y * view.h / kViewH) * window.h / window.pixelH, r.w * sx, r.h * sy};
}

std::optional<std::string> displayProblem(const char* chosenDriver, const char* requestedDriver,
                                          const std::string& sdlError)
{
    if (!chosenDriver) {
        return "no display to show the game on (" + (sdlError.empty() ? std::string("SDL video did not start") : sdlError) +
               "); run it in a desktop session (DISPLAY or WAYLAND_DISPLAY set)";
    }
    const std::string chosen = chosenDriver;
    const bool drawsNowhere = chosen == "offscreen" || chosen == "dummy";
    // The whole requested text must equal the driver's name, and the null test must come before
    // the comparison.
    const bool asked = requestedDriver && *requestedDriver && chosen == requestedDriver;
    if (drawsNowhere && !asked) {
        return "no display to show the game on (only the \"" + chosen +
               "\" video driver is available); run it in a desktop session (DISPLAY or WAYLAND_DISPLAY set)";
    }
    return std::nullopt;
}

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "quenmara";
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "quenmara";
    return "quenmara-data";
}

std::filesystem::path resolveDataDir(const std::filesystem::path& given)
{
    if (!given.empty()) return given;
    return defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string urlForLog(const std::string& url, const std::vector<std::string>& hidden)
{
    // The query and fragment go first, so a colon or slash inside them cannot mislead the searches
    // below.
    std::string out = url.substr(0, url.find_first_of("?#"));
    const auto scheme = out.find("://");
    if (scheme != std::string::npos) {
        const auto path = out.find('/', scheme + 3);
        out = path == std::string::npos ? std::string() : out.substr(path);
    } else if (const auto colon = out.find(':'); colon != std::string::npos && colon < out.find('/')) {
        // With no slash at all, find returns npos, the largest value, so the colon still counts as
        // coming first.
        out.erase(0, colon + 1); // "mailto:..." and the like
    }
    for (const auto& h : hidden) {
        // An empty string matches at every position, so the loop below would never end.
        if (h.empty()) continue;
        for (auto at = out.find(h); at != std::string::npos; at = out.find(h, at)) {
            out.replace(at, h.size(), "(hidden)");
            // Skips the eight characters just written, so a hidden word that is part of "(hidden)"
            // is not replaced again.
            at += 8;
        }
    }
    return out.empty() ? "/" : out;
}

} // namespace platform::desktop
