#pragma once
// The command line of the `quenmara` executable, parsed without touching SDL
// so that it can be tested on its own.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace app {

// What the player asked for on the command line.
struct Options {
    bool fullscreen = false;
    std::optional<double> scale;     // window scale; unset: fit the display
    bool mute = false;
    std::filesystem::path dataDir;   // empty: the per-user default
    std::filesystem::path assetDir;  // defaultAssetDir() unless given
};

// The program ends right away: help, version or a usage error.
struct ExitRequest {
    int status = 0;
    std::string text;      // printed as is (ends with a newline)
    bool toStderr = false; // usage errors go to standard error
};

// Parses argv[1..argc-1] from left to right; the first help, version or error
// wins. A later --fullscreen / --window overrides an earlier one. Values come
// as the next argument (which may not start with "--") or after '='
// (--scale=1.5).
std::variant<Options, ExitRequest> parseOptions(int argc, const char* const* argv);

std::string usageText();
std::string versionText();       // "quenmara <version>\n"
std::string defaultAssetDir();

} // namespace app
