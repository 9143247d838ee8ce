// Machine benchmarks: one frame of game1 while its reels turn (update and
// software render at 480 x 800), and the statistics tool's spins per second.
// Targets: a machine frame under 2 ms; above 5,000 spins a second with
// rendering off (a spin is about 1.75 s of game time at 60 frames a second).
#include "machines/catalogue.hpp"
#include "engine/reelMachine.hpp"
#include "shell/Main.hpp"
#include "tools/stats/simulate.hpp"

#include "platform/assets.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

void BM_Game1FrameMidSpin(benchmark::State& state)
{
    platform::HeadlessPlatform::Options o;
    o.assetDir = QUENMARA_ASSET_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / ("quenmara-machine-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(o.dataDir);
    {
        platform::HeadlessPlatform hp(o);
        hp.log().setEcho(false);
        if (!hp.assets()->has("game1")) {
            state.SkipWithError("the assets have no game1 screen");
            return;
        }
        auto game = std::make_shared<shell::Main>(hp.runtime(), shell::GameSettings{});
        machines::registerMachines(*game);
        game->playerProfile.set("levelNumber", platform::StoreValue::number(75));
        hp.runtime().stage().addChild(game);
        hp.frames(4 * platform::Runtime::kFramesPerSecond);
        game->openMachine("game1");
        hp.frames(4 * platform::Runtime::kFramesPerSecond); // past the splash cover
        auto* machine = dynamic_cast<engine::reelMachine*>(game->findChild("game1"));
        if (!machine) {
            state.SkipWithError("game1 did not open");
            return;
        }
        hp.renderFrame();
        for (auto _ : state) {
            if (machine->phase() != engine::reelMachine::Phase::Spinning) {
                state.PauseTiming();
                if (machine->phase() == engine::reelMachine::Phase::CountingUp) machine->stopCount();
                game->balanceMoney = 1000000;
                while (machine->phase() != engine::reelMachine::Phase::Idle) hp.frames(1);
                machine->spin();
                hp.frames(1);
                state.ResumeTiming();
            }
            hp.frames(1);
            hp.renderFrame();
        }
        hp.runtime().stage().removeChild(game.get());
    }
    std::filesystem::remove_all(o.dataDir);
}
BENCHMARK(BM_Game1FrameMidSpin)->Unit(benchmark::kMillisecond);

void BM_StatsSpins(benchmark::State& state)
{
    std::unique_ptr<stats::Simulator> sim;
    try {
        sim = std::make_unique<stats::Simulator>("game1", 1, QUENMARA_ASSET_DIR);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) sim->spinOnce();
    state.SetItemsProcessed(state.iterations());
    state.counters["spins_per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StatsSpins)->Unit(benchmark::kMicrosecond);

} // namespace
