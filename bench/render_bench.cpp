// Render and instance-creation timings for a typical screen: a full-screen
// background, ~100 small pieces of art and ~20 texts at 480 × 800, scale 1.
// The descriptors are written into a temporary directory first.

#include "platform/assets.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/renderer.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

using namespace platform;
using nlohmann::json;

namespace {

// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns. The parent folder must already exist, as ofstream creates none.
void writeJson(const std::filesystem::path& p, const json& j)
{
    std::ofstream(p) << j.dump(1);
}

// A lobby-like screen: background, a grid of 100 icon buttons (art + a
// caption text on 20 of them), and a header.
std::filesystem::path writeAssets()
{
    // The process id keeps benchmark processes running at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("render-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "clips");
    std::filesystem::create_directories(dir / "screens");
    writeJson(dir / "clips/background.json",
              {{"name", "background"},
               {"layers",
                {{{"art",
                   {{{"type", "rect"}, {"w", 480}, {"h", 800},
                     {"fill", {{"linear", {0, 0, 0, 800}}, {"stops", {{0, "#102040"}, {1, "#401020"}}}}}},
                    {{"type", "star"}, {"cx", 240}, {"cy", 400}, {"points", 12}, {"outer", 300}, {"inner", 120},
                     {"fill", "#ffffff10"}}}}}}}});
    // The gradient takes its first stop from the color parameter, which the screen below sets for
    // each icon.
    writeJson(dir / "clips/icon.json",
              {{"name", "icon"},
               {"params", {{"color", "#ff8000"}}},
               {"bounds", {0, 0, 40, 40}},
               {"layers",
                {{{"art",
                   {{{"type", "rect"}, {"w", 40}, {"h", 40}, {"r", 8},
                     {"fill", {{"linear", {0, 0, 0, 40}}, {"stops", {{0, "${color}"}, {1, "#202020"}}}}},
                     {"stroke", "#ffffff"}, {"strokeWidth", 2}},
                    {{"type", "star"}, {"cx", 20}, {"cy", 20}, {"points", 5}, {"outer", 14}, {"inner", 6},
                     {"fill", "#ffff00"}}}}}}}});
    json layers = json::array();
    layers.push_back({{"clip", "background"}});
    const char* colours[] = {"#ff8000", "#00c0ff", "#40ff40", "#ff40a0"};
    // Ten icons to a row, with i / 10 relying on integer division. Icon 37 is in column 7, row 3:
    // x = 12 + 7 * 46.5 = 337.5, y = 120 + 3 * 60.25 = 300.75, with colour 37 % 4 = 1, "#00c0ff".
    // The last column ends at 430.5 + 40 = 470.5, inside the 480 width.
    for (int i = 0; i < 100; ++i) {
        json icon = {{"name", "icon" + std::to_string(i)},
                     {"clip", "icon"},
                     {"x", 12 + (i % 10) * 46.5},
                     {"y", 120 + (i / 10) * 60.25},
                     {"params", {{"color", colours[i % 4]}}}};
        layers.push_back(icon);
    }
    // The captions are layers of their own, starting below the icon grid, four to a row. Caption 7
    // is in column 3, row 1: x = 10 + 3 * 115 = 355, y = 740 + 10 = 750, and its odd number
    // selects sans-bold.
    for (int i = 0; i < 20; ++i) {
        layers.push_back({{"name", "caption" + std::to_string(i)},
                          {"x", 10 + (i % 4) * 115},
                          {"y", 740 + (i / 4) * 10},
                          {"text",
                           {{"w", 110}, {"h", 24}, {"font", i % 2 ? "sans-bold" : "condensed-bold"}, {"size", 16},
                            {"color", "#ffffff"}, {"align", "center"}, {"text", "LEVEL " + std::to_string(i)}}}});
    }
    writeJson(dir / "screens/screen.json", {{"name", "screen"}, {"layers", layers}});
    return dir;
}

// Members are initialised in the order declared, and lib needs both the written files and the
// fonts, so dir and fonts must stay above it.
struct Fixture {
    std::filesystem::path dir = writeAssets();
    std::shared_ptr<FontEngine> fonts = std::make_shared<FontEngine>();
    AssetLibrary lib{dir, fonts};
    ~Fixture() { std::filesystem::remove_all(dir); }
};

// Built on the first call and shared by the benchmarks, which call it before their timed loops, so
// writing the files is not measured. Its destructor removes the folder at program exit.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_RenderScreen(benchmark::State& state)
{
    auto& f = fixture();
    Stage stage(480, 800);
    stage.addChild(f.lib.create("screen"));
    Renderer renderer(f.fonts);
    Canvas canvas(480, 800);
    renderer.render(stage, canvas.surface(), 1.0, 1.0); // fills the caches
    for (auto _ : state) {
        renderer.render(stage, canvas.surface(), 1.0, 1.0);
        // Makes the compiler treat memory as read here, so the pixel writes can't be optimised
        // away.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderScreen)->Unit(benchmark::kMillisecond);

// The same screen with a tinted, half-faded group of icons (the group path).
void BM_RenderScreenTinted(benchmark::State& state)
{
    auto& f = fixture();
    Stage stage(480, 800);
    auto screen = f.lib.create("screen");
    stage.addChild(screen);
    // The result of findChild is used unchecked, so these names must match the ones given in
    // writeAssets. icon0 to icon9 are the top row, and icon10 starts the second.
    for (int i = 0; i < 10; ++i) screen->findChild("icon" + std::to_string(i))->setTint(0x000000, 0.5);
    screen->findChild("icon10")->setAlpha(0.5);
    Renderer renderer(f.fonts);
    Canvas canvas(480, 800);
    renderer.render(stage, canvas.surface(), 1.0, 1.0);
    for (auto _ : state) {
        renderer.render(stage, canvas.surface(), 1.0, 1.0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderScreenTinted)->Unit(benchmark::kMillisecond);

void BM_CreateScreen(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        // The instance is released at the end of each iteration, so its destruction is timed along
        // with its creation.
        auto screen = f.lib.create("screen");
        benchmark::DoNotOptimize(screen.get());
    }
}
BENCHMARK(BM_CreateScreen)->Unit(benchmark::kMicrosecond);

void BM_LoadLibrary(benchmark::State& state)
{
    auto& f = fixture();
    for (auto _ : state) {
        // Shares the fixture's font engine, so loading fonts stays out of the figure. The loading
        // mode is the constructor's default, not the OnFirstUse that the game passes.
        AssetLibrary lib(f.dir, f.fonts);
        benchmark::DoNotOptimize(&lib);
    }
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

} // namespace
