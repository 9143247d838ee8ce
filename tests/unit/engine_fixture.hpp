#pragma once
// A machine on a screen of plain boxes (or the game's own screens), run on the
// headless backend with a stand-alone host, and the forcing of reel outcomes
// through the random source: a spin's draws are worked out from the machine's
// definition (spin-sound rule, landing rule, forced stops) and from where its
// strips rest, so a test names the stop positions it wants and the draws follow.
//
// Use: `using EngineTest = MachineTest<engine::game1>;` for a machine class, or
// derive from `MachineTest<engine::reelMachine>` and override `definition()`
// for a definition without a class of its own (a test-only machine). Then
// `spinTo({a, b, c})` plays the spins on the way and the spin itself;
// `queuePlan(plan)` queues one spin's draws (forced or not) for a tap on Spin,
// `spinWith(plan)` prepares and spins. The host outlives the machine:
// `leave()` takes it off the screen, `visit()` opens a new instance. A family
// whose reels move after landing (a nudge) overrides `restsWhereItLands`; one
// whose spins on the way must avoid more than a suspense spin, `quietOnTheWay`.
#include "engine/game1.hpp"
#include "engine/reelMachine.hpp"
#include "engine/standalone_host.hpp"

#include "platform/assets.hpp"
#include "platform/audio.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/render/font_engine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace enginetest {

