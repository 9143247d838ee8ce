#include "platform/desktop/desktop_layout.hpp"

#include <algorithm>
#include <cmath>

namespace platform::desktop {

double defaultWindowScale(int usableWidth, int usableHeight)
{
    if (usableWidth <= 0 || usableHeight <= 0) return 1.0;
    double fit = std::min(0.9 * usableHeight / kDesignH, 0.9 * usableWidth / kDesignW);
    double steps = std::floor(fit / kScaleStep + 1e-9);
    return std::max(0.5, steps * kScaleStep);
}

double canvasScale(int drawableWidth, int drawableHeight)
{
    double need = std::max(drawableWidth / kDesignW, drawableHeight / kDesignH);
    double steps = std::ceil(need / kScaleStep - 1e-9);
    return std::clamp(steps * kScaleStep, kScaleStep, 4.0);
}

int scaledLength(double designLength, double scale)
{
    return std::max(1, static_cast<int>(std::lround(designLength * scale)));
}

Point windowToDesign(double x, double y, int windowWidth, int windowHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0) return {0.0, 0.0};
    return {x * kDesignW / windowWidth, y * kDesignH / windowHeight};
}

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home)
{
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "quenmara";
    }
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "quenmara";
    return "quenmara-data";
}

std::string urlForLog(const std::string& url)
{
    std::string out = url.substr(0, url.find_first_of("?#"));
    auto scheme = out.find("://");
    size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
    size_t hostEnd = out.find('/', authority);
    auto at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
    if (at != std::string::npos && at >= authority) out.erase(authority, at + 1 - authority);
    return out;
}

} // namespace platform::desktop
