// quenmara-scenario: runs a scenario script on the real game, headless.
//   quenmara-scenario [--data-dir DIR] [--shots DIR] [--assets DIR] [--fresh] [--verbose] SCRIPT
#include "tools/scenario/scenario.hpp"

#include <cstring>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <string>

#ifndef QUENMARA_ASSET_DIR
// Fallback when the build defines no path; being relative, it depends on the working directory.
#define QUENMARA_ASSET_DIR "assets"
#endif

namespace {
void usage(std::ostream& out)
{
    out << "usage: quenmara-scenario [--data-dir DIR] [--shots DIR] [--assets DIR] [--fresh] [--verbose] SCRIPT\n"
           "  --data-dir DIR  where the profile is kept (default: a folder under the system temp dir)\n"
           "  --shots DIR     where screenshots go (default: quenmara-scenario-shots under the system temp dir)\n"
           "  --assets DIR    the asset folder (default: the source tree's assets)\n"
           "  --fresh         empty the data folder before the run\n"
           "  --verbose       copy the game's debug lines to standard error\n";
}
} // namespace

// Exit status: 0 when the run reports no failures, 1 when it does, 2 for bad arguments or an
// unreadable script.
int main(int argc, char** argv)
{
    scenario::Runner::Options options;
    options.assetDir = QUENMARA_ASSET_DIR;
    std::string script;
    bool dataDirGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option whose value is missing fails the i + 1 < argc test and falls through to the
        // usage error: a trailing "--shots" ends with status 2.
        if (a == "--shots" && i + 1 < argc) {
            options.shotDir = argv[++i];
        } else if ((a == "--data-dir" || a == "--assets") && i + 1 < argc) {
            (a == "--data-dir" ? options.dataDir : options.assetDir) = argv[++i];
            // Stays true once set, so a later --assets does not clear it.
            dataDirGiven = dataDirGiven || a == "--data-dir";
        } else if (a == "--fresh") {
            options.fresh = true;
        } else if (a == "--verbose") {
            options.echoLog = true;
        } else if (a == "--help") {
            usage(std::cout);
            return 0;
        } else if (!a.empty() && a[0] != '-' && script.empty()) {
            // Only one script is accepted; a second name reaches the usage error.
            script = a;
        } else {
            usage(std::cerr);
            return 2;
        }
    }
    if (script.empty()) {
        usage(std::cerr);
        return 2;
    }
    // Screenshots never land in the folder the driver happens to run in.
    if (options.shotDir.empty()) options.shotDir = std::filesystem::temp_directory_path() / "quenmara-scenario-shots";
    if (!dataDirGiven) {
        // The process id keeps runs going on at the same time apart: process 4321 uses
        // quenmara-scenario-4321. Ids get reused, so the folder is also emptied first.
        options.dataDir = std::filesystem::temp_directory_path() / ("quenmara-scenario-" + std::to_string(::getpid()));
        options.fresh = true;
    }
    std::ifstream in(script);
    if (!in) {
        std::cerr << "cannot read " << script << "\n";
        return 2;
    }
    int failures = 0;
    {
        // Scoped so the runner is destroyed before its data folder is removed below.
        scenario::Runner runner(options);
        failures = runner.run(in);
    }
    if (!dataDirGiven) {
        // Only the folder chosen here is deleted, never one the user named. The error code
        // overload keeps a failed removal from throwing, so the exit status still reports the run.
        std::error_code ec;
        std::filesystem::remove_all(options.dataDir, ec);
    }
    return failures == 0 ? 0 : 1;
}