// A folder removed with the test run.
struct ScratchDir {
    std::filesystem::path path;
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Writes the test screen and its clips once per run; the sounds are the game's.
inline const std::filesystem::path& testAssetDir()
{
    static const ScratchDir scratch{[] {
        auto d = std::filesystem::temp_directory_path() / ("engine-test-assets-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d / "clips");
        std::filesystem::create_directories(d / "screens");
        std::filesystem::create_symlink(std::filesystem::path(QUENMARA_ASSET_DIR) / "sounds", d / "sounds");
        auto write = [&](const std::string& rel, const std::string& text) { std::ofstream(d / rel) << text; };
        write("clips/box.json", R"({"name":"box","params":{"w":10,"h":10,"c":"#808080"},
            "layers":[{"art":[{"type":"rect","x":0,"y":0,"w":"${w}","h":"${h}","fill":"${c}"}]}]})");
        write("clips/strip.json", R"({"name":"strip","layers":[{"art":[{"type":"rect","x":0,"y":0,"w":140,"h":2548,"fill":"#404040"}]}]})");
        write("clips/winClip.json", R"({"name":"winClip","frames":9,
            "labels":{"empty":1,"animation0":2,"animation1":3,"animation2":4,"animation3":5,"animation4":6,
                      "animation5":7,"animation6":8,"animation12":9},
            "layers":[{"art":[{"type":"rect","x":-70,"y":-90,"w":140,"h":180,"fill":"#ffffff"}]}]})");
        write("clips/frames10.json", R"({"name":"frames10","frames":10,"loop":false,
            "layers":[{"art":[{"type":"rect","x":0,"y":0,"w":140,"h":260,"fill":"#ffffff"}]}]})");
        write("clips/bulb.json", R"({"name":"bulb","frames":11,"labels":{"empty":11},"actions":{"10":{"gotoAndStop":"empty"}},
            "layers":[{"art":[{"type":"ellipse","cx":0,"cy":0,"r":20,"fill":"#ffffff"}]}]})");
        write("clips/light.json", R"({"name":"light","frames":40,
            "layers":[{"art":[{"type":"ellipse","cx":0,"cy":0,"r":5,"fill":"#ffff00"}]}]})");
        write("clips/bar.json", R"({"name":"bar","layers":[{"clip":"box","params":{"w":340,"h":20}},
            {"clip":"box","name":"levelMask","params":{"w":340,"h":20,"c":"#00ff00"}}]})");
        write("clips/timer.json", R"({"name":"timer","layers":[{"name":"doubleTimeLeftText","text":{"w":100,"h":30}}]})");
        write("clips/panel.json", R"({"name":"panel","layers":[{"clip":"box","params":{"w":200,"h":300}},
            {"clip":"box","name":"mover","params":{"w":30,"h":60}}]})");
        write("clips/colorOverlay.json", R"({"name":"colorOverlay","frames":8,
            "layers":[{"art":[{"type":"rect","x":-240,"y":-110,"w":480,"h":220,"fill":"#ffffff","alpha":0.3}]}]})");
        write("clips/coin.json", R"({"name":"coin","layers":[{"art":[{"type":"ellipse","cx":0,"cy":0,"r":20,"fill":"#ffcc00"}]}]})");
        // The machine's pop-ups: a backdrop over the whole screen and their named parts.
        write("clips/digit.json", R"({"name":"digit","frames":10,"loop":false,
            "layers":[{"art":[{"type":"rect","x":0,"y":0,"w":20,"h":30,"fill":"#ffffff"}]}]})");
        write("clips/cards.json", R"({"name":"cards","frames":5,"loop":false,
            "labels":{"empty":1,"red1":2,"red2":3,"black1":4,"black2":5},
            "layers":[{"art":[{"type":"rect","x":0,"y":0,"w":60,"h":90,"fill":"#ffffff"}]}]})");
        auto popUp = [&](const std::string& name, const std::string& parts) {
            write("clips/" + name + ".json", R"({"name":")" + name + R"(","layers":[
                {"clip":"box","name":"backdrop","params":{"w":480,"h":800,"c":"#000000"}},)" + parts + "]}");
        };
        auto button = [](const std::string& name, int x, int y) {
            return R"({"clip":"box","name":")" + name + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
                   std::to_string(y) + R"(,"params":{"w":60,"h":40,"c":"#ff0000"}})";
        };
        auto text = [](const std::string& name, int y) {
            return R"({"name":")" + name + R"(","text":{"w":200,"h":30},"x":140,"y":)" + std::to_string(y) + "}";
        };
        auto digit = [](const std::string& name, int x, int y) {
            return R"({"clip":"digit","name":")" + name + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
                   std::to_string(y) + "}";
        };
        popUp("levelUpMsg", digit("bigNumber0", 180, 200) + "," + digit("bigNumber1", 210, 200) + "," +
                                digit("bigNumber2", 240, 200) + "," + digit("smallNumber1", 150, 260) + "," +
                                digit("smallNumber2", 180, 260) + "," + digit("smallNumber3", 210, 260) + "," +
                                digit("smallNumber4", 240, 260) + "," + digit("smallNumber5", 270, 260) + "," +
                                text("winCredit", 320) + "," + button("newMachineMc", 400, 100) + "," +
                                button("okBtn", 100, 500) + "," + button("levelWatchBtn", 300, 500));
        popUp("cardMiniGame", text("currentWin", 150) + "," + text("possibleWin", 200) + "," + text("winOrLost", 250) +
                                  R"(,{"clip":"cards","name":"cards","x":200,"y":300},)" + button("redBtn", 100, 500) +
                                  "," + button("blackBtn", 300, 500));
        popUp("miniGame", button("box1", 50, 300) + "," + button("box2", 130, 300) + "," + button("box3", 210, 300) +
                              "," + button("box4", 290, 300) + "," + button("box5", 370, 300) + "," +
                              button("box6", 210, 400));
        popUp("congratsPageMc", text("multiVal", 300) + "," + button("thankYou", 210, 500));
        popUp("outOfCredits", text("bonusTimeLeft", 300) + "," + button("collectBtn", 100, 500) + "," +
                                  button("okBtn", 200, 500) + "," + button("noCreditWatch", 300, 500));
        popUp("level2xPopUp", button("levelWatch", 100, 500) + "," + button("okBtn", 300, 500));
        popUp("tournyWon", text("wonCredit", 250) + "," + text("wonRank", 300) + "," + button("collectBtn", 210, 500));
        std::string screen = R"({"name":"game1","bounds":[0,0,480,800],"layers":[
            {"clip":"box","params":{"w":480,"h":800,"c":"#101020"}},
            {"clip":"strip","name":"strip1","x":17,"y":385},
            {"clip":"strip","name":"strip2","x":171,"y":385},
            {"clip":"strip","name":"strip3","x":325,"y":385},
            {"clip":"strip","name":"blurStrip1","x":17,"y":385},
            {"clip":"strip","name":"blurStrip2","x":171,"y":385},
            {"clip":"strip","name":"blurStrip3","x":325,"y":385},
            {"clip":"box","name":"ref","y":390,"params":{"w":2,"h":2}},
            {"clip":"winClip","name":"animation1","x":86.85,"y":518},
            {"clip":"winClip","name":"animation2","x":240.45,"y":518},
            {"clip":"winClip","name":"animation3","x":394.35,"y":518},
            {"clip":"frames10","name":"glaze1","x":17,"y":385},
            {"clip":"frames10","name":"glaze2","x":171,"y":385},
            {"clip":"frames10","name":"glaze3","x":325,"y":385},
            {"clip":"frames10","name":"thirdReelAnimation","x":325,"y":385},
            {"clip":"bulb","name":"lightBulb","x":240,"y":340},
            {"clip":"box","name":"bgOverlay","y":385,"params":{"w":480,"h":266,"c":"#000000"}},
            {"clip":"light","name":"light1","x":20,"y":20},
            {"clip":"light","name":"light2","x":40,"y":20},
            {"clip":"light","name":"light3","x":60,"y":20},
            {"clip":"light","name":"light4","x":80,"y":20},
            {"clip":"light","name":"light5","x":100,"y":20},
            {"clip":"box","name":"spin_btn","x":380,"y":700,"params":{"w":90,"h":60}},
            {"clip":"box","name":"betPlus","x":270,"y":700,"params":{"w":50,"h":60}},
            {"clip":"box","name":"betMinus","x":210,"y":700,"params":{"w":50,"h":60}},
            {"clip":"box","name":"betMax_btn","x":120,"y":700,"params":{"w":80,"h":60}},
            {"clip":"box","name":"lobbyBtn","x":10,"y":60,"params":{"w":60,"h":40}},
            {"clip":"box","name":"settingsBtn","x":410,"y":60,"params":{"w":60,"h":40}},
            {"clip":"box","name":"videoBtn","x":13.95,"y":620,"params":{"w":60,"h":40}},
            {"clip":"box","name":"leaderBoardBtn","x":340,"y":60,"params":{"w":60,"h":40}},
            {"clip":"box","name":"doubleBtn","x":20,"y":700,"params":{"w":80,"h":60}},
            {"name":"totalCredits","text":{"w":160,"h":30,"text":"0"},"x":160,"y":70},
            {"name":"bet","text":{"w":60,"h":30,"text":"0"},"x":210,"y":660},
            {"name":"winnerPaid","text":{"w":120,"h":30,"text":"0"},"x":180,"y":320},
            {"name":"levelNumberDisplay","text":{"w":120,"h":30},"x":10,"y":110},
            {"clip":"bar","name":"levelBar","x":70,"y":140},
            {"clip":"timer","name":"timerDisp","x":1000,"y":600},
            {"name":"doubleTimeLeftText","text":{"w":100,"h":30},"x":1000,"y":661},
            {"clip":"box","name":"twoXMc","x":1000,"y":14},
            {"clip":"panel","name":"fakeTournyPage","x":1000,"y":100},
            {"name":"dummy","text":{"w":100,"h":30},"x":1000,"y":0}]})";
        write("screens/game1.json", screen);
        return d;
    }()};
    return scratch.path;
}

