// Software renderer: pixels of art, transparency, tints and reel windows drawn
// from small descriptors; text measurement.
#include "platform/assets.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/vector_art.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Small JSON clips go through the asset library, the stage and the renderer into a 100 × 100
// canvas, and the tests read single pixels back. The fixture writes its descriptors to disk first,
// the library opens on first use, and a test then adds clips, renders and probes with rgbAt and
// near. Changes to an object show only after the next render, so each change is followed by one.
// Renderer and library share one font engine. The tests at the end use a font engine alone, for
// measuring and for its raster cache.
struct Rgb {
    int r, g, b, a;
};

// Unpacks a 32-bit pixel with alpha in the top byte, then red, green and blue: 0xFFFF0000 becomes
// 255, 0, 0 with alpha 255.
Rgb rgbAt(const Canvas& c, int x, int y)
{
    uint32_t p = c.pixel(x, y);
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF), int(p >> 24)};
}

::testing::AssertionResult near(const Rgb& got, int r, int g, int b, int tolerance = 3)
{
    // The tolerance is inclusive and applies to each channel on its own, so an expected 128
    // accepts 125 to 131 by default. Alpha is not compared; a test that cares about it reads the
    // field itself.
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), expected (" << r
                                         << ", " << g << ", " << b << ")";
}

// Descriptors in a temporary directory, a 100 × 100 stage and a canvas.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "render_test_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "clips");
        clip("red", R"({"name": "red", "layers": [{"art": [{"type": "rect", "x": 10, "y": 10, "w": 30, "h": 20, "fill": "#ff0000"}]}]})");
        clip("blue", R"({"name": "blue", "layers": [{"art": [{"type": "rect", "x": 0, "y": 0, "w": 20, "h": 20, "fill": "#0000ff"}]}]})");
        clip("dot", R"({"name": "dot", "layers": [{"art": [{"type": "ellipse", "cx": 50, "cy": 50, "r": 20, "fill": "#ff0000"}]}]})");
        clip("pair", R"({"name": "pair", "layers": [
            {"name": "a", "art": [{"type": "rect", "w": 40, "h": 40, "fill": "#ff0000"}]},
            {"name": "b", "x": 20, "art": [{"type": "rect", "w": 40, "h": 40, "fill": "#0000ff"}]}]})");
        // Four 50-unit cells: red, green, blue, white.
        clip("strip", R"({"name": "strip", "layers": [{"art": [
            {"type": "rect", "y": 0, "w": 50, "h": 50, "fill": "#ff0000"},
            {"type": "rect", "y": 50, "w": 50, "h": 50, "fill": "#00ff00"},
            {"type": "rect", "y": 100, "w": 50, "h": 50, "fill": "#0000ff"},
            {"type": "rect", "y": 150, "w": 50, "h": 50, "fill": "#ffffff"}]}]})");
        // A soft bar round its origin, shaded across (a turned one shows every sampling slip).
        clip("bar", R"({"name": "bar", "layers": [{"art": [{"type": "rect", "x": -30, "y": -14, "w": 60, "h": 28, "r": 6,
            "fill": {"linear": [-30, 0, 30, 0], "stops": [[0, "#ff2000"], [0.5, "#ffd040c0"], [1, "#2040ff"]]}}]}]})");
        clip("caption", R"({"name": "caption", "layers": [{"name": "t",
            "text": {"w": 100, "h": 40, "size": 20, "color": "#ffffff", "align": "center", "text": "WIN"}}]})");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream closes at the end of the statement, so the file is complete when this
    // returns. An existing file of that name is replaced.
    void clip(const std::string& name, const std::string& json)
    {
        std::ofstream(dir_ / "clips" / (name + ".json")) << json;
    }
    // Built on first use, so a test can write more clips before the library exists. After
    // lib_.reset() the next call makes a new library over the same directory.
    AssetLibrary& lib()
    {
        if (!lib_) lib_ = std::make_unique<AssetLibrary>(dir_, fonts());
        return *lib_;
    }
    // The stage shares ownership of the clip, and the returned handle lets the test change it
    // between renders. Clips added later are drawn over earlier ones.
    std::shared_ptr<Clip> add(const std::string& name)
    {
        auto c = lib().create(name);
        stage_.addChild(c);
        return c;
    }
    // The canvas stays at 100 × 100 pixels whatever the scale. At scale 2 only the upper left 50 ×
    // 50 units of the stage land on it, so probes multiply their stage coordinates by 2 and stay
    // within that corner.
    void render(double scale = 1.0) { renderer_.render(stage_, canvas_.surface(), scale, scale); }

    // One engine serves the whole test program, created at the first call. Being static, it can be
    // used in the member initialiser of renderer_ below.
    static std::shared_ptr<FontEngine> fonts()
    {
        static auto engine = std::make_shared<FontEngine>();
        return engine;
    }

    fs::path dir_;
    std::unique_ptr<AssetLibrary> lib_;
    Stage stage_{100, 100};
    // Lives as long as one test, so its art cache starts empty for each test but carries over
    // between the renders within it.
    Renderer renderer_{fonts()};
    Canvas canvas_{100, 100};
};

