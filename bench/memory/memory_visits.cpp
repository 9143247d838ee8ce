// Memory over long play, in a process of its own (the benchmark
// BM_MemoryOverMachineVisits runs it): rendered visits to every machine in
// turn, each with a spin, and the process's peak memory (VmHWM, KiB) after 30
// visits and after 300, printed as two numbers on one line. Every machine has
// been visited by the 30th, in the same order each round.
#include "bench/bench_game.hpp"

#include "engine/reelMachine.hpp"
#include "platform/assets.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

} // namespace

int main()
{
    constexpr int kFps = platform::Runtime::kFramesPerSecond;
    benchgame::Game g;
    g.hp.frames(4 * kFps);
    std::vector<std::string> names;
    for (const auto& n : machines::machineNames()) {
        if (g.hp.assets()->has(n)) names.push_back(n);
    }
    if (names.empty()) {
        std::fprintf(stderr, "no machine screens\n");
        return 1;
    }
    auto visit = [&](size_t i) {
        const auto& name = names[i % names.size()];
        g.game->openMachine(name);
        for (int f = 0; f < kFps; ++f) {
            g.hp.frames(1);
            if (f % 4 == 0) g.render();
        }
        if (auto* m = dynamic_cast<engine::reelMachine*>(g.game->findChild(name))) {
            g.game->balanceMoney = 1000000;
            m->spin();
            for (int f = 0; f < 3 * kFps; ++f) {
                g.hp.frames(1);
                if (f % 2 == 0) g.render();
            }
            g.game->openLobby(m, false);
        }
        for (int f = 0; f < kFps; ++f) {
            g.hp.frames(1);
            if (f % 4 == 0) g.render();
        }
    };
    size_t i = 0;
    for (; i < 30; ++i) visit(i);
    const long peak30 = statusKiB("VmHWM");
    for (; i < 300; ++i) visit(i);
    const long peak300 = statusKiB("VmHWM");
    std::printf("%ld %ld\n", peak30, peak300);
    return 0;
}
