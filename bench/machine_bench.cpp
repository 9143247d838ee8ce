// Machine benchmarks: one frame of game1 while its reels turn (a tick and its
// render into the desktop's canvas), the statistics tool's spins per second,
// and memory over long play.
// Targets: a mid-spin frame at most 3 composites of frame_floor.hpp; above
// 5,000 spins a second with rendering off (a spin is about 1.75 s of game time
// at 60 frames a second); game5 within 1.3 times game1's time a spin; memory
// after 300 rendered machine visits within 2 MiB of that after 30.
#include "bench/bench_game.hpp"
#include "bench/frame_floor.hpp"

#include "engine/reelMachine.hpp"
#include "tools/stats/simulate.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

void BM_Game1FrameMidSpin(benchmark::State& state)
{
    benchgame::Game g(75);
    g.frames(4 * platform::Runtime::kFramesPerSecond);
    g.game->openMachine("game1");
    g.frames(4 * platform::Runtime::kFramesPerSecond); // past the splash cover
    auto* machine = dynamic_cast<engine::reelMachine*>(g.game->findChild("game1"));
    if (!machine) {
        state.SkipWithError("game1 did not open");
        return;
    }
    auto respin = [&] {
        if (machine->phase() == engine::reelMachine::Phase::Spinning) return;
        if (machine->phase() == engine::reelMachine::Phase::CountingUp) machine->stopCount();
        g.game->balanceMoney = 1000000;
        while (machine->phase() != engine::reelMachine::Phase::Idle) g.frame();
        machine->spin();
        g.frame();
    };
    respin();
    benchfloor::measureFrames(state, [&] {
        g.frame();
        // The next spin starts outside the timing: only frames mid-spin count.
        state.PauseTiming();
        respin();
        state.ResumeTiming();
    });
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

// Memory over long play: 300 rendered visits, every machine in turn, in a
// process of its own (bench/memory/memory_visits.cpp): its peak after 300
// visits beside its peak after 30.
void BM_MemoryOverMachineVisits(benchmark::State& state)
{
    for (auto _ : state) {
        FILE* child = ::popen(QUENMARA_MEMORY_VISITS, "r");
        long peak30 = 0, peak300 = 0;
        const bool read = child != nullptr && std::fscanf(child, "%ld %ld", &peak30, &peak300) == 2;
        const int status = child != nullptr ? ::pclose(child) : -1;
        if (!read || status != 0) {
            state.SkipWithError("the visits did not run");
            break;
        }
        state.counters["peak_after_30_MiB"] = peak30 / 1024.0;
        state.counters["peak_after_300_MiB"] = peak300 / 1024.0;
        state.counters["growth_MiB"] = (peak300 - peak30) / 1024.0;
    }
}
BENCHMARK(BM_MemoryOverMachineVisits)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
