#include "platform/desktop/desktop_layout.hpp"

#include <gtest/gtest.h>

#include <tuple>

using namespace platform::desktop;

namespace {

TEST(DesktopLayout, DefaultWindowScaleFitsNinetyPercentOfTheDisplay)
{
    struct Case {
        int w, h;
        double scale;
    };
    // The view is 480 x 845: the stage and the banner strip.
    const Case cases[] = {
        {1920, 1080, 1.0},  // 972 / 845: 1.0 fits, 1.25 does not
        {1920, 1040, 1.0},  // 936 usable
        {2560, 1400, 1.25}, // 1260: 1.25 (1056) fits, 1.5 (1267.5) does not
        {3840, 2160, 2.25}, // 1944: 2.25 (1901) fits, 2.5 does not
        {1024, 1024, 1.0},  // 921.6: 1.0 fits
        {1024, 938, 0.75},  // 844.2: 1.0 just misses
        {1024, 939, 1.0},   // 845.1: 1.0 just fits
        {800, 600, 0.5},    // 540: 0.5 fits, 0.75 (634) does not
        {640, 480, 0.5},    // too small even for 0.5: the floor
        {400, 3000, 0.75},  // a narrow display: width decides (360 / 480)
        {0, 0, 1.0},        // unknown display
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_DOUBLE_EQ(defaultWindowScale(c.w, c.h), c.scale);
    }
}

TEST(DesktopLayout, CanvasScaleCoversThePlacedViewInQuarterSteps)
{
    struct Case {
        int w, h;
        double scale;
    };
    const Case cases[] = {
        {480, 845, 1.0},   {960, 1690, 2.0},  {720, 1268, 1.5}, // exact multiples stay exact
        {481, 846, 1.25},                                       // one pixel more both ways: next step
        {481, 845, 1.0},   {960, 845, 1.0},   {480, 1700, 1.0}, // bars: the smaller direction decides
        {240, 422, 0.5},   {10, 10, 0.25},                      // small windows
        {4000, 4000, 4.0}, {1920, 3380, 4.0},                   // capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        double s = canvasScale(c.w, c.h);
        EXPECT_DOUBLE_EQ(s, c.scale);
        auto v = placeView(c.w, c.h);
        if (s < 4.0) {
            EXPECT_GE(scaledLength(kViewW, s) + 0.5, v.width());
            EXPECT_GE(scaledLength(kViewH, s) + 0.5, v.height());
        }
    }
}

// Any window shows the view (stage and banner strip) in its own proportions,
// centred, with bars on the sides or above and below: never stretched.
TEST(DesktopLayout, TheViewKeepsItsProportionsInAnyWindow)
{
    struct Case {
        int w, h;
        double x, y, scale;
    };
    const Case cases[] = {
        {480, 845, 0, 0, 1.0},        // the view's own size
        {960, 1690, 0, 0, 2.0},
        {1920, 1080, 653.254, 0, 1.27811}, // full screen on a wide display: pillarbox
        {480, 1200, 0, 177.5, 1.0},   // tall: letterbox above and below
        {1000, 845, 260, 0, 1.0},     // wide: bars left and right
        {0, 0, 0, 0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto v = placeView(c.w, c.h);
        EXPECT_NEAR(v.scale, c.scale, 1e-4);
        EXPECT_NEAR(v.x, c.x, 1e-2);
        EXPECT_NEAR(v.y, c.y, 1e-2);
        if (v.scale > 0) {
            EXPECT_NEAR(v.width() / v.height(), kViewW / kViewH, 1e-12);
            EXPECT_LE(v.width(), c.w + 1e-9);
            EXPECT_LE(v.height(), c.h + 1e-9);
            // It touches the window on one side at least.
            EXPECT_TRUE(std::abs(v.width() - c.w) < 1e-6 || std::abs(v.height() - c.h) < 1e-6);
        }
    }
}

TEST(DesktopLayout, WindowPointsMapIntoTheStageOnly)
{
    struct Case {
        double x, y;
        int w, h;
        bool inside;
        double dx, dy;
    };
    const Case cases[] = {
        {0, 0, 480, 845, true, 0, 0},
        {240, 400, 480, 845, true, 240, 400},
        {500, 400, 1000, 845, true, 240, 400},    // pillarbox: 260 px bar on the left
        {100, 400, 1000, 845, false, 0, 0},       // in the bar
        {240, 578, 480, 1200, true, 240, 400},    // letterbox: 177.5 px bar on top, drawn from pixel 178
        {240, 100, 480, 1200, false, 0, 0},       // in the bar
        {240, 820, 480, 845, false, 0, 0},        // in the banner strip
        {480, 800, 960, 1690, true, 240, 400},    // scale 2
        {10, 10, 0, 0, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " in " + std::to_string(c.w) + "x" +
                     std::to_string(c.h));
        auto p = windowToDesign(c.x, c.y, {c.w, c.h, c.w, c.h});
        ASSERT_EQ(p.has_value(), c.inside);
        if (!p) continue;
        EXPECT_NEAR(p->x, c.dx, 1e-9);
        EXPECT_NEAR(p->y, c.dy, 1e-9);
    }
    // And back: the web view's rectangle over a pillarboxed stage.
    auto r = designToWindow({40, 70, 400, 640}, {1000, 845, 1000, 845});
    EXPECT_NEAR(r.x, 300, 1e-9);
    EXPECT_NEAR(r.y, 70, 1e-9);
    EXPECT_NEAR(r.w, 400, 1e-9);
    EXPECT_NEAR(r.h, 640, 1e-9);
}

// In every window state a tap lands on what is drawn under it: the pointer's
// units are turned into the drawable's pixels and go through the same rounded
// letterbox as the picture.
TEST(DesktopLayout, TapsGoThroughTheLetterboxOfThePicture)
{
    const WindowSize states[] = {
        {480, 845, 480, 845},     // the window at scale 1
        {360, 634, 360, 634},     // the default window on a small display
        {1280, 1024, 1280, 1024}, // full screen: pillarbox
        {1920, 1080, 1920, 1080}, // full screen, wide
        {481, 1203, 481, 1203},   // resized tall and odd: letterbox, rounding
        {1000, 700, 2000, 1400},  // a high-density display: two pixels a unit
        {1001, 703, 1502, 1055},  // and a fractional one
    };
    for (const auto& w : states) {
        SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h) + " (" + std::to_string(w.pixelW) + "x" +
                     std::to_string(w.pixelH) + " pixels)");
        const PixelRect view = viewPixels(w.pixelW, w.pixelH);
        const double unitsPerPixelX = kViewW / view.w, unitsPerPixelY = kViewH / view.h;
        for (double dx : {5.0, 120.0, 240.0, 475.0}) {
            for (double dy : {5.0, 400.0, 795.0}) {
                // The pixel the picture shows this design point in, and the window point on it.
                const double px = view.x + dx * view.w / kViewW, py = view.y + dy * view.h / kViewH;
                const auto p = windowToDesign(px * w.w / w.pixelW, py * w.h / w.pixelH, w);
                ASSERT_TRUE(p) << dx << "," << dy;
                EXPECT_NEAR(p->x, dx, unitsPerPixelX * 1e-6);
                EXPECT_NEAR(p->y, dy, unitsPerPixelY * 1e-6);
            }
        }
        // The banner strip and the bars take no taps.
        const double stripY = view.y + 820.0 * view.h / kViewH;
        EXPECT_FALSE(windowToDesign((view.x + view.w / 2.0) * w.w / w.pixelW, stripY * w.h / w.pixelH, w));
        if (view.x > 1) {
            EXPECT_FALSE(windowToDesign(0.5, w.h / 2.0, w));
        }
        // The web view's rectangle lies over the same pixels.
        const auto r = designToWindow({40, 70, 400, 640}, w);
        for (const auto& [x, y, ex, ey] : {std::tuple{r.x, r.y, 40.0, 70.0}, std::tuple{r.x + r.w, r.y + r.h, 440.0, 710.0}}) {
            const auto corner = windowToDesign(x, y, w);
            ASSERT_TRUE(corner);
            EXPECT_NEAR(corner->x, ex, 1e-6);
            EXPECT_NEAR(corner->y, ey, 1e-6);
        }
    }
}