TEST_F(RenderTest, RectColourAtPoints)
{
    add("red");
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 20, 20), 255, 0, 0));
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 10), 255, 0, 0)); // first pixel of the rect
    EXPECT_TRUE(near(rgbAt(canvas_, 9, 20), 0, 0, 0));    // cleared to black
    EXPECT_TRUE(near(rgbAt(canvas_, 40, 20), 0, 0, 0));   // right edge is exclusive
    // A spot with no art is opaque black, not transparent.
    EXPECT_EQ(rgbAt(canvas_, 50, 50).a, 255);
}

// A container's clip rectangle (in its own units) bounds what its children
// draw and where they take taps, at any output scale and position.
TEST_F(RenderTest, AClipRectBoundsDrawingAndHits)
{
    auto red = add("red"); // 10..40 x 10..40
    red->setMouseEnabled(true);
    red->setClipRect(Rect{20, 0, 100, 100});
    // On the stage the rect now spans x 15 to 45 and the clip starts at 25. So x = 18 lies inside
    // the rect but outside the clip, and x = 30 lies inside both.
    red->setX(5); // the clip moves with the container
    render(2.0);
    EXPECT_TRUE(near(rgbAt(canvas_, 2 * 18, 2 * 20), 0, 0, 0));   // left of the clip: not drawn
    EXPECT_TRUE(near(rgbAt(canvas_, 2 * 30, 2 * 20), 255, 0, 0)); // inside
    EXPECT_EQ(stage_.hitTest({18, 20}), nullptr);
    EXPECT_EQ(stage_.hitTest({30, 20}), red.get());
    // With the clip gone the same point is drawn and takes taps again, which shows that nothing
    // but the clip had hidden it.
    red->setClipRect(std::nullopt);
    render(2.0);
    EXPECT_TRUE(near(rgbAt(canvas_, 2 * 18, 2 * 20), 255, 0, 0));
    EXPECT_EQ(stage_.hitTest({18, 20}), red.get());
}

TEST_F(RenderTest, PlacementAndOutputScale)
{
    auto c = add("blue");
    c->setPosition(50, 60);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 55, 65), 0, 0, 255));
    EXPECT_TRUE(near(rgbAt(canvas_, 45, 65), 0, 0, 0));

    // The square now spans x 10.5 to 30.5. Pixel 10 is half covered, giving about 255 × 0.5 = 128,
    // while pixel 20 is fully covered.
    c->setPosition(10.5, 0); // off the pixel grid: smoothed edges, solid inside
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 20, 10), 0, 0, 255));
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 10), 0, 0, 128, 8));

    c->setPosition(0, 0);
    render(2.0); // 20 units are 40 pixels
    EXPECT_TRUE(near(rgbAt(canvas_, 39, 39), 0, 0, 255));
    EXPECT_TRUE(near(rgbAt(canvas_, 41, 20), 0, 0, 0));
}

TEST_F(RenderTest, AlphaAndSkippedObjects)
{
    auto r = add("red");
    r->setAlpha(0.5);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 20, 20), 128, 0, 0));

    r->setAlpha(0.0);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 20, 20), 0, 0, 0));

    r->setAlpha(1.0);
    r->setVisible(false);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 20, 20), 0, 0, 0));

    r->setVisible(true);
    // The object is visible and opaque again here, so the black pixel comes from this flag alone.
    r->setDrawnElsewhere(true);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 20, 20), 0, 0, 0));
}

// A bar filled to 0 (scale 0) draws nothing and must not stop what comes after it.
TEST_F(RenderTest, ZeroScaleDrawsNothingAndLaterObjectsStillDraw)
{
    // The empty object is added first on purpose. A cairo context given a matrix that cannot be
    // inverted goes into an error state and ignores later drawing, so the blue square behind it in
    // the order is what shows the scale was caught in time.
    auto empty = add("red");
    empty->setPosition(30, 0);
    empty->setScaleX(0.0);
    auto later = add("blue");
    later->setPosition(50, 50);
    for (int frame = 0; frame < 2; ++frame) { // the cached raster survives too
        render();
        EXPECT_TRUE(near(rgbAt(canvas_, 20, 20), 0, 0, 0));
        EXPECT_TRUE(near(rgbAt(canvas_, 55, 55), 0, 0, 255));
    }
    // At full scale the rect spans x 40 to 70, so the probe at 50 shows that the object recovers
    // after frames in which it had no width.
    empty->setScaleX(1.0);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 20), 255, 0, 0));
}

