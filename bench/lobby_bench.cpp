// Lobby benchmarks: one frame (update and software render at 480 x 800) drawn
// whole and drawn as the game draws it (only what changed), each beside the
// floor of frame_floor.hpp, and the start-up to the first rendered lobby frame.
// Targets: a whole lobby frame at most 3 composites, an idle one at most 1.5;
// the first lobby frame under 0.25 s.
#include "machines/catalogue.hpp"
#include "shell/Main.hpp"

#include "platform/assets.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime.hpp"

#include "bench/frame_floor.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

platform::HeadlessPlatform::Options benchOptions()
{
    platform::HeadlessPlatform::Options o;
    o.assetDir = QUENMARA_ASSET_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / ("quenmara-bench-" + std::to_string(::getpid()));
    o.assetsOnFirstUse = true; // as the game starts
    std::filesystem::remove_all(o.dataDir);
    return o;
}

void BM_LobbyFrame(benchmark::State& state)
{
    auto options = benchOptions();
    platform::HeadlessPlatform hp(options);
    hp.log().setEcho(false);
    auto game = std::make_shared<shell::Main>(hp.runtime(), shell::GameSettings{});
    machines::registerMachines(*game); // as the game starts: its machines' buttons unlock
    hp.runtime().stage().addChild(game);
    hp.frames(4 * platform::Runtime::kFramesPerSecond); // past the splash cover
    hp.renderFrame();                                  // warm the raster caches
    const bool whole = state.range(0) == 1;
    benchfloor::measureFrames(state, [&] {
        hp.frames(1);
        if (whole) hp.renderer().invalidate();
        hp.renderFrame();
    });
    hp.runtime().stage().removeChild(game.get());
    std::filesystem::remove_all(options.dataDir);
}
// 1: the whole screen drawn every frame; 0: the idle lobby, drawn as the game does.
BENCHMARK(BM_LobbyFrame)->ArgName("whole")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_StartToFirstLobbyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        auto options = benchOptions();
        platform::HeadlessPlatform hp(options);
        hp.log().setEcho(false);
        auto game = std::make_shared<shell::Main>(hp.runtime(), shell::GameSettings{});
        machines::registerMachines(*game);
        hp.runtime().stage().addChild(game);
        hp.frames(1);
        hp.renderFrame();
        state.PauseTiming();
        hp.runtime().stage().removeChild(game.get());
        game.reset();
        std::filesystem::remove_all(options.dataDir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstLobbyFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
