#pragma once
// The scenario driver: runs the real game on the headless backend from a
// script, one step per line (see tools/README.md). Used by the end-to-end tests
// and by the benchmarks.
#include "shell/game_settings.hpp"
#include "tools/scenario/loopback_server.hpp"

#include "platform/datetime.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/store.hpp"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {
class Main;
}

namespace scenario {

// A value in a script: a number, a text in double quotes or a date-time.
struct Value {
    platform::StoreValue store;
    std::string raw;
};

// Splits a line into words; double-quoted words keep their blanks and take
// \" \\ \n escapes. Returns false when a quote is not closed.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::vector<bool>& quoted);
// A whole word read as a number.
bool parseNumber(const std::string& w, double& out);
// On the stage and not hidden by itself or any parent.
bool effectivelyVisible(const platform::DisplayObject& o);

class Runner {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::filesystem::path assetDir;
        std::filesystem::path shotDir;   // relative screenshot paths start here
        bool fresh = false;              // empty the data folder first
        bool echoLog = false;            // copy debug lines to standard error
        std::ostream* out = nullptr;     // failures and dumps
    };

    explicit Runner(Options options);
    ~Runner();

    // Runs a whole script; returns the number of failed steps.
    int run(std::istream& script);
    // Runs one line; blank lines and # comments are no steps. Returns false on failure.
    bool runLine(int lineNumber, const std::string& line);

    int passed() const { return passed_; }
    // Screens (the lobby, each machine) the random play has been through.
    int monkeyVisits() const { return monkeyVisits_; }
    int failed() const { return failed_; }
    bool started() const { return static_cast<bool>(platform_); }
    platform::HeadlessPlatform& platform() { return *platform_; }
    shell::Main& game() { return *game_; }
    // Resolves a dotted path from the game's root.
    platform::DisplayObject* find(const std::string& path) const;
    // The scene below an object as text (names, kinds, visibility, frames, texts,
    // places, sizes and opacity).
    std::string dump(const platform::DisplayObject& root) const;
    // The screen lying on the ad manager: "lobby", "game1", ...
    std::string currentScreen() const;
    // The scheduled local notifications, one line each.
    std::string dumpNotifications() const;

private:
    bool step(const std::vector<std::string>& words, const std::vector<bool>& quoted, std::string& error);
    bool stepBeforeStart(const std::vector<std::string>& words, const std::vector<bool>& quoted, std::string& error);
    bool expect(const std::vector<std::string>& words, const std::vector<bool>& quoted, std::string& error);
    // Taps the object's centre, or the given stage point, which must reach it.
    bool tap(const std::string& path, std::string& error, std::optional<platform::Point> at = std::nullopt);
    // Taps a bare point of the screen, whatever lies there.
    bool tapPoint(platform::Point at, std::string& error);
    // Seeded random play over the lobby and every machine the game can open.
    bool monkey(uint64_t seed, int actions, std::string& error);
    bool start(std::string& error);
    std::optional<Value> parseValue(const std::string& word, bool quoted) const;
    // The ad stand-ins, the web view and the loopback score service.
    bool adsStep(const std::vector<std::string>& words, std::string& error);
    bool serverStep(const std::vector<std::string>& words, std::string& error);
    bool expectServices(const std::vector<std::string>& words, std::string& error, bool& handled);
    // `expect sound NAME played N|playing|silent`.
    bool expectSound(const std::vector<std::string>& words, std::string& error);

    Options options_;
    platform::HeadlessPlatform::Options platformOptions_;
    std::unique_ptr<platform::HeadlessPlatform> platform_;
    std::shared_ptr<shell::Main> game_;
    // Draws scripted before start: the consumer they are kept for ("" shared) and the value.
    std::vector<std::pair<std::string, double>> pendingDraws_;
    // The plays `expect sound NAME played N` counts: those of the record from
    // soundFrom_ on. The window moves on (to the plays up to soundTo_) at the
    // first sound expectation on a new frame.
    size_t soundFrom_ = 0;
    size_t soundTo_ = 0;
    int64_t soundFrame_ = -1;
    std::vector<std::string> standins_;
    std::vector<std::string> coverStandins_;
    shell::GameSettings gameSettings_;
    std::unique_ptr<LoopbackScoreServer> server_;
    int monkeyVisits_ = 0;
    int passed_ = 0;
    int failed_ = 0;
};

} // namespace scenario