// A turned, half-transparent image (the lobby's flare) keeps its transparency,
// frame after frame, also when the transparency changes.
TEST_F(RenderTest, TurnedTransparentImageKeepsItsAlpha)
{
    auto r = add("blue");
    r->setPosition(50, 30);
    r->setRotation(90); // covers x 30..50, y 30..50
    r->setAlpha(0.5);
    for (int frame = 0; frame < 2; ++frame) {
        render();
        EXPECT_TRUE(near(rgbAt(canvas_, 40, 40), 0, 0, 128, 8));
    }
    r->setAlpha(0.25);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 40, 40), 0, 0, 64, 8));
    // This point would be covered if the square were not turned, since it would then span x 50 to
    // 70.
    EXPECT_TRUE(near(rgbAt(canvas_, 55, 40), 0, 0, 0));
}

// Fading each layer by itself would let half of the red through the half-blue and give about (64,
// 0, 128) in the overlap. The expected (0, 0, 128) needs the layers joined at full strength first
// and faded once.
TEST_F(RenderTest, FadedContainerIsDrawnAsOneLayer)
{
    auto p = add("pair");
    p->setAlpha(0.5);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 10), 128, 0, 0));
    // Where the two overlap only the top one shows, faded: red must not shine through.
    EXPECT_TRUE(near(rgbAt(canvas_, 30, 10), 0, 0, 128));
}

TEST_F(RenderTest, TintsMovePixelsTowardsTheColourKeepingAlpha)
{
    auto d = add("dot");
    d->setTint(0xFFFFFF, 1.0);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 50), 255, 255, 255));
    // The point is about 24 units from the centre (17 across and 17 down) and the radius is 20. A
    // tint that filled the bounding box would turn it white.
    EXPECT_TRUE(near(rgbAt(canvas_, 33, 33), 0, 0, 0)); // inside the bounds, outside the circle: still clear

    // A tint of 0.7 towards black leaves 0.3 of the red: 255 × 0.3 is 76.5, expected as 77.
    d->setTint(0x000000, 0.7);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 50), 77, 0, 0));

    // Halfway from red to blue is (128, 0, 128), and half alpha over black then gives (64, 0, 64).
    // The tint acts on the colour and the alpha on the result.
    d->setTint(0x0000FF, 0.5);
    d->setAlpha(0.5);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 50), 64, 0, 64));

    // The plain red must come back, so a tint may not stay behind in the cached raster.
    d->clearTint();
    d->setAlpha(1.0);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 50), 255, 0, 0));
}

TEST_F(RenderTest, TintCoversTheWholeSubtree)
{
    // The outer container has no art of its own; its tint has to reach the layers two levels down.
    // Pixel 50 belongs to layer b alone, pixel 10 to layer a alone, and pixel 70 to neither.
    auto outer = std::make_shared<Container>();
    stage_.addChild(outer);
    auto p = lib().create("pair");
    outer->addChild(p);
    auto lone = lib().create("blue");
    lone->setPosition(0, 70);
    stage_.addChild(lone);
    outer->setTint(0x00FF00, 1.0);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 10), 0, 255, 0));
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 10), 0, 255, 0));
    EXPECT_TRUE(near(rgbAt(canvas_, 70, 10), 0, 0, 0));
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 80), 0, 0, 255)); // a sibling is not tinted

    // A nested tint is applied first, the outer one over it.
    p->findChild("b")->setTint(0xFF0000, 1.0);
    // Layer b first turns from blue to full red, then goes halfway to black: (128, 0, 0). In the
    // opposite order the full red tint would come last and leave 255.
    outer->setTint(0x000000, 0.5);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 10), 128, 0, 0));
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 10), 128, 0, 0));
}

// Which cell of the strip shows at the window's pixel row `y`.
int expectedCell(double stripY, double y)
{
    // fmod keeps the sign of its first argument, so a negative result is moved up by one period.
    // With the strip at 50 and y at 0.5 the remainder is -49.5, which becomes 150.5: cell 3, the
    // white one.
    double local = std::fmod(y - stripY, 200.0);
    if (local < 0) local += 200.0;
    return int(local / 50.0);
}

