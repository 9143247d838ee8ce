/*
 * Turns the arguments into either a filled Options or an ExitRequest holding the text, the stream
 * and the exit status. parseOptions makes one pass: it splits off a value written after '=',
 * checks that the flag is known, fetches a value if the flag needs one, then stores the setting.
 * Nothing is printed and the process is not ended here; that is left to the caller. The version
 * and the default asset folder are macros that a build may define beforehand.
 */
#include "app/options.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#ifndef QUENMARA_VERSION
#define QUENMARA_VERSION "0.1.0"
#endif
#ifndef QUENMARA_ASSET_DIR
#define QUENMARA_ASSET_DIR "assets"
#endif

namespace app {

namespace {

ExitRequest usageError(const std::string& why)
{
    return {2, "quenmara: " + why + "\n" + usageText(), true};
}

// A positive, finite number and nothing else.
std::optional<double> parseScale(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    // strtod reports an out-of-range number through errno but never resets it, so an older error
    // would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be used up: for "1.5x" the parse stops at the x and the value is
    // refused.
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    // strtod also accepts "inf" and "nan", which are turned away here.
    if (!std::isfinite(v) || v <= 0.0) return std::nullopt;
    return v;
}

} // namespace

std::string usageText()
{
    return "usage: quenmara [options]\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "  --window          play in a window (the default)\n"
           "  --fullscreen      play full screen\n"
           "  --scale N         window size as a multiple of 480x800 (N > 0)\n"
           "  --data-dir DIR    where the player profile is kept\n"
           "  --assets DIR      where the game's assets are\n"
           "  --mute            start with the sound off\n";
}

std::string versionText() { return std::string("quenmara ") + QUENMARA_VERSION + "\n"; }

std::string defaultAssetDir() { return QUENMARA_ASSET_DIR; }

std::variant<Options, ExitRequest> parseOptions(int argc, const char* const* argv)
{
    Options opts;
    opts.assetDir = defaultAssetDir();
    // Skips the program name; with argc at 0 the range is empty and argv + 1 is never formed.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));

    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b".
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        bool takesValue = flag == "--scale" || flag == "--data-dir" || flag == "--assets";
        bool plain = flag == "--help" || flag == "--version" || flag == "--fullscreen" || flag == "--window" ||
                     flag == "--mute";
        if (!takesValue && !plain) return usageError("unknown option '" + args[i] + "'");
        if (inlineValue && !takesValue) return usageError(flag + " takes no value");

        std::string value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                // Advancing i consumes the value, so the loop does not read it as a flag. "-1"
                // passes here after --scale and is then refused by parseScale.
                value = args[++i];
            } else {
                return usageError(flag + " needs a value");
            }
        }

        if (flag == "--help") {
            return ExitRequest{0, usageText(), false};
        } else if (flag == "--version") {
            return ExitRequest{0, versionText(), false};
        } else if (flag == "--fullscreen") {
            opts.fullscreen = true;
        } else if (flag == "--window") {
            opts.fullscreen = false;
        } else if (flag == "--mute") {
            opts.mute = true;
        } else if (flag == "--scale") {
            auto s = parseScale(value);
            if (!s) return usageError("--scale wants a positive number, not '" + value + "'");
            opts.scale = *s;
        } else if (flag == "--data-dir") {
            // Reached by "--data-dir=" or an empty argument. An empty path in Options means the
            // per-user default, so letting it through would silently ignore the flag.
            if (value.empty()) return usageError("--data-dir needs a directory");
            opts.dataDir = value;
        } else if (flag == "--assets") {
            if (value.empty()) return usageError("--assets needs a directory");
            opts.assetDir = value;
        }
    }
    return opts;
}

} // namespace app
