// Lobby benchmarks: one lobby frame (a tick and its render into the desktop's
// canvas) drawn as the game draws it (only what changed) and drawn whole, each
// beside the floor of frame_floor.hpp, and the start-up to the first rendered
// lobby frame.
// Targets: an idle lobby frame at most 1.5 composites, a whole one at most 3;
// the first lobby frame under 0.25 s.
#include "bench/bench_game.hpp"
#include "bench/frame_floor.hpp"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_LobbyFrame(benchmark::State& state)
{
    benchgame::Game g(1); // a fresh profile
    g.frames(4 * platform::Runtime::kFramesPerSecond); // past the splash cover
    const bool whole = state.range(0) == 1;
    benchfloor::measureFrames(state, [&] {
        g.hp.frames(1);
        if (whole) g.renderer.invalidate();
        g.render();
    });
}
// 1: the whole screen drawn every frame; 0: the idle lobby, drawn as the game does.
BENCHMARK(BM_LobbyFrame)->ArgName("whole")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_StartToFirstLobbyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        auto g = std::make_unique<benchgame::Game>(1);
        g->frame();
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstLobbyFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