TEST_F(RenderTest, ReelWindowWrapsTheStrip)
{
    auto reel = std::make_shared<Container>();
    reel->setPosition(20, 10);
    stage_.addChild(reel);
    auto strip = lib().create("strip");
    reel->addChild(strip);
    // The window is 50 × 60 units inside the reel, so it covers canvas x 20 to 70 and y 10 to 70.
    // The last argument is the length after which the strip repeats, here four cells of 50.
    auto window = std::make_shared<ReelWindow>(strip, Rect{0, 0, 50, 60}, 200.0);
    reel->addChild(window);
    const Rgb cells[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};

    // The offsets cover rest positions, positions between cells, and shifts beyond one period both
    // ways: 250 must look like 50, -230 like 170, and -1000 like 0.
    for (double y : {0.0, -50.0, -150.0, 25.0, 50.0, 199.0, 250.0, -230.0, -1000.0, 1030.0}) {
        SCOPED_TRACE("strip y " + std::to_string(y));
        strip->setY(y);
        render();
        for (int row : {0, 20, 45, 59}) {
            // A pixel row is sampled at its centre, half a unit below its upper edge.
            double local = row + 0.5;
            int cell = expectedCell(y, local);
            // Skip rows on a cell border, where smoothing mixes neighbours.
            double into = std::fmod(std::fmod(local - y, 50.0) + 50.0, 50.0);
            // The distance into the cell is kept in 0 to 50 for negative offsets too. With the
            // strip at 0, row 0 is 0.5 into its cell and is skipped, while row 45 is at 45.5 and
            // is checked.
            if (into < 1.0 || into > 49.0) continue;
            const Rgb& c = cells[cell];
            EXPECT_TRUE(near(rgbAt(canvas_, 40, 10 + row), c.r, c.g, c.b)) << "row " << row;
        }
        // The strip is a child of the reel as well and reaches past the window at several offsets,
        // so black rows here show that it is not also drawn on its own.
        EXPECT_TRUE(near(rgbAt(canvas_, 40, 9), 0, 0, 0));  // above the window
        EXPECT_TRUE(near(rgbAt(canvas_, 40, 70), 0, 0, 0)); // below it
    }
}

TEST_F(RenderTest, ReelWindowAlphaAndFill)
{
    auto strip = add("strip");
    strip->setScaleX(0.5); // covers half of the window's width
    // The fill is given as alpha, red, green, blue: opaque cyan. The strip covers x 0 to 25 at its
    // halved width, so pixel 10 shows the strip, pixel 40 the fill, and pixel 60 lies outside the
    // window.
    auto window = std::make_shared<ReelWindow>(strip, Rect{0, 0, 50, 50}, 200.0, 0xFF00FFFF);
    stage_.addChild(window);
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 10), 255, 0, 0));
    EXPECT_TRUE(near(rgbAt(canvas_, 40, 10), 0, 255, 255)); // the fill behind the strip
    EXPECT_TRUE(near(rgbAt(canvas_, 60, 10), 0, 0, 0));

    // The half fill gives (0, 128, 128). The strip's own alpha multiplies with the window's to
    // 0.25, which adds 64 of red and leaves three quarters of the cyan, 96.
    window->setAlpha(0.5);
    strip->setAlpha(0.5);
    render();
    // Fill at half, then the strip at a quarter over it.
    EXPECT_TRUE(near(rgbAt(canvas_, 10, 10), 64, 96, 96, 4));
}

TEST_F(RenderTest, TextIsDrawnInItsBox)
{
    auto c = add("caption");
    auto* t = c->find<TextField>("t");
    ASSERT_NE(t, nullptr);
    render();
    int lit = 0, litLeft = 0;
    // Counts the bright pixels within the box, and separately those in its first 15 columns. The
    // check does not depend on the exact glyph shapes.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (rgbAt(canvas_, x, y).r > 128) {
                ++lit;
                if (x < 15) ++litLeft;
            }
        }
    }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litLeft, 0); // centred: "WIN" at 20 units is narrower than 70
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 60), 0, 0, 0));

    // Empty text must draw nothing, and the raster of the earlier text must not linger.
    t->setText("");
    render();
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 20), 0, 0, 0));
}

// One expected colour at one pixel. The default tolerance is wider than that of near, because many
// probes sit on curves or gradients; a sixth value in the braces overrides it, as the soft
// shadow's edge does with 20.
struct Probe {
    int x, y;
    int r, g, b;
    int tolerance = 6;
};

struct ArtCase {
    const char* what;
    const char* art; // the primitives of one art child
    std::vector<Probe> probes;
};

