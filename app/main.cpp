// The `quenmara` executable: reads the command line, loads the fonts and the
// assets, opens the desktop window and runs the game until it is closed.
#include "app/options.hpp"
#include "machines/catalogue.hpp"

#include "platform/assets.hpp"
#include "platform/desktop/desktop_platform.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/runtime.hpp"
#include "shell/Main.hpp"

#include <cstdio>
#include <exception>
#include <memory>
#include <variant>

int main(int argc, char** argv)
{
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

    platform::DesktopPlatform::Options desk;
    desk.fullscreen = opts.fullscreen;
    desk.scale = opts.scale;
    desk.mute = opts.mute;
    desk.dataDir = opts.dataDir;
    desk.assetDir = opts.assetDir;

    try {
        platform::DesktopPlatform desktop(desk, *assets, fonts);
        platform::Runtime runtime(desktop.services());
        auto game = std::make_shared<shell::Main>(runtime, shell::GameSettings{});
        machines::registerMachines(*game);
        runtime.stage().addChild(game);
        desktop.run(runtime);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenmara: %s\n", e.what());
        return 1;
    }
    return 0;
}
