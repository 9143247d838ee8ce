// Partial redraw: a renderer that draws only what changed must leave exactly the
// pixels of one that draws every frame whole — on small scenes that move, fade,
// tint, reorder and hide things, and on the real lobby and machines mid-spin;
// and both as one that draws what opaque images hide too.
#include "machines/catalogue.hpp"
#include "engine/reelMachine.hpp"
#include "shell/Main.hpp"

#include "platform/assets.hpp"
#include "platform/headless/headless_platform.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<FontEngine> sharedFonts()
{
    static auto engine = std::make_shared<FontEngine>();
    return engine;
}

// The first pixel where two canvases differ, as a message, or "".
std::string firstDifference(const Canvas& a, const char* aName, const Canvas& b, const char* bName)
{
    for (int y = 0; y < b.height(); ++y) {
        if (std::memcmp(a.data() + y * a.stride(), b.data() + y * b.stride(), size_t(b.width()) * 4) == 0) continue;
        for (int x = 0; x < b.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                char buf[160];
                std::snprintf(buf, sizeof buf, "pixel %d,%d: %s %08x, %s %08x", x, y, aName, a.pixel(x, y), bName,
                              b.pixel(x, y));
                return buf;
            }
        }
    }
    return "";
}

// Renderers over one stage: one draws what changed into a canvas it keeps,
// another draws everything anew, and a third draws everything, what opaque
// images hide too; `renderAndCompare` compares their pixels.
struct TwinRenderers {
    explicit TwinRenderers(std::shared_ptr<FontEngine> fonts, int w, int h)
        : partial(fonts), whole(fonts), bare(fonts), partialCanvas(w, h), wholeCanvas(w, h), bareCanvas(w, h)
    {
        whole.setPartialRedraw(false);
        bare.setPartialRedraw(false);
        bare.setOcclusion(false);
    }
    // Images drawn through a transform sampled by the renderers' own code
    // where the processor runs it (the default), or all by pixman.
    void setOwnSampling(bool own)
    {
        for (Renderer* r : {&partial, &whole, &bare}) r->setOwnSampling(own);
    }
    // Renders them (the bare one when `withBare`); returns the first
    // differing pixel as a message, or "".
    std::string renderAndCompare(const Stage& stage, double scale = 1.0, bool withBare = true)
    {
        partial.render(stage, partialCanvas.surface(), scale, scale);
        whole.render(stage, wholeCanvas.surface(), scale, scale);
        std::string diff = firstDifference(partialCanvas, "partial", wholeCanvas, "whole");
        if (!diff.empty() || !withBare) return diff;
        bare.render(stage, bareCanvas.surface(), scale, scale);
        return firstDifference(wholeCanvas, "whole", bareCanvas, "drawing what is hidden");
    }
    Renderer partial, whole, bare;
    Canvas partialCanvas, wholeCanvas, bareCanvas;
};

class PartialRedrawScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "partial_redraw_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "clips");
        write("back", R"({"name":"back","layers":[{"art":[{"type":"rect","w":200,"h":200,"fill":"#204060"}]}]})");
        write("square", R"({"name":"square","layers":[{"art":[{"type":"rect","w":30,"h":30,"r":4,"fill":"#ff8000"}]}]})");
        write("ring", R"({"name":"ring","layers":[{"art":[{"type":"ellipse","cx":0,"cy":0,"r":18,"fill":"#40ff4080","stroke":"#ffffff","strokeWidth":3}]}]})");
        write("strip", R"({"name":"strip","layers":[{"art":[
            {"type":"rect","y":0,"w":40,"h":40,"fill":"#ff0000"},{"type":"rect","y":40,"w":40,"h":40,"fill":"#00ff00"},
            {"type":"rect","y":80,"w":40,"h":40,"fill":"#0000ff"},{"type":"rect","y":120,"w":40,"h":40,"fill":"#ffffff"}]}]})");
        write("dot", R"({"name":"dot","layers":[{"art":[{"type":"ellipse","cx":0,"cy":0,"r":9,"fill":"#ffff00"}]}]})");
        write("cover", R"({"name":"cover","layers":[{"art":[{"type":"rect","x":-20,"y":-20,"w":240,"h":240,"fill":"#302010"},{"type":"ellipse","cx":100,"cy":100,"r":150,"fill":"#ffffff40"}]}]})");
        write("label", R"({"name":"label","layers":[{"name":"t","text":{"w":80,"h":24,"size":16,"align":"center","text":"0"}}]})");
        write("splash", R"({"name":"splash","layers":[{"art":[{"type":"rect","w":200,"h":200,"fill":"#302010"}]}]})");
        lib_ = std::make_unique<AssetLibrary>(dir_, sharedFonts());
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& json) { std::ofstream(dir_ / "clips" / (name + ".json")) << json; }

    fs::path dir_;
    std::unique_ptr<AssetLibrary> lib_;
};

// Run plain, and with runs of siblings drawn as cached layers (the order
// changes below split and join those runs); images drawn through a transform
// sampled by the renderer's own code where the processor runs it, and by pixman.
struct Drawing {
    bool layered, ownSampling;
};
void PrintTo(const Drawing& d, std::ostream* os)
{
    *os << (d.layered ? "cached layers" : "plain") << ", " << (d.ownSampling ? "own sampling" : "pixman");
}
class PartialRedrawLayers : public PartialRedrawScene, public ::testing::WithParamInterface<Drawing> {};

TEST_P(PartialRedrawLayers, EveryKindOfChangeLeavesTheSamePixels)
{
    const bool layered = GetParam().layered;
    Stage stage(200, 200);
    auto back = lib_->create("back");
    stage.addChild(back);
    auto a = lib_->create("square"), b = lib_->create("square"), ring = lib_->create("ring");
    auto group = std::make_shared<Clip>();
    auto label = lib_->create("label");
    auto strip = lib_->create("strip");
    strip->setX(120);
    auto window = std::make_shared<ReelWindow>(strip, Rect{120, 20, 40, 70.5}, 160.0, 0xFF101010);
    strip->setDrawnElsewhere(true);
    stage.addChild(strip);
    stage.addChild(window);
    group->addChild(a);
    group->addChild(b);
    stage.addChild(group);
    stage.addChild(ring);
    stage.addChild(label);
    auto* text = label->find<TextField>("t");
    if (layered) {
        for (Clip* o : {back.get(), group.get(), ring.get(), label.get(), a.get()}) {
            o->setCachedLayer(true);
        }
    }
    TwinRenderers twins(sharedFonts(), 200, 200);
    twins.setOwnSampling(GetParam().ownSampling);

    for (int frame = 0; frame < 160; ++frame) {
        double t = frame;
        a->setPosition(10 + std::fmod(t * 1.7, 120.0), 40 + (frame % 7));
        b->setPosition(60, 20 + std::fmod(t * 0.9, 100.0));
        b->setRotation(frame * 11.0);
        ring->setPosition(100 + 30 * std::sin(t / 9), 100 + 30 * std::cos(t / 7));
        ring->setScale(0.5 + (frame % 10) / 10.0);
        if (frame % 13 == 0) group->setAlpha(frame % 2 ? 0.6 : 1.0);
        if (frame % 17 == 0) group->setTint(0x0000ff, (frame % 3) / 2.0);
        if (frame % 19 == 0) stage.addChild(frame % 2 ? ring : group); // order changes
        if (frame % 23 == 0) ring->setVisible(!ring->visible());
        if (frame % 29 == 0) back->setAlpha(frame % 2 ? 0.8 : 1.0);
        strip->setY(20 - std::fmod(t * 6.25, 160.0));
        text->setText(std::to_string(frame * 37));
        std::string diff = twins.renderAndCompare(stage);
        ASSERT_EQ(diff, "") << "frame " << frame;
    }
    // A still frame draws nothing.
    twins.renderAndCompare(stage);
    EXPECT_TRUE(twins.partial.lastDrawn().empty());
    EXPECT_FALSE(twins.partial.render(stage, twins.partialCanvas.surface(), 1.0, 1.0));
    if (!layered) return;
    EXPECT_GT(twins.partial.cachedLayers(), 0u);
    // A layer whose objects are gone is let go with them.
    stage.removeAllChildren();
    twins.renderAndCompare(stage);
    EXPECT_EQ(twins.partial.cachedLayers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drawing, PartialRedrawLayers,
                         ::testing::Values(Drawing{false, true}, Drawing{false, false}, Drawing{true, true},
                                           Drawing{true, false}),
                         [](const auto& info) {
                             return std::string(info.param.layered ? "CachedLayers" : "Plain") +
                                    (info.param.ownSampling ? "OwnSampling" : "Pixman");
                         });

// A cover over the whole screen (a splash): what lies under it is left out of
// the frames it covers and rasterised a little at a time, and the frames come
// out as if it were drawn.
TEST_F(PartialRedrawScene, UnderACoverNothingIsDrawnAndItsArtIsReadyWhenItLifts)
{
    Stage stage(200, 200);
    stage.addChild(lib_->create("back"));
    std::vector<std::shared_ptr<Clip>> squares;
    for (int i = 0; i < 12; ++i) {
        squares.push_back(lib_->create(i % 2 ? "square" : "ring"));
        squares.back()->setScale(1.0 + i * 0.37); // twelve rasters of their own
        stage.addChild(squares.back());
    }
    // Art shown nowhere yet (shrunk to nothing, as a pop-up before it opens) is
    // made ready under the cover too: when it shows, nothing is rasterised.
    auto shrunk = lib_->create("dot");
    shrunk->setScale(0.0);
    stage.addChild(shrunk);
    auto cover = lib_->create("cover");
    auto label = lib_->create("label");
    stage.addChild(cover);
    stage.addChild(label);
    TwinRenderers twins(sharedFonts(), 200, 200);
    for (int frame = 0; frame < 60; ++frame) {
        for (size_t i = 0; i < squares.size(); ++i) squares[i]->setPosition(std::fmod(frame * (1.0 + i), 150.0), 10.0 * i);
        label->find<TextField>("t")->setText(std::to_string(frame));
        if (frame == 40) stage.removeChild(cover.get());
        if (frame == 50) shrunk->setScale(1.0);
        const unsigned long rasterised = twins.partial.rasterisations();
        std::string diff = twins.renderAndCompare(stage);
        ASSERT_EQ(diff, "") << "frame " << frame;
        if (frame >= 40) {
            EXPECT_EQ(twins.partial.rasterisations(), rasterised) << "frame " << frame;
        }
        // The first frame rasterises what shows only: the cover and what is on it.
        if (frame == 0) {
            EXPECT_LE(twins.partial.cachedArt(), 2u);
        }
        if (frame == 39) {
            EXPECT_EQ(twins.partial.cachedArt(), twins.bare.cachedArt() + 1); // and the dot's
        }
    }
}

// A target taller than the stage (the desktop's banner strip under it): a
// cover over the stage hides all that is drawn before it, in the strip too,
// which shows it again when the cover lifts; what comes after the cover (the
// banner) shows over it.
TEST_F(PartialRedrawScene, ACoverOverTheStageHidesWhatLiesBelowItInTheStripToo)
{
    Stage stage(200, 200);
    auto under = lib_->create("square"); // reaches past the stage's bottom edge
    under->setPosition(40, 196);
    stage.addChild(under);
    auto cover = lib_->create("splash");
    stage.addChild(cover);
    auto banner = lib_->create("dot");
    banner->setPosition(150, 215);
    stage.addChild(banner);
    TwinRenderers twins(sharedFonts(), 200, 230);
    auto at = [&](int x, int y) { return twins.partialCanvas.pixel(x, y); };
    for (int frame = 0; frame < 8; ++frame) {
        if (frame == 5) stage.removeChild(cover.get());
        under->setX(40 + frame);
        std::string diff = twins.renderAndCompare(stage);
        ASSERT_EQ(diff, "") << "frame " << frame;
        if (frame == 0) {
            EXPECT_LE(twins.partial.cachedArt(), 2u); // the cover and the banner's dot
        }
        const bool covered = frame < 5;
        EXPECT_EQ(at(55 + frame, 223), covered ? 0xff000000u : 0xffff8000u) << "frame " << frame;
        EXPECT_EQ(at(150, 215), 0xffffff00u) << "frame " << frame;
    }
}

// What a screen adds only when it shows it (a pop-up, a win's overlay) is
// built off the stage under a cover, once, and is ready when it shows; a maker
// that fails leaves the others to be built, and without a cover none is. The
// next screen's (another visit's) is built for it in turn.
TEST_F(PartialRedrawScene, WhatAScreenAddsLaterIsReadyWhenItShows)
{
    Stage stage(200, 200);
    TwinRenderers twins(sharedFonts(), 200, 200);
    auto cover = lib_->create("cover");
    for (const char* later : {"ring", "dot"}) {
        SCOPED_TRACE(later);
        auto screen = std::make_shared<Container>();
        screen->addChild(lib_->create("back"));
        int built = 0;
        screen->showLater([&]() -> DisplayObject::Ptr {
            ++built;
            throw std::runtime_error("clips/broken.json: invalid JSON");
        });
        screen->showLater([&, later] {
            ++built;
            return lib_->create(later);
        });
        stage.addChild(screen);
        for (int frame = 0; frame < 30; ++frame) {
            if (frame == 5) stage.addChild(cover);
            if (frame == 20) stage.removeChild(cover.get());
            if (frame == 25) screen->addChild(lib_->create(later));
            const unsigned long rasterised = twins.partial.rasterisations();
            ASSERT_EQ(twins.renderAndCompare(stage), "") << "frame " << frame;
            if (frame < 6) {
                EXPECT_EQ(built, 0) << "frame " << frame;
            }
            if (frame >= 20) {
                EXPECT_EQ(twins.partial.rasterisations(), rasterised) << "frame " << frame;
            }
        }
        // Each maker once by each renderer that warms (the partial and the whole one).
        EXPECT_EQ(built, 4);
        stage.removeChild(screen.get());
    }
}

// What a screen adds later is made ready only in room the art budget spares:
// with none, nothing the stage holds goes for it and it is made when it shows.
TEST_F(PartialRedrawScene, WhatAScreenAddsLaterTakesOnlyRoomTheBudgetSpares)
{
    for (bool room : {true, false}) {
        SCOPED_TRACE(room ? "room to spare" : "no room");
        Stage stage(200, 200);
        auto screen = std::make_shared<Container>();
        screen->addChild(lib_->create("back"));
        screen->showLater([&] { return lib_->create("ring"); });
        stage.addChild(screen);
        stage.addChild(lib_->create("cover"));
        Renderer r(sharedFonts());
        Canvas canvas(200, 200);
        r.render(stage, canvas.surface(), 1.0, 1.0);
        if (!room) r.setArtBudget(r.cachedArtBytes());
        for (int frame = 0; frame < 10; ++frame) r.render(stage, canvas.surface(), 1.0, 1.0);
        const unsigned long before = r.rasterisations();
        EXPECT_EQ(r.cachedArt(), room ? 3u : 2u); // the back and the cover stay
        screen->addChildAt(lib_->create("ring"), 1);
        r.render(stage, canvas.surface(), 1.0, 1.0);
        EXPECT_EQ(r.rasterisations(), before + (room ? 0 : 1));
    }
}

TEST_F(PartialRedrawScene, InvalidateAndANewScaleDrawEverything)
{
    Stage stage(200, 200);
    auto s = lib_->create("square");
    stage.addChild(s);
    Renderer r(sharedFonts());
    Canvas canvas(400, 400);
    EXPECT_TRUE(r.render(stage, canvas.surface(), 2.0, 2.0));
    EXPECT_FALSE(r.render(stage, canvas.surface(), 2.0, 2.0));
    r.invalidate();
    EXPECT_TRUE(r.render(stage, canvas.surface(), 2.0, 2.0));
    ASSERT_EQ(r.lastDrawn().size(), 1u);
    EXPECT_EQ(r.lastDrawn()[0], (PixelBox{0, 0, 400, 400}));
    s->setX(5);
    EXPECT_TRUE(r.render(stage, canvas.surface(), 2.0, 2.0));
    ASSERT_FALSE(r.lastDrawn().empty());
    EXPECT_LT(r.lastDrawn()[0].area(), 400L * 400L / 4);
}

// The real game headless at level 125 (every machine unlocked) on the stage,
// in a data folder of its own that goes with it; `onFirstUse`: its assets
// read as the game starts, each on its first use.
struct RealGame {
    struct Folder {
        explicit Folder(fs::path p) : path(std::move(p)) { fs::remove_all(path); }
        ~Folder() { fs::remove_all(path); }
        fs::path path;
    };
    static HeadlessPlatform::Options options(const fs::path& dir, bool onFirstUse)
    {
        HeadlessPlatform::Options o;
        o.assetDir = QUENMARA_ASSET_DIR;
        o.assetsOnFirstUse = onFirstUse;
        o.dataDir = dir;
        return o;
    }
    explicit RealGame(const std::string& tag, bool onFirstUse = false)
        : folder(fs::temp_directory_path() / (tag + "-" + std::to_string(::getpid()))),
          hp(options(folder.path, onFirstUse))
    {
        hp.log().setEcho(false);
        game = std::make_shared<shell::Main>(hp.runtime(), shell::GameSettings{});
        machines::registerMachines(*game);
        game->playerProfile.set("levelNumber", StoreValue::number(125));
        hp.runtime().stage().addChild(game);
    }
    ~RealGame() { hp.runtime().stage().removeChild(game.get()); }
    Folder folder;
    HeadlessPlatform hp;
    std::shared_ptr<shell::Main> game;
};

// The real game: the lobby for a while, then every machine through a spin; in
// the headless screen (sampled by our own code and by pixman), and in the
// desktop's canvas, with the banner strip under the stage, from each
// machine's entry under its splash cover.
struct Screen {
    int height;
    bool entries, ownSampling;
};
void PrintTo(const Screen& s, std::ostream* os)
{
    *os << "480 x " << s.height << (s.entries ? ", entries watched" : "") << ", "
        << (s.ownSampling ? "own sampling" : "pixman");
}
class PartialRedrawGame : public ::testing::TestWithParam<Screen> {};

TEST_P(PartialRedrawGame, LobbyAndMachinesMatchWholeFrames)
{
    RealGame g("partial-redraw-game");
    auto& hp = g.hp;
    auto& game = g.game;
    TwinRenderers twins(hp.fonts(), 480, GetParam().height);
    twins.setOwnSampling(GetParam().ownSampling);
    auto run = [&](int frames, const std::string& where) {
        for (int i = 0; i < frames; ++i) {
            hp.frames(1);
            // (Against a frame that draws what is hidden too, every fourth frame.)
            std::string diff = twins.renderAndCompare(hp.runtime().stage(), 1.0, i % 4 == 0);
            ASSERT_EQ(diff, "") << where << ", frame " << i;
        }
    };
    run(5 * Runtime::kFramesPerSecond, "lobby");
    for (const auto& name : machines::machineNames()) {
        if (!hp.assets()->has(name)) continue;
        game->openMachine(name);
        if (GetParam().entries) {
            run(4 * Runtime::kFramesPerSecond, name + " entry");
        } else {
            hp.frames(4 * Runtime::kFramesPerSecond); // past the splash cover
            twins.renderAndCompare(hp.runtime().stage());
        }
        auto* machine = dynamic_cast<engine::reelMachine*>(game->findChild(name));
        ASSERT_NE(machine, nullptr) << name;
        game->balanceMoney = 100000;
        machine->spin();
        run(150, name);
        game->openLobby(machine, false);
        hp.frames(Runtime::kFramesPerSecond);
    }
}

// Under a machine's entry cover all its screen holds is made ready: neither
// the frame the cover lifts nor a spin after a long rest rasterises art.
TEST(PartialRedrawGameArt, NoFrameOfPlayRasterisesArtThatWasReady)
{
    RealGame g("partial-redraw-art");
    auto& hp = g.hp;
    auto& game = g.game;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            hp.frames(1);
            hp.renderFrame();
        }
    };
    frames(5 * Runtime::kFramesPerSecond);
    for (const char* name : {"game1", "game13", "game9", "game15", "game16"}) {
        SCOPED_TRACE(name);
        game->openMachine(name);
        while (game->loadingPageScreen) frames(1);
        const unsigned long ready = hp.renderer().rasterisations();
        frames(6 * Runtime::kFramesPerSecond); // the cover lifts, then a long rest
        auto* machine = dynamic_cast<engine::reelMachine*>(game->findChild(name));
        ASSERT_NE(machine, nullptr);
        game->balanceMoney = 100000;
        machine->spin();
        frames(1);
        EXPECT_EQ(hp.renderer().rasterisations(), ready);
        while (machine->phase() != engine::reelMachine::Phase::Idle) frames(1);
        game->openLobby(machine, false);
        frames(Runtime::kFramesPerSecond);
    }
}