TEST_F(RenderTest, PrimitivesPaintWhereTheySay)
{
    // Probes come in pairs, inside and just outside the shape. The quadratic peaks at y = 0.25 ×
    // 60 - 0.5 × 40 + 0.25 × 60 = 10, so (50, 5) stays black. A stroke is centred on its edge:
    // width 4 at x = 10 covers 8 to 12. The turned group covers x 40 to 50 and y 50 to 70, since
    // the rotation is applied before the move to (50, 50).
    const ArtCase cases[] = {
        {"ellipse", R"([{"type": "ellipse", "cx": 50, "cy": 50, "rx": 30, "ry": 10, "fill": "#00ff00"}])",
         {{50, 50, 0, 255, 0}, {75, 50, 0, 255, 0}, {50, 35, 0, 0, 0}, {85, 50, 0, 0, 0}}},
        {"round rect corner", R"([{"type": "rect", "x": 10, "y": 10, "w": 80, "h": 80, "r": 30, "fill": "#ffffff"}])",
         {{12, 12, 0, 0, 0}, {50, 12, 255, 255, 255}, {12, 50, 255, 255, 255}}},
        {"star points up", R"([{"type": "star", "cx": 50, "cy": 50, "points": 5, "outer": 40, "inner": 10, "fill": "#ff0000"}])",
         {{50, 50, 255, 0, 0}, {50, 20, 255, 0, 0}, {50, 85, 0, 0, 0}, {30, 20, 0, 0, 0}}},
        {"polygon", R"([{"type": "polygon", "points": [[0, 0], [100, 0], [0, 100]], "fill": "#0000ff"}])",
         {{20, 20, 0, 0, 255}, {80, 80, 0, 0, 0}}},
        {"relative path", R"([{"type": "path", "d": "M10 10h20v20h-20z m50 0 l20 0 0 20 -20 0Z", "fill": "#ffffff"}])",
         {{20, 20, 255, 255, 255}, {70, 20, 255, 255, 255}, {45, 20, 0, 0, 0}}},
        {"arc circle", R"([{"type": "path", "d": "M 30 50 a 20 20 0 1 0 40 0 a 20 20 0 1 0 -40 0 Z", "fill": "#ffffff"}])",
         {{50, 50, 255, 255, 255}, {50, 33, 255, 255, 255}, {50, 67, 255, 255, 255}, {50, 25, 0, 0, 0}, {25, 50, 0, 0, 0}}},
        {"quadratic", R"([{"type": "path", "d": "M 0 60 Q 50 -40 100 60 Z", "fill": "#ffffff"}])",
         {{50, 40, 255, 255, 255}, {50, 5, 0, 0, 0}}},
        {"stroke only", R"([{"type": "rect", "x": 10, "y": 10, "w": 40, "h": 40, "stroke": "#00ff00", "strokeWidth": 4}])",
         {{10, 30, 0, 255, 0}, {11, 30, 0, 255, 0}, {30, 30, 0, 0, 0}, {50, 30, 0, 255, 0}}},
        {"line", R"([{"type": "line", "x1": 0, "y1": 50, "x2": 100, "y2": 50, "stroke": "#ffffff", "strokeWidth": 2}])",
         {{50, 49, 255, 255, 255}, {50, 50, 255, 255, 255}, {50, 52, 0, 0, 0}}},
        {"linear gradient",
         R"([{"type": "rect", "w": 100, "h": 100, "fill": {"linear": [0, 0, 0, 100], "stops": [[0, "#ff0000"], [1, "#0000ff"]]}}])",
         {{50, 0, 254, 0, 1}, {50, 50, 128, 0, 128}, {50, 99, 1, 0, 254}}},
        {"radial gradient",
         R"([{"type": "rect", "w": 100, "h": 100, "fill": {"radial": [50, 50, 50], "stops": [[0, "#ffffff"], [1, "#000000"]]}}])",
         {{50, 50, 255, 255, 255}, {75, 50, 128, 128, 128}}},
        {"primitive alpha", R"([{"type": "rect", "w": 50, "h": 50, "fill": "#ffffff", "stroke": "#ffffff", "strokeWidth": 10, "alpha": 0.5}])",
         {{25, 25, 128, 128, 128}, {50, 25, 128, 128, 128}}}, // fill and stroke do not add up
        {"colour alpha", R"([{"type": "rect", "w": 50, "h": 50, "fill": "#ff000080"}])", {{25, 25, 128, 0, 0}}},
        {"hard shadow", R"([{"type": "rect", "x": 10, "y": 10, "w": 20, "h": 20, "fill": "#0000ff", "shadow": {"dx": 20, "color": "#ff0000"}}])",
         {{20, 20, 0, 0, 255}, {40, 20, 255, 0, 0}, {55, 20, 0, 0, 0}}},
        {"soft shadow", R"([{"type": "rect", "x": 10, "y": 10, "w": 20, "h": 60, "fill": "#0000ff", "shadow": {"dx": 40, "blur": 12, "color": "#ffffff"}}])",
         {{60, 40, 255, 255, 255}, {50, 40, 128, 128, 128, 20}, {86, 40, 0, 0, 0}}}, // the edge fades
        {"group transform",
         R"([{"type": "group", "translate": [50, 0], "scale": 2, "items": [{"type": "rect", "w": 10, "h": 10, "fill": "#ffffff"}]}])",
         {{51, 1, 255, 255, 255}, {69, 19, 255, 255, 255}, {71, 5, 0, 0, 0}, {49, 5, 0, 0, 0}}},
        {"group rotation",
         R"([{"type": "group", "translate": [50, 50], "rotate": 90, "items": [{"type": "rect", "w": 20, "h": 10, "fill": "#ffffff"}]}])",
         {{45, 60, 255, 255, 255}, {55, 60, 0, 0, 0}, {60, 45, 0, 0, 0}}},
        {"group clip",
         R"([{"type": "group", "clip": {"type": "rect", "w": 30, "h": 100}, "items": [{"type": "rect", "w": 100, "h": 100, "fill": "#ffffff"}]}])",
         {{10, 50, 255, 255, 255}, {40, 50, 0, 0, 0}}},
        {"group alpha over overlapping items",
         R"([{"type": "group", "alpha": 0.5, "items": [{"type": "rect", "w": 60, "h": 60, "fill": "#ff0000"}, {"type": "rect", "x": 30, "w": 60, "h": 60, "fill": "#0000ff"}]}])",
         {{10, 10, 128, 0, 0}, {45, 10, 0, 0, 128}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clip("probe", std::string(R"({"name": "probe", "layers": [{"art": )") + c.art + "}]}");
        // The case has just rewritten the same file name, so a new library is needed to read it
        // afresh.
        lib_.reset();
        // Without this the clips of earlier cases would stay underneath and light the pixels
        // expected to be black.
        stage_.removeAllChildren();
        add("probe");
        render();
        for (const auto& p : c.probes) {
            EXPECT_TRUE(near(rgbAt(canvas_, p.x, p.y), p.r, p.g, p.b, p.tolerance)) << "at " << p.x << ", " << p.y;
        }
    }
}

TEST_F(RenderTest, LabelsAnchorOnTheirAlignment)
{
    clip("labels", R"({"name": "labels", "layers": [{"art": [
        {"type": "label", "x": 50, "y": 10, "text": "777", "size": 20, "align": "right", "fill": "#ffffff"},
        {"type": "label", "x": 50, "y": 60, "text": "777", "size": 20, "fill": "#ffffff", "outline": {"color": "#ff0000", "width": 2}}
    ]}]})");
    add("labels");
    render();
    // Counts pixels in a half-open area, x0 up to but not including x1. White is recognised by its
    // green channel, which a red outline lacks, so the two modes tell fill and outline apart.
    auto litIn = [&](int x0, int x1, int y0, int y1, bool red) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Rgb p = rgbAt(canvas_, x, y);
                n += red ? (p.r > 150 && p.g < 80) : (p.g > 128);
            }
        }
        return n;
    };
    EXPECT_GT(litIn(20, 50, 10, 34, false), 20);  // right-aligned: ends at x = 50
    EXPECT_EQ(litIn(52, 100, 0, 40, false), 0);
    EXPECT_GT(litIn(50, 90, 60, 84, false), 20);  // left-aligned: starts at x = 50
    // The outline reaches left of x = 50, but having no green it is not counted here. The area
    // below starts at 46 to take it in.
    EXPECT_EQ(litIn(0, 47, 50, 90, false), 0);
    EXPECT_GT(litIn(46, 95, 56, 88, true), 20);   // with a red outline
}

