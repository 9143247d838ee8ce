#pragma once
// The real game for the benchmarks: the headless backend (virtual clock, the
// seeded random source) drawn as the desktop draws it, into a 480 x 845 canvas
// (the stage and the banner strip under it) by a renderer of its own that draws
// only what changed. A frame is one tick of the game and its render.
#include "bench/frame_floor.hpp"
#include "machines/catalogue.hpp"
#include "shell/Main.hpp"

#include "platform/headless/headless_platform.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace benchgame {

inline constexpr int kCanvasW = 480, kCanvasH = 845;

struct Game {
    // A fresh profile at `level` (125 unlocks every machine), in a data folder of
    // its own; `fonts` may be shared between games.
    explicit Game(int level = 125, std::shared_ptr<platform::FontEngine> fonts = nullptr)
        : dataDir(std::filesystem::temp_directory_path() /
                  ("quenmara-bench-" + std::to_string(::getpid()) + "-" + std::to_string(serial()++))),
          hp(options(dataDir), nullptr, std::move(fonts)), renderer(hp.fonts()), canvas(kCanvasW, kCanvasH)
    {
        hp.log().setEcho(false);
        game = std::make_shared<shell::Main>(hp.runtime(), shell::GameSettings{});
        machines::registerMachines(*game); // as the game starts: its machines' buttons unlock
        game->playerProfile.set("levelNumber", platform::StoreValue::number(level));
        hp.runtime().stage().addChild(game);
    }
    ~Game()
    {
        hp.runtime().stage().removeChild(game.get());
        game.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Draws the stage as it is (only what changed since the last render).
    bool render() { return renderer.render(hp.runtime().stage(), canvas.surface(), 1.0, 1.0); }
    // One frame: a tick and its render.
    void frame()
    {
        hp.frames(1);
        render();
    }
    // `n` frames, rendered.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) frame();
    }
    // One frame, timed in milliseconds (see frame_floor.hpp).
    double timedFrame()
    {
        return benchfloor::timedMs([this] { frame(); });
    }

    static platform::HeadlessPlatform::Options options(const std::filesystem::path& dir)
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 32 * 1024); // as the game sets it at start
#endif
        platform::HeadlessPlatform::Options o;
        o.assetDir = QUENMARA_ASSET_DIR;
        o.dataDir = dir;
        o.assetsOnFirstUse = true; // as the game starts
        std::filesystem::remove_all(dir);
        return o;
    }
    static int& serial()
    {
        static int n = 0;
        return n;
    }

    std::filesystem::path dataDir;
    platform::HeadlessPlatform hp;
    platform::Renderer renderer;
    platform::Canvas canvas;
    std::shared_ptr<shell::Main> game;
};

} // namespace benchgame