// How one reel moves in one spin: the extra cells and the whole-or-half cell.
struct ReelMove {
    int extraCells = 0;
    bool wholeCell = true;
};

// The move that takes reel k (1..3) on a strip of M cells from `from` to `to`,
// if one spin can (the engine's landing rule: 3 + 3k + j cells and a whole or
// half cell; a whole cell only after a whole stop).
// `fromWhole` overrides whether the landing rule sees a whole stop (none yet: false).
inline std::optional<ReelMove> moveFor(int reel, double from, double to, int cells = 13,
                                       std::optional<bool> fromWhole = std::nullopt)
{
    const bool whole0 = fromWhole ? *fromWhole : from == std::floor(from);
    for (bool whole : {true, false}) {
        if (whole && !whole0) continue; // after a half-stop (or none yet) only half a cell
        for (int j = 0; j <= 5; ++j) {
            double moved = 3 + 3 * reel + j + (whole ? 1.0 : 0.5);
            double landed = std::fmod(from - moved, static_cast<double>(cells));
            if (landed < 0) landed += cells;
            if (std::fabs(landed - to) < 1e-9) return ReelMove{j, whole};
        }
    }
    return std::nullopt;
}

// A host whose state lives in the test, so it outlives a machine that has left.
class borrowedHost final : public engine::machineHost {
public:
    explicit borrowedHost(engine::standaloneHost& h) : h_(h) {}
    int64_t& balanceMoney() override { return h_.balanceMoney(); }
    int64_t& creditsInFlight() override { return h_.creditsInFlight(); }
    int64_t& totalSpins() override { return h_.totalSpins(); }
    bool highMode() const override { return h_.highMode(); }
    bool doubleTimerActive() const override { return h_.doubleTimerActive(); }
    platform::KeyValueStore& playerProfile() override { return h_.playerProfile(); }
    void displayIncentivizedAd(int64_t b, int64_t a, shell::machineSurface* m) override { h_.displayIncentivizedAd(b, a, m); }
    bool rewardedVideoPending() const override { return h_.rewardedVideoPending(); }
    void creditsPaidOffScreen() override { h_.creditsPaidOffScreen(); }
    void openSettingsPage(shell::machineSurface* m) override { h_.openSettingsPage(m); }
    void openLobby(shell::machineSurface* m, bool fromSettings) override { h_.openLobby(m, fromSettings); }
    void showLeaderBoard() override { h_.showLeaderBoard(); }
    void setTimeLeftForBonus() override { h_.setTimeLeftForBonus(); }
    void remove2xTimer() override { h_.remove2xTimer(); }
    void test1() override { h_.test1(); }
    void hideBanner() override { h_.hideBanner(); }
    void unHideBanner() override { h_.unHideBanner(); }
    void loadInterAds() override { h_.loadInterAds(); }
    void showInterAds() override { h_.showInterAds(); }
    void adForMini(bool closed) override { h_.adForMini(closed); }

private:
    engine::standaloneHost& h_;
};