TEST_F(RenderTest, ArtIsRasterisedOncePerScale)
{
    add("red");
    add("red");
    render();
    EXPECT_EQ(renderer_.cachedArt(), 1u); // two instances share one art
    render();
    EXPECT_EQ(renderer_.cachedArt(), 1u);
    // The raster for scale 1 is kept beside the new one, so the count goes up to 2 and not back to
    // 1.
    render(2.0);
    EXPECT_EQ(renderer_.cachedArt(), 2u);
}

// Art is kept while the stage holds it, shown or not (a reel's blur strip at
// rest, faded out): showing it again after any rest rasterises nothing. Past
// the budget, what the stage no longer holds goes, the least recently drawn
// first, and what it holds stays even past the budget.
TEST_F(RenderTest, ArtStaysWhileTheStageHoldsItAndGoesPastTheBudgetWhenLeft)
{
    const size_t red = 40 * 30 * 4, dot = 50 * 50 * 4; // their rasters' pixels, near enough
    renderer_.setArtBudget(red + dot);
    auto a = add("red");
    auto hidden = add("dot");
    render();
    hidden->setAlpha(0.0); // faded out for a long rest
    for (int frame = 0; frame < 300; ++frame) render();
    const unsigned long before = renderer_.rasterisations();
    hidden->setAlpha(1.0);
    render();
    EXPECT_EQ(renderer_.rasterisations(), before);
    EXPECT_TRUE(near(rgbAt(canvas_, 50, 50), 255, 0, 0));

    // Another screen: the first one's art is let go for it.
    stage_.removeAllChildren();
    auto b = add("blue");
    auto pair = add("pair");
    render();
    EXPECT_LE(renderer_.cachedArtBytes(), red + dot + 40 * 40 * 4 * 2 + 20 * 20 * 4);
    EXPECT_LE(renderer_.cachedArt(), 3u);
    // And the screen shown keeps its own, however small the budget.
    renderer_.setArtBudget(1);
    render();
    const unsigned long shown = renderer_.rasterisations();
    b->setX(30);
    pair->setY(10);
    render();
    EXPECT_EQ(renderer_.rasterisations(), shown);
    EXPECT_TRUE(near(rgbAt(canvas_, 35, 5), 0, 0, 255));
}

