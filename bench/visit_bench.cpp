// Machine visits frame by frame, one benchmark a machine: from the lobby into
// the machine (its entry cover), a rest, a spin after a rest of 0.5 s and one
// after 5 s, then spins until one wins (its count-up and presentation), each
// frame timed as the game plays it (a tick and its render, only what changed,
// into the desktop's canvas). The visit measured is the second of the process:
// the first (`cold_worst`: its worst frame after the cover) also rasterises
// the art the machine makes only when it shows it (a level-up pop-up, a win's
// overlay). Each is played three times from the same start (the same seed)
// and each frame keeps its quickest time, so the machine's other load shows
// less. Reported beside the floor (frame_floor.hpp), in composites: the median
// of each phase, each spin's first frame over the median mid-spin frame, and
// the worst frame after the entry cover (its phase in the label).
// Targets: a spin's first frame within 2 mid-spin frames after any rest; no
// frame after the cover above 12; every phase's median at most 4.
#include "bench/bench_game.hpp"
#include "bench/frame_floor.hpp"

#include "engine/reelMachine.hpp"
#include "engine/win_presentation.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::reelMachine;
constexpr int kFps = platform::Runtime::kFramesPerSecond;

enum class Kind { Cover, Lift, Rest, SpinStart, Spinning, CountUp, Presentation, Other };

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::Cover: return "entry cover";
    case Kind::Lift: return "cover lifts";
    case Kind::Rest: return "rest";
    case Kind::SpinStart: return "spin start";
    case Kind::Spinning: return "spinning";
    case Kind::CountUp: return "count-up";
    case Kind::Presentation: return "presentation";
    case Kind::Other: return "other";
    }
    return "?";
}

struct Frame {
    Kind kind;
    double ms;
    double rest = 0; // a spin's first frame: the rest before it, in seconds
};

// One visit to `name` from the lobby and back, every frame timed.
std::vector<Frame> playVisit(benchgame::Game& g, const std::string& name)
{
    std::vector<Frame> out;
    g.game->openMachine(name);
    auto* m = dynamic_cast<reelMachine*>(g.game->findChild(name));
    if (m == nullptr) return out;
    auto record = [&](Kind k, double rest = 0) { out.push_back({k, g.timedFrame(), rest}); };
    for (int f = 0; g.game->loadingPageScreen && f < 10 * kFps; ++f) record(Kind::Cover);
    record(Kind::Lift);
    bool won = false;
    auto spinAfter = [&](double rest) {
        for (int f = 0; f < int(rest * kFps); ++f) record(Kind::Rest);
        for (int f = 0; m->phase() != reelMachine::Phase::Idle && f < 10 * kFps; ++f) record(Kind::Other);
        g.game->balanceMoney = 1000000;
        m->spin();
        if (m->phase() != reelMachine::Phase::Spinning) return;
        record(Kind::SpinStart, rest);
        for (int f = 0; m->phase() == reelMachine::Phase::Spinning && f < 20 * kFps; ++f) record(Kind::Spinning);
        if (m->phase() != reelMachine::Phase::CountingUp) return;
        won = true;
        for (int f = 0; m->phase() == reelMachine::Phase::CountingUp; ++f) {
            if (f == 15 * kFps) m->stopCount();
            record(Kind::CountUp);
        }
        for (int f = 0; f < 2 * kFps; ++f) record(Kind::Presentation);
    };
    for (int f = 0; f < kFps; ++f) record(Kind::Rest);
    spinAfter(0.5);
    spinAfter(5.0);
    for (int k = 0; k < 40 && !won; ++k) spinAfter(0.5);
    for (int f = 0; m->phase() != reelMachine::Phase::Idle && f < 10 * kFps; ++f) g.frame();
    g.game->openLobby(m, false);
    g.frames(kFps);
    return out;
}

// Keeps, frame by frame, the quicker of two plays of the same frames.
void quickest(std::vector<Frame>& into, std::vector<Frame> v, bool first)
{
    bool same = v.size() == into.size();
    for (size_t i = 0; same && i < v.size(); ++i) same = v[i].kind == into[i].kind;
    if (first) into = std::move(v);
    if (first || !same) return;
    for (size_t i = 0; i < v.size(); ++i) into[i].ms = std::min(into[i].ms, v[i].ms);
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

void BM_MachineVisit(benchmark::State& state, const std::string& name)
{
    const double floorBefore = benchfloor::compositeMs();
    std::vector<Frame> frames, cold;
    for (auto _ : state) {
        for (int round = 0; round < 3; ++round) {
            benchgame::Game g;
            g.frames(4 * kFps); // the lobby, past its splash
            quickest(cold, playVisit(g, name), round == 0);
            quickest(frames, playVisit(g, name), round == 0);
        }
    }
    if (frames.empty()) {
        state.SkipWithError("the machine did not open");
        return;
    }
    const double floor = std::min(floorBefore, benchfloor::compositeMs());
    std::map<Kind, std::vector<double>> byKind;
    double worst = 0, coverWorst = 0, firstShort = 0, firstLong = 0;
    Kind worstKind = Kind::Other;
    for (const Frame& f : frames) {
        const double c = f.ms / floor;
        byKind[f.kind].push_back(c);
        if (f.kind == Kind::Cover) {
            coverWorst = std::max(coverWorst, c);
            continue;
        }
        if (c > worst) {
            worst = c;
            worstKind = f.kind;
        }
        if (f.kind == Kind::SpinStart) {
            double& first = f.rest < 1.0 ? firstShort : firstLong;
            first = std::max(first, c);
        }
    }
    const double mid = median(byKind[Kind::Spinning]);
    state.counters["floor_ms"] = floor;
    state.counters["cover_worst"] = coverWorst;
    state.counters["lift"] = byKind[Kind::Lift].empty() ? 0.0 : byKind[Kind::Lift].front();
    state.counters["rest"] = median(byKind[Kind::Rest]);
    state.counters["spinning"] = mid;
    state.counters["first_0.5s_x_mid"] = mid > 0 ? firstShort / mid : 0.0;
    state.counters["first_5s_x_mid"] = mid > 0 ? firstLong / mid : 0.0;
    state.counters["countup"] = median(byKind[Kind::CountUp]);
    state.counters["presentation"] = median(byKind[Kind::Presentation]);
    state.counters["worst"] = worst;
    double coldWorst = 0;
    for (const Frame& f : cold) {
        if (f.kind != Kind::Cover) coldWorst = std::max(coldWorst, f.ms / floor);
    }
    state.counters["cold_worst"] = coldWorst;
    state.SetLabel(std::string("worst: ") + nameOf(worstKind) + (byKind[Kind::CountUp].empty() ? ", no win" : ""));
}

// One benchmark a machine, in the lobby's order.
[[maybe_unused]] const bool registered = [] {
    for (const auto& name : machines::machineNames()) {
        benchmark::RegisterBenchmark(("BM_MachineVisit/" + name).c_str(), BM_MachineVisit, name)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return true;
}();

} // namespace
