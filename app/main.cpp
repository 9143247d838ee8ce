// The `quenmara` executable: reads the command line, loads the fonts and the
// assets, opens the desktop window and runs the game until it is closed.
#include "app/options.hpp"
#include "machines/catalogue.hpp"

#include "platform/assets.hpp"
#include "platform/desktop/desktop_layout.hpp"
#include "platform/desktop/desktop_platform.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"
#include "shell/Main.hpp"
#include "shell/score_service.hpp"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <variant>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv)
{
#ifdef __GLIBC__
    // Pixel buffers of screens come and go with every visit: above this size they
    // are mapped apart and go back to the system when freed, instead of the
    // allocator raising the threshold and keeping them in a growing heap.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024);
#endif
    auto parsed = app::parseOptions(argc, argv);
    if (auto* exit = std::get_if<app::ExitRequest>(&parsed)) {
        std::fputs(exit->text.c_str(), exit->toStderr ? stderr : stdout);
        return exit->status;
    }
    const auto& opts = std::get<app::Options>(parsed);

    std::shared_ptr<platform::FontEngine> fonts;
    std::unique_ptr<platform::AssetLibrary> assets;
    try {
        fonts = std::make_shared<platform::FontEngine>();
        // Descriptors are read on first use: the lobby's first frame needs few of them.
        assets = std::make_unique<platform::AssetLibrary>(opts.assetDir, fonts,
                                                          platform::AssetLibrary::Loading::OnFirstUse);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenmara: cannot load the assets: %s\n", e.what());
        return 1;
    }

    // A game that cannot save must not pretend to: say so and stop.
    const auto dataDir = platform::desktop::resolveDataDir(opts.dataDir);
    if (std::string why; !platform::folderWritable(dataDir, why)) {
        std::fprintf(stderr, "quenmara: cannot save the game in %s: %s\n", dataDir.c_str(), why.c_str());
        if (opts.dataDir.empty()) std::fputs("quenmara: choose a writable folder with --data-dir DIR\n", stderr);
        return 1;
    }

    platform::DesktopPlatform::Options desk;
    desk.fullscreen = opts.fullscreen;
    desk.scale = opts.scale;
    desk.mute = opts.mute;
    desk.dataDir = dataDir;
    const shell::GameSettings settings;
    // A score service configured with plain http is reached so (the game warns).
    desk.plainHttpOrigin = shell::plainHttpServiceOrigin(settings.scoreService);
    desk.assetDir = opts.assetDir;

    try {
        platform::DesktopPlatform desktop(desk, *assets, fonts);
        platform::Runtime runtime(desktop.services());
        auto game = std::make_shared<shell::Main>(runtime, settings);
        machines::registerMachines(*game);
        runtime.stage().addChild(game);
        desktop.run(runtime);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenmara: %s\n", e.what());
        return 1;
    }
    return 0;
}