// Art too large to paint at once (a sunburst background past the screen) is
// painted a band at a time: it comes out as art painted whole, across the
// bands' edges too (a faded group's pieces and their blurred shadows there).
TEST_F(RenderTest, LargeArtComesOutAsPaintedWhole)
{
    clip("large", R"({"name": "large", "layers": [{"art": [
        {"type": "rect", "w": 1600, "h": 1400, "fill": {"radial": [800, 700, 900], "stops": [[0, "#ff8040"], [1, "#102060"]]}},
        {"type": "group", "alpha": 0.6, "items": [
            {"type": "rect", "x": 100, "y": 200, "w": 500, "h": 120, "r": 20, "fill": "#40ff80",
             "shadow": {"dx": 6, "dy": 8, "blur": 14, "color": "#000000c0"}},
            {"type": "polygon", "points": [[600, 240], [1150, 500], [700, 780]], "fill": "#ffffffa0",
             "shadow": {"dx": -4, "dy": 6, "blur": 12, "color": "#20004080"}}]},
        {"type": "ellipse", "cx": 300, "cy": 768, "r": 90, "fill": {"linear": [210, 0, 390, 0], "stops": [[0, "#ffd000"], [1, "#ff00ff60"]]},
         "stroke": "#ffffff", "strokeWidth": 5}]}]})");
    Stage stage(1600, 1400);
    auto large = lib().create("large");
    stage.addChild(large);
    Renderer renderer(fonts());
    Canvas canvas(1600, 1400);
    renderer.render(stage, canvas.surface(), 1.0, 1.0);

    // The same art painted at once onto a clear image, then over the black screen.
    auto* shape = dynamic_cast<const Shape*>(large->childAt(0));
    ASSERT_NE(shape, nullptr);
    auto art = std::dynamic_pointer_cast<const VectorArt>(shape->art());
    ASSERT_NE(art, nullptr);
    Canvas whole(1600, 1400), screen(1600, 1400);
    cairo_t* cr = cairo_create(whole.surface());
    art->paint(cr, *fonts());
    cairo_destroy(cr);
    cr = cairo_create(screen.surface());
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_surface(cr, whole.surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    for (int y = 0; y < 1400; ++y) {
        for (int x = 0; x < 1600; ++x) {
            ASSERT_EQ(canvas.pixel(x, y), screen.pixel(x, y)) << "pixel " << x << "," << y;
        }
    }
}

// The renderer's own sampling of images drawn through a transform (where the
// processor runs it) lands where pixman's does: turned images take the same
// source pixels but on a pixel's very edge, smooth ones blend within rounding.
struct Placed {
    double rotation, scale, x, y, alpha;
};
void PrintTo(const Placed& p, std::ostream* os)
{
    *os << "turned " << p.rotation << ", scaled " << p.scale << " at " << p.x << "," << p.y << ", alpha " << p.alpha;
}
class RenderSampling : public RenderTest, public ::testing::WithParamInterface<Placed> {};

