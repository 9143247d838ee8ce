// Machine benchmarks: one frame of game1 while its reels turn (update and
// software render at 480 x 800), and the statistics tool's spins per second.
// Targets: a machine frame at most 3 composites of frame_floor.hpp; above 5,000
// spins a second with rendering off (a spin is about 1.75 s of game time at 60
// frames a second); game5 within 1.3 times game1's time a spin; memory after
// 300 rendered machine visits within 2 MiB of that after 30.
#include "machines/catalogue.hpp"
#include "engine/reelMachine.hpp"
#include "shell/Main.hpp"
#include "tools/stats/simulate.hpp"

#include "platform/assets.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include "bench/frame_floor.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sstream>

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
        auto respin = [&] {
            if (machine->phase() == engine::reelMachine::Phase::Spinning) return;
            if (machine->phase() == engine::reelMachine::Phase::CountingUp) machine->stopCount();
            game->balanceMoney = 1000000;
            while (machine->phase() != engine::reelMachine::Phase::Idle) {
                hp.frames(1);
                hp.renderFrame();
            }
            machine->spin();
            hp.frames(1);
            hp.renderFrame();
        };
        respin();
        benchfloor::measureFrames(state, [&] {
            hp.frames(1);
            hp.renderFrame();
            // The next spin starts outside the timing: only frames mid-spin count.
            state.PauseTiming();
            respin();
            state.ResumeTiming();
        });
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

// game5 (its jackpot ticks every 70 ms) against game1, spins of the statistics tool.
void BM_StatsGame5AgainstGame1(benchmark::State& state)
{
    std::unique_ptr<stats::Simulator> one, five;
    try {
        one = std::make_unique<stats::Simulator>("game1", 1, QUENMARA_ASSET_DIR);
        five = std::make_unique<stats::Simulator>("game5", 1, QUENMARA_ASSET_DIR);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    double t1 = 0, t5 = 0;
    for (auto _ : state) {
        t1 += benchfloor::medianMs(1, [&] { for (int i = 0; i < 20; ++i) one->spinOnce(); });
        t5 += benchfloor::medianMs(1, [&] { for (int i = 0; i < 20; ++i) five->spinOnce(); });
    }
    state.counters["game5_over_game1"] = t1 > 0 ? t5 / t1 : 0.0;
}
BENCHMARK(BM_StatsGame5AgainstGame1)->Unit(benchmark::kMillisecond)->Iterations(50);

// Resident memory in KiB (VmRSS), and the peak since the last reset (VmHWM).
long statusKiB(const std::string& key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            std::istringstream rest(line.substr(key.size() + 1));
            long v = 0;
            rest >> v;
            return v;
        }
    }
    return 0;
}

// Memory over long play: rendered visits to every machine in turn, each with a
// spin; the process's peak memory after 300 visits beside its peak after 30.
void BM_MemoryOverMachineVisits(benchmark::State& state)
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024); // as the game sets it at start
#endif
    platform::HeadlessPlatform::Options o;
    o.assetDir = QUENMARA_ASSET_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / ("quenmara-memory-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(o.dataDir);
    for (auto _ : state) {
        platform::HeadlessPlatform hp(o);
        hp.log().setEcho(false);
        auto game = std::make_shared<shell::Main>(hp.runtime(), shell::GameSettings{});
        machines::registerMachines(*game);
        game->playerProfile.set("levelNumber", platform::StoreValue::number(125));
        hp.runtime().stage().addChild(game);
        hp.frames(4 * platform::Runtime::kFramesPerSecond);
        std::vector<std::string> names;
        for (const auto& n : machines::machineNames()) {
            if (hp.assets()->has(n)) names.push_back(n);
        }
        if (names.empty()) {
            state.SkipWithError("no machine screens");
            break;
        }
        auto visit = [&](size_t i) {
            const auto& name = names[i % names.size()];
            game->openMachine(name);
            for (int f = 0; f < platform::Runtime::kFramesPerSecond; ++f) {
                hp.frames(1);
                if (f % 4 == 0) hp.renderFrame();
            }
            if (auto* m = dynamic_cast<engine::reelMachine*>(game->findChild(name))) {
                game->balanceMoney = 1000000;
                m->spin();
                for (int f = 0; f < 3 * platform::Runtime::kFramesPerSecond; ++f) {
                    hp.frames(1);
                    if (f % 2 == 0) hp.renderFrame();
                }
                game->openLobby(m, false);
            }
            for (int f = 0; f < platform::Runtime::kFramesPerSecond; ++f) {
                hp.frames(1);
                if (f % 4 == 0) hp.renderFrame();
            }
        };
        // The process's peak (VmHWM) after 30 visits and after 300: every machine
        // has been visited by then, in the same order each round.
        size_t i = 0;
        for (; i < 30; ++i) visit(i);
        long peak30 = statusKiB("VmHWM");
        for (; i < 300; ++i) visit(i);
        long peak300 = statusKiB("VmHWM");
        state.counters["peak_after_30_MiB"] = peak30 / 1024.0;
        state.counters["peak_after_300_MiB"] = peak300 / 1024.0;
        state.counters["growth_MiB"] = (peak300 - peak30) / 1024.0;
        hp.runtime().stage().removeChild(game.get());
    }
    std::filesystem::remove_all(o.dataDir);
}
BENCHMARK(BM_MemoryOverMachineVisits)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