// One spin's plan: where the reels rest afterwards and how they get there.
struct SpinPlan {
    std::array<double, 3> to{};
    // Forced stops: the spin is forced (one roll per spin), or (per-reel rolls)
    // which reels are forced. A forced reel's `to` must be an entry of the stop
    // list, or an entry minus 0.5 for a half placement (one roll per spin).
    bool forced = false;
    std::array<bool, 3> forcedReels{false, false, false};
    bool reelThreeHeld = false;  // the machine holds reel 3 this spin (no draws for it)
    std::vector<double> extra;   // draws after reel 3's landing (a suspense spin)
    double spinSoundDraw = 0.1;  // the engine's random pick of the spin sound
};

template <class M>
class MachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static auto fonts = std::make_shared<platform::FontEngine>();
        static std::map<std::filesystem::path, std::shared_ptr<const platform::AssetLibrary>> libraries;
        const auto dir = assetDir();
        auto& assets = libraries[dir];
        if (!assets) assets = std::make_shared<const platform::AssetLibrary>(dir, fonts);
        platform::HeadlessPlatform::Options o;
        o.assetDir = dir;
        o.dataDir = testAssetDir() / "data";
        hp = std::make_unique<platform::HeadlessPlatform>(o, assets, fonts);
        hp->log().setEcho(false);
        hostStore = std::make_unique<engine::standaloneHost>();
        host = hostStore.get();
        host->profile.set("score", platform::StoreValue::number(static_cast<double>(startCredits())));
        host->profile.set("levelNumber", platform::StoreValue::number(1));
        host->profile.set("diamond", platform::StoreValue::number(0));
        visit();
    }
    void TearDown() override
    {
        hp->runtime().stage().removeAllChildren();
        machine.reset();
        hp.reset();
        hostStore.reset();
    }
    // A new visit: a new instance of the machine on the screen, on the host so
    // far (its balance, spins and profile outlive every visit).
    void visit()
    {
        auto owned = std::make_unique<borrowedHost>(*host);
        if constexpr (std::is_constructible_v<M, platform::Runtime&, std::unique_ptr<engine::machineHost>>) {
            machine = engine::reelMachine::make<M>(hp->runtime(), std::move(owned));
        } else {
            machine = engine::reelMachine::make<M>(hp->runtime(), std::move(owned), definition());
        }
        // The visit's level-boost offer counts as made: tests of the offer clear this.
        machine->firstLevelBoost = levelBoostOffered();
        hp->runtime().stage().addChild(machine);
    }
    // The machine leaves the screen, as the back key makes it; what still runs goes on off screen.
    void leave() { hp->runtime().stage().removeChild(machine.get()); }

    virtual int64_t startCredits() const { return 15000; }
    virtual bool levelBoostOffered() const { return true; }
    // The definition of a machine without a class of its own (M = reelMachine).
    virtual engine::machineDefinition definition() const { return engine::game1::definition(); }
    // The asset library: the test screen "game1" of plain boxes, or the game's own (QUENMARA_ASSET_DIR).
    virtual std::filesystem::path assetDir() const { return testAssetDir(); }
    // Whether a reel that lands on this stop position rests there (a nudge moves it on).
    virtual bool restsWhereItLands(double /*position*/) const { return true; }
    // Whether a line is fit for a spin on the way to the one a test wants: by
    // default one that starts no suspense spin.
    virtual bool quietOnTheWay(const std::array<double, 3>& line) const { return !triggers(line[0], line[1]); }

    // The running machine's definition (a machine class may hide the name with its own static).
    const engine::machineDefinition& def() const { return static_cast<const engine::reelMachine&>(*machine).definition(); }
    int cells() const { return def().geometry.maxSegments; }

    platform::Runtime& rt() { return hp->runtime(); }
    void frames(int n) { hp->frames(n); }
    platform::DisplayObject* child(const std::string& path) { return machine->findChild(path); }
    platform::Clip* clip(const std::string& path) { return machine->template find<platform::Clip>(path); }
    std::string text(const std::string& path) { return machine->template find<platform::TextField>(path)->text(); }
    int64_t profileScore() { return std::llround(host->profile.get("score").asNumber()); }
    bool spinTappable() { return child("spin_btn")->mouseEnabled(); }
    double stripY(int k) { return child("strip" + std::to_string(k))->y(); }

    // A tap at the object's centre through the real hit test, then one frame.
    void tap(const std::string& path)
    {
        rt().postTap(child(path)->stageBounds().centre());
        frames(1);
    }

    // Where strip k rests, as a stop position 0 .. M - 0.5 (after its settle):
    // a strip resting on p lies at anchor - p * cell height.
    double restingPosition(int k)
    {
        const auto& g = def().geometry;
        double p = std::fmod((g.anchor - stripY(k)) / g.cellHeight, static_cast<double>(g.maxSegments));
        if (p < 0) p += g.maxSegments;
        p = std::round(p * 2.0) / 2.0;
        return p >= g.maxSegments ? p - g.maxSegments : p;
    }
    // Whether the landing rule sees a whole stop on reel k (a value not yet set is not whole).
    bool wholeBefore(int k) { return engine::isWhole(machine->reelValue(k)); }

    // Queues the draws of one spin that lands the reels on these stop positions
    // without forcing, then `extra` (suspense draws). Fails the test when one
    // spin cannot get there.
    void queueSpin(std::array<double, 3> to, std::vector<double> extra = {}, double spinSoundDraw = 0.1)
    {
        SpinPlan plan;
        plan.to = to;
        plan.extra = std::move(extra);
        plan.spinSoundDraw = spinSoundDraw;
        queuePlan(plan);
    }

    // Queues the draws of one spin by the definition's rules, in the order the
    // engine draws them: the spin sound (random of two only), the landing of
    // each travelling reel, the forced-stop rolls at the reels' stops, then `extra`.
    void queuePlan(const SpinPlan& plan)
    {
        const auto& d = def();
        auto& random = hp->random();
        if (d.spinSoundRule == engine::SpinSoundRule::RandomOfTwo) random.push(plan.spinSoundDraw);
        const auto& f = d.forcedStops;
        auto listed = [&](int k) { return f && std::find(f->reels.begin(), f->reels.end(), k) != f->reels.end(); };
        auto forcedReel = [&](int k) {
            if (!listed(k)) return false;
            return f->roll == engine::ForcedStops::Roll::PerSpin ? plan.forced : plan.forcedReels[k - 1];
        };
        for (int k = 1; k <= 3; ++k) {
            if (k == 3 && plan.reelThreeHeld) continue;
            double from = restingPosition(k);
            bool fromWhole = wholeBefore(k);
            std::optional<ReelMove> m;
            if (forcedReel(k)) {
                m = ReelMove{0, fromWhole}; // lands anywhere: the forced stop places it
            } else {
                m = moveFor(k, from, plan.to[k - 1], cells(), fromWhole);
            }
            ASSERT_TRUE(m) << "reel " << k << " cannot go from " << from << " to " << plan.to[k - 1] << " in one spin";
            if (fromWhole) random.push(m->wholeCell ? 0.1 : 0.9);
            random.push(m->extraCells == 5 ? 0.95 : m->extraCells / 5.0);
        }
        for (int k = 1; k <= 3 && f && !f->stopList.empty(); ++k) {
            if (k == 3 && plan.reelThreeHeld) continue;
            const bool perSpin = f->roll == engine::ForcedStops::Roll::PerSpin;
            if (perSpin && k == 1) random.push(plan.forced ? (f->forceBelow - 0.5) / 10.0 : 0.99);
            if (!listed(k)) continue;
            if (!perSpin) random.push(forcedReel(k) ? 0.99 : 0.0);
            if (!forcedReel(k)) continue;
            double to = plan.to[k - 1];
            bool half = false;
            auto at = std::find(f->stopList.begin(), f->stopList.end(), to);
            if (at == f->stopList.end() && perSpin) {
                at = std::find(f->stopList.begin(), f->stopList.end(), to + 0.5 == cells() ? 0.0 : to + 0.5);
                half = true;
            }
            ASSERT_TRUE(at != f->stopList.end()) << "reel " << k << " cannot be forced onto " << to;
            if (perSpin) random.push(half ? 0.0 : 0.99);
            random.push((static_cast<double>(at - f->stopList.begin()) + 0.5) / static_cast<double>(f->stopList.size()));
        }
        for (double x : plan.extra) random.push(x);
    }

    // Every way for reel k to go from `from` to `to` in exactly `spins` spins,
    // as the resting places after each spin (the last one is `to`), over
    // landings where the reel rests.
    void waysFor(int reel, double from, double to, int spins, std::vector<double>& path,
                 std::vector<std::vector<double>>& out, std::optional<bool> fromWhole = std::nullopt)
    {
        if (spins == 1) {
            if (moveFor(reel, from, to, cells(), fromWhole)) {
                path.push_back(to);
                out.push_back(path);
                path.pop_back();
            }
            return;
        }
        for (double m = 0.0; m < cells(); m += 0.5) {
            if (!moveFor(reel, from, m, cells(), fromWhole) || !restsWhereItLands(m)) continue;
            path.push_back(m);
            waysFor(reel, m, to, spins - 1, path, out);
            path.pop_back();
        }
    }

    // Whether stop positions a and b of reels 1 and 2 start a suspense spin.
    bool triggers(double a, double b) const
    {
        const auto& d = def();
        return d.suspense.trigger && d.suspense.trigger(d.stripMaps[0].apply(a), d.stripMaps[1].apply(b));
    }

    // Plays the unforced spins on the way to these positions, so that one more
    // spin gets there: as few as the landing rule allows, each finished and
    // quiet (`quietOnTheWay`).
    void prepareFor(std::array<double, 3> to)
    {
        // Before the first stop the landing rule sees no whole stop: one spin on the way.
        if (!wholeBefore(1) && std::isnan(machine->reelValue(1))) {
            SpinPlan first;
            for (int k = 1; k <= 3; ++k) first.to[k - 1] = firstLanding(k);
            for (int j = 1; j <= 5 && !quietOnTheWay(first.to); ++j) first.to[0] = firstLanding(1, j);
            queuePlan(first);
            tap("spin_btn");
            finishSpin();
        }
        for (int spins = 1; spins <= 4; ++spins) {
            std::array<std::vector<std::vector<double>>, 3> ways;
            for (int k = 1; k <= 3; ++k) {
                std::vector<double> path;
                waysFor(k, restingPosition(k), to[k - 1], spins, path, ways[k - 1], wholeBefore(k));
            }
            if (ways[0].empty() || ways[1].empty() || ways[2].empty()) continue;
            for (const auto& w1 : ways[0]) {
                for (const auto& w2 : ways[1]) {
                    for (const auto& w3 : ways[2]) {
                        bool quiet = true;
                        for (int i = 0; i + 1 < spins; ++i) quiet = quiet && quietOnTheWay({w1[i], w2[i], w3[i]});
                        if (!quiet) continue;
                        for (int i = 0; i + 1 < spins; ++i) {
                            queueSpin({w1[i], w2[i], w3[i]});
                            tap("spin_btn");
                            finishSpin();
                        }
                        return;
                    }
                }
            }
        }
        FAIL() << "no way to the line " << to[0] << "-" << to[1] << "-" << to[2];
    }

    // Where reel k lands on the visit's first spin with j extra cells (half a cell more).
    double firstLanding(int k, int j = 0)
    {
        double p = std::fmod(restingPosition(k) - (3 + 3 * k + j + 0.5), static_cast<double>(cells()));
        return p < 0 ? p + cells() : p;
    }

    // The line the next spin lands on with these extra cells per reel (the
    // whole cell where the landing rule allows it).
    std::array<double, 3> nextLine(std::array<int, 3> extra = {0, 0, 0})
    {
        std::array<double, 3> line{};
        for (int k = 1; k <= 3; ++k) {
            double moved = 3 + 3 * k + extra[static_cast<size_t>(k - 1)] + (wholeBefore(k) ? 1.0 : 0.5);
            double p = std::fmod(restingPosition(k) - moved, static_cast<double>(cells()));
            line[static_cast<size_t>(k - 1)] = p < 0 ? p + cells() : p;
        }
        return line;
    }
    // A line the next spin can land on without a suspense spin.
    std::array<double, 3> quietNextLine()
    {
        for (int j = 0; j <= 5; ++j) {
            for (int i = 0; i <= 5; ++i) {
                auto line = nextLine({i, j, 0});
                if (quietOnTheWay(line)) return line;
            }
        }
        ADD_FAILURE() << "every next line starts a suspense spin";
        return nextLine();
    }

    // Spins to these positions now (after the spins on the way), with `extra`
    // draws for a suspense spin. Returns right after the tap.
    void spinTo(std::array<double, 3> to, std::vector<double> extra = {})
    {
        prepareFor(to);
        queueSpin(to, std::move(extra));
        tap("spin_btn");
    }

    // Spins with this plan now (after the unforced spins on the way to its
    // positions). Returns right after the tap.
    void spinWith(const SpinPlan& plan)
    {
        prepareFor(plan.to);
        queuePlan(plan);
        tap("spin_btn");
    }

    // Steps until the machine is idle again, finishing a count-up by Spin.
    void finishSpin()
    {
        for (int i = 0; i < 2000 && machine->phase() != engine::reelMachine::Phase::Idle; ++i) {
            if (machine->phase() == engine::reelMachine::Phase::CountingUp) {
                machine->stopCount();
            }
            frames(1);
        }
        frames(1);
    }
    // Steps until the spin is evaluated (the machine is no longer spinning).
    void untilEvaluated()
    {
        for (int i = 0; i < 3000 && machine->phase() == engine::reelMachine::Phase::Spinning; ++i) frames(1);
    }

    // The symbol the first reel's strip map shows at a stop position (a half-stop: the position).
    double symbolAt(double position) const { return def().stripMaps[0].apply(position); }

    // The sounds played so far, by name.
    int plays(const std::string& name) { return hp->audio().playCount(name); }

    std::unique_ptr<platform::HeadlessPlatform> hp;
    std::unique_ptr<engine::standaloneHost> hostStore;
    engine::standaloneHost* host = nullptr;
    std::shared_ptr<M> machine;

    // Frames from the tap on Spin to the evaluation, the tap's own frame
    // included. The evaluation's frame already makes the count-up's first step.
    static constexpr int kFramesToEvaluation = 105;        // 1.75 s
    static constexpr int kFramesToSuspenseEvaluation = 315; // 5.25 s
};

using EngineTest = MachineTest<engine::game1>;

} // namespace enginetest
