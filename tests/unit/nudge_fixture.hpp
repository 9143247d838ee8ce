#pragma once
// A nudge machine on its real screen, run on the headless backend with a
// stand-alone host, and the draws that land its reels where a test wants:
// each reel's landing draws are worked out from where its strip rests.
#include "engine/reelMachine.hpp"
#include "engine/reel_math.hpp"
#include "engine/standalone_host.hpp"

#include "machines/nudge/nudge_rules.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/render/font_engine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nudgetest {

// How one reel moves in one spin: the extra cells and the whole-or-half cell.
struct ReelMove {
    int extraCells = 0;
    bool wholeCell = true;
};

// `previousWhole`: the reel's last reading was a whole stop (only then may it move a whole cell).
inline std::optional<ReelMove> moveFor(int reel, double from, double to, int m, bool previousWhole)
{
    for (bool whole : {true, false}) {
        if (whole && !previousWhole) continue;
        for (int j = 0; j <= 5; ++j) {
            double moved = 3 + 3 * reel + j + (whole ? 1.0 : 0.5);
            double landed = std::fmod(from - moved, double(m));
            if (landed < 0) landed += m;
            if (std::fabs(landed - to) < 1e-9) return ReelMove{j, whole};
        }
    }
    return std::nullopt;
}

template <class Machine>
class NudgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static auto fonts = std::make_shared<platform::FontEngine>();
        static auto assets = std::make_shared<const platform::AssetLibrary>(QUENMARA_ASSET_DIR, fonts);
        platform::HeadlessPlatform::Options o;
        o.assetDir = QUENMARA_ASSET_DIR;
        hp = std::make_unique<platform::HeadlessPlatform>(o, assets, fonts);
        hp->log().setEcho(false);
        auto owned = std::make_unique<engine::standaloneHost>();
        host = owned.get();
        host->profile.set("score", platform::StoreValue::number(static_cast<double>(startCredits())));
        host->profile.set("levelNumber", platform::StoreValue::number(1));
        host->profile.set("diamond", platform::StoreValue::number(0));
        machine = engine::reelMachine::make<Machine>(hp->runtime(), std::move(owned));
        machine->firstLevelBoost = true;
        hp->runtime().stage().addChild(machine);
        def = Machine::definition();
    }
    void TearDown() override
    {
        hp->runtime().stage().removeAllChildren();
        machine.reset();
        hp.reset();
    }
    virtual int64_t startCredits() const { return 100000; }

    platform::Runtime& rt() { return hp->runtime(); }
    void frames(int n) { hp->frames(n); }
    platform::DisplayObject* child(const std::string& path) { return machine->findChild(path); }
    platform::Clip* clip(const std::string& path) { return machine->template find<platform::Clip>(path); }
    std::string text(const std::string& path) { return machine->template find<platform::TextField>(path)->text(); }
    int64_t profileScore() { return std::llround(host->profile.get("score").asNumber()); }
    void tap(const std::string& path)
    {
        rt().postTap(child(path)->stageBounds().centre());
        frames(1);
    }
    bool spinTappable() { return child("spin_btn")->mouseEnabled(); }
    double stripY(int k) { return child("strip" + std::to_string(k))->y(); }

    // Where strip k rests, as a stop position on the half grid.
    double restingPosition(int k)
    {
        const auto& g = def.geometry;
        double p = std::fmod((g.anchor - stripY(k)) / g.cellHeight, double(g.maxSegments));
        if (p < 0) p += g.maxSegments;
        p = std::round(p * 2.0) / 2.0;
        return p >= g.maxSegments ? 0.0 : p;
    }

    // Queues the spin-sound draw and the landing draws that take the reels to
    // these positions (where one spin can get there).
    void queueLanding(std::array<double, 3> to, std::array<bool, 3> travels = {true, true, true})
    {
        hp->random().push(0.1);
        for (int k = 1; k <= 3; ++k) {
            double from = restingPosition(k);
            if (!travels[k - 1]) continue; // a held reel draws nothing
            const bool whole = engine::isWhole(machine->reelValue(k));
            auto m = moveFor(k, from, to[k - 1], def.geometry.maxSegments, whole);
            ASSERT_TRUE(m) << "reel " << k << " cannot go from " << from << " to " << to[k - 1];
            if (whole) hp->random().push(m->wholeCell ? 0.1 : 0.9);
            hp->random().push(m->extraCells == 5 ? 0.95 : m->extraCells / 5.0);
        }
    }
    // Every way for reel k to go from `from` to `to` in exactly `spins` spins,
    // as the landings after each spin (the last one is `to`), over landings that
    // rest where they land (no nudge).
    void waysFor(int reel, double from, double to, int spins, std::vector<double>& path,
                 std::vector<std::vector<double>>& out, bool previousWhole)
    {
        const int m = def.geometry.maxSegments;
        if (spins == 1) {
            if (moveFor(reel, from, to, m, previousWhole)) {
                path.push_back(to);
                out.push_back(path);
                path.pop_back();
            }
            return;
        }
        for (double p = 0.0; p < m; p += 0.5) {
            if (!moveFor(reel, from, p, m, previousWhole) || nudge::nudgeFor(p)) continue;
            path.push_back(p);
            waysFor(reel, p, to, spins - 1, path, out, engine::isWhole(p));
            path.pop_back();
        }
    }

    // Plays the spins on the way to these landings (unforced, without a
    // suspense spin, each finished and passing `quiet`), so that one more spin
    // gets there; then queues that spin's landing draws and `draws`.
    void spinTo(std::array<double, 3> to, std::vector<double> draws,
                std::function<bool(double, double, double)> quiet = nullptr)
    {
        prepareFor(to, quiet);
        queueLanding(to);
        push(draws);
        tap("spin_btn");
    }
    // The spins on the way of spinTo.
    void prepareFor(std::array<double, 3> to, std::function<bool(double, double, double)> quiet = nullptr)
    {
        auto calm = [&](double a, double b, double c) {
            const auto& m = def.stripMaps;
            if (def.suspense.trigger && def.suspense.trigger(m[0].apply(a), m[1].apply(b))) return false;
            return !quiet || quiet(a, b, c);
        };
        for (int spins = 1; spins <= 4; ++spins) {
            std::array<std::vector<std::vector<double>>, 3> ways;
            for (int k = 1; k <= 3; ++k) {
                std::vector<double> path;
                waysFor(k, restingPosition(k), to[k - 1], spins, path, ways[k - 1],
                        engine::isWhole(machine->reelValue(k)));
            }
            if (ways[0].empty() || ways[1].empty() || ways[2].empty()) continue;
            for (const auto& w1 : ways[0]) {
                for (const auto& w2 : ways[1]) {
                    for (const auto& w3 : ways[2]) {
                        bool ok = true;
                        for (int i = 0; i + 1 < spins; ++i) ok = ok && calm(w1[i], w2[i], w3[i]);
                        if (!ok) continue;
                        for (int i = 0; i + 1 < spins; ++i) {
                            queueLanding({w1[i], w2[i], w3[i]});
                            push(unforcedDraws());
                            tap("spin_btn");
                            finishSpin();
                        }
                        return;
                    }
                }
            }
        }
        FAIL() << "no way to " << to[0] << "-" << to[1] << "-" << to[2];
    }
    // The draws at the reel stops of a spin whose reels keep their landings.
    virtual std::vector<double> unforcedDraws() const { return {0.1, 0.1}; }

    void push(std::vector<double> draws)
    {
        for (double d : draws) hp->random().push(d);
    }

    // Steps until the machine is idle again, finishing a count-up by Spin
    // where it can; returns the frames stepped.
    int finishSpin()
    {
        int n = 0;
        for (; n < 3000 && machine->phase() != engine::reelMachine::Phase::Idle; ++n) {
            if (machine->phase() == engine::reelMachine::Phase::CountingUp && machine->definition().spinFinishesCountUp)
                machine->stopCount();
            frames(1);
        }
        frames(1);
        return n + 1;
    }
    // Steps until the spin is evaluated; returns the frames stepped.
    int untilEvaluated()
    {
        int n = 0;
        while (n < 3000 && machine->phase() == engine::reelMachine::Phase::Spinning) {
            frames(1);
            ++n;
        }
        return n;
    }

    int plays(const std::string& name)
    {
        int n = 0;
        for (const auto& p : hp->audio().plays()) n += p.name == name;
        return n;
    }

    std::unique_ptr<platform::HeadlessPlatform> hp;
    engine::standaloneHost* host = nullptr;
    std::shared_ptr<Machine> machine;
    engine::machineDefinition def;
};

} // namespace nudgetest