TEST_P(RenderSampling, OwnSamplingDrawsWhatPixmanDraws)
{
    auto glow = add("bar");
    const Placed& p = GetParam();
    glow->setPosition(p.x, p.y);
    glow->setRotation(p.rotation);
    glow->setScale(p.scale);
    glow->setAlpha(p.alpha);
    Renderer pixman(fonts());
    pixman.setOwnSampling(false);
    Canvas byPixman(100, 100);
    render();
    pixman.render(stage_, byPixman.surface(), 1.0, 1.0);
    int differing = 0, largest = 0, lit = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const Rgb a = rgbAt(canvas_, x, y), b = rgbAt(byPixman, x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            differing += d != 0;
            largest = std::max(largest, d);
            lit += b.r > 0;
        }
    }
    EXPECT_GT(lit, 500);
    if (p.rotation != 0.0) {
        EXPECT_LE(differing, lit / 10) << differing << " of " << lit; // edges rounded the other way
    } else {
        EXPECT_LE(largest, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, RenderSampling,
                         ::testing::Values(Placed{30, 1, 50, 50, 1}, Placed{45, 0.8, 47.3, 52.6, 0.55},
                                           Placed{-120, 1.3, 40, 45, 1}, Placed{0, 1, 43.4, 40.6, 1},
                                           Placed{0, 1.17, 45.8, 43.1, 0.7}, Placed{0, 0.63, 20.5, 18.25, 1}),
                         [](const auto& info) {
                             const Placed& p = info.param;
                             return (p.rotation != 0.0 ? "Turned" : p.scale != 1.0 ? "Scaled" : "Moved") +
                                    std::to_string(info.index);
                         });

TEST(FontEngineTest, MeasureGrowsWithSizeAndText)
{
    FontEngine fonts;
    TextFormat f;
    double last = 0.0, lastH = 0.0;
    // The steps include fractional sizes. If 10.5 were rounded up to 11, two neighbouring sizes
    // would measure the same and the strict comparison would fail.
    for (double size : {8.0, 10.5, 11.0, 16.0, 22.25, 40.0}) {
        f.size = size;
        Point p = fonts.measure("CREDITS 1,250", f);
        EXPECT_GT(p.x, last) << size;
        EXPECT_GT(p.y, lastH) << size;
        last = p.x;
        lastH = p.y;
    }
    f.size = 20;
    std::string text;
    last = 0.0;
    for (int i = 0; i < 6; ++i) {
        text += "W1";
        double w = fonts.measure(text, f).x;
        EXPECT_GT(w, last) << text;
        last = w;
    }
    EXPECT_EQ(fonts.measure("", f).x, 0.0);
    TextFormat mono = f;
    mono.font = "mono";
    // In the monospaced font four narrow letters are exactly as wide as four wide ones. The
    // default font must not behave so, which shows that the font name takes effect.
    EXPECT_DOUBLE_EQ(fonts.measure("iiii", mono).x, fonts.measure("WWWW", mono).x);
    EXPECT_LT(fonts.measure("iiii", f).x, fonts.measure("WWWW", f).x);
}

TEST(FontEngineTest, RasterisedTextIsCachedAndSizedToTheScale)
{
    FontEngine fonts;
    TextFormat f;
    f.size = 20;
    auto a = fonts.rasterize("777", f, 1.0);
    auto b = fonts.rasterize("777", f, 1.0);
    ASSERT_TRUE(a);
    // Compares the handles, not the pixels: the same text, format and scale must return the same
    // raster.
    EXPECT_EQ(a, b);
    auto big = fonts.rasterize("777", f, 2.0);
    EXPECT_NE(a, big);
    // Surfaces are whole pixels wide, so doubling the small one also doubles its rounding; hence
    // the margin of 3.
    EXPECT_NEAR(cairo_image_surface_get_width(big->surface), 2 * cairo_image_surface_get_width(a->surface), 3);
    EXPECT_NEAR(a->width, fonts.measure("777", f).x, 1.0);
    auto outlined = fonts.rasterize("777", f, 1.0, TextOutline{0x000000, 2.0});
    EXPECT_NE(outlined, a);
    // The text starts 2 units in from the raster's left edge, leaving room for the outline of
    // width 2.
    EXPECT_DOUBLE_EQ(outlined->originX, 2.0);
    // Empty text gives a null handle, so a caller has to check before using the surface.
    EXPECT_EQ(fonts.rasterize("", f, 1.0), nullptr);
}

} // namespace