// No display: a plain message instead of a window nobody sees.
TEST(DesktopLayout, NoDisplayIsSaidPlainly)
{
    auto none = displayProblem(nullptr, nullptr, "No available video device");
    ASSERT_TRUE(none);
    EXPECT_NE(none->find("no display"), std::string::npos);
    EXPECT_NE(none->find("No available video device"), std::string::npos);
    EXPECT_TRUE(displayProblem("offscreen", nullptr, ""));
    EXPECT_TRUE(displayProblem("dummy", "x11", ""));
    EXPECT_FALSE(displayProblem("dummy", "dummy", "")); // asked for on purpose (tests)
    EXPECT_FALSE(displayProblem("x11", nullptr, ""));
    EXPECT_FALSE(displayProblem("wayland", nullptr, ""));
    EXPECT_FALSE(displayProblem("KMSDRM", nullptr, ""));
}

TEST(DesktopLayout, DataDirFollowsXdgThenHome)
{
    EXPECT_EQ(defaultDataDir("/x/data", "/home/p"), std::filesystem::path("/x/data/quenmara"));
    EXPECT_EQ(defaultDataDir("", "/home/p"), std::filesystem::path("/home/p/.local/share/quenmara"));
    EXPECT_EQ(defaultDataDir(nullptr, "/home/p"), std::filesystem::path("/home/p/.local/share/quenmara"));
    EXPECT_EQ(defaultDataDir("relative", "/home/p"), std::filesystem::path("/home/p/.local/share/quenmara"));
    EXPECT_EQ(defaultDataDir(nullptr, nullptr), std::filesystem::path("quenmara-data"));
}

// A debug line names the page, never where it lives or who asks for it.
TEST(DesktopLayout, UrlForLogShowsThePathWithoutHostTokensOrIdentity)
{
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"https://example.com/app", "/app"},
        {"https://example.com/p?token=abc&u=1", "/p"},
        {"https://example.com/p#access_token=x", "/p"},
        {"https://user:pw@example.com/p", "/p"},
        {"https://user:pw@example.com", "/"},
        {"https://example.com:8443/a@b", "/a@b"}, // '@' in the path stays
        {"market://details?id=com.x", "/"},
        {"mailto:someone@example.com", "someone@example.com"},
        {"https://scores.example/get/vorlix/webviewleaderboard/alltime/15000/5EED5EED",
         "/get/vorlix/webviewleaderboard/alltime/15000/(hidden)"},
        {"https://scores.example/x/5EED5EED/y/5EED5EED", "/x/(hidden)/y/(hidden)"},
    };
    for (const auto& c : cases) EXPECT_EQ(urlForLog(c.url, {"5EED5EED", ""}), c.shown) << c.url;
}

} // namespace