// A machine's first visit in the process, from the lobby: from the cover's
// lifting through spins until a win, its count-up, its presentation and the
// pop-ups after it, no frame rasterises art (the overlay and pop-ups it makes
// only then were made ready under the cover). One-line machines with the
// pulse, the blink, the five lines' display and the wild multiplier's.
class PartialRedrawFirstVisit : public ::testing::TestWithParam<const char*> {};

TEST_P(PartialRedrawFirstVisit, ItsWinAndPopUpsRasteriseNothing)
{
    const std::string name = GetParam();
    RealGame g("partial-redraw-first", true);
    auto& hp = g.hp;
    auto& game = g.game;
    engine::reelMachine* machine = nullptr;
    bool overlay = false, popUp = false;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            hp.frames(1);
            hp.renderFrame();
            if (machine == nullptr) continue;
            overlay = overlay || machine->colorOver;
            popUp = popUp || machine->findChild("level2xPopUp") || machine->findChild("levelUpMsg");
        }
    };
    frames(5 * Runtime::kFramesPerSecond);
    game->openMachine(name);
    while (game->loadingPageScreen) frames(1);
    machine = dynamic_cast<engine::reelMachine*>(game->findChild(name));
    ASSERT_NE(machine, nullptr);
    const unsigned long ready = hp.renderer().rasterisations();
    bool won = false;
    for (int spin = 0; spin < 40 && !won; ++spin) {
        frames(Runtime::kFramesPerSecond / 2);
        game->balanceMoney = 1000000;
        machine->spin();
        while (machine->phase() == engine::reelMachine::Phase::Spinning) frames(1);
        won = machine->phase() == engine::reelMachine::Phase::CountingUp;
        while (machine->phase() != engine::reelMachine::Phase::Idle) frames(1);
    }
    frames(3 * Runtime::kFramesPerSecond);
    EXPECT_TRUE(won);
    EXPECT_TRUE(overlay);
    EXPECT_TRUE(popUp);
    EXPECT_EQ(hp.renderer().rasterisations(), ready);
    // Back in the lobby, nothing it showed was let go for what the machine might add.
    game->openLobby(machine, false);
    machine = nullptr;
    frames(Runtime::kFramesPerSecond);
    EXPECT_EQ(hp.renderer().rasterisations(), ready);
}

INSTANTIATE_TEST_SUITE_P(Machines, PartialRedrawFirstVisit, ::testing::Values("game1", "game9", "game15", "game16"));

INSTANTIATE_TEST_SUITE_P(Canvas, PartialRedrawGame,
                         ::testing::Values(Screen{800, false, true}, Screen{800, false, false}, Screen{845, true, true}),
                         [](const auto& info) {
                             const Screen& s = info.param;
                             return std::string(s.height == 800 ? "Stage" : "StageAndBannerStripWithEntries") +
                                    (s.ownSampling ? "OwnSampling" : "Pixman");
                         });

} // namespace
