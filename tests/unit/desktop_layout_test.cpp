#include "platform/desktop/desktop_layout.hpp"

#include <gtest/gtest.h>

using namespace platform::desktop;

namespace {

TEST(DesktopLayout, DefaultWindowScaleFitsNinetyPercentOfTheDisplay)
{
    struct Case {
        int w, h;
        double scale;
    };
    const Case cases[] = {
        {1920, 1080, 1.0},  // 972: 1.0 (800) fits, 1.25 (1000) does not
        {1920, 1040, 1.0},  // 936 usable: 1.0 fits, 1.25 does not
        {2560, 1400, 1.5},  // 1260: 1.5 (1200) fits, 1.75 (1400) does not
        {3840, 2160, 2.25}, // 1944: 2.25 (1800) fits, 2.5 (2000) does not
        {1024, 1024, 1.0},  // 921.6: 1.0 fits
        {1024, 888, 0.75},  // 799.2: 1.0 just misses
        {1024, 889, 1.0},   // 800.1: 1.0 just fits
        {800, 600, 0.5},    // 540: 0.5 (400) fits, 0.75 (600) does not
        {640, 480, 0.5},    // too small even for 0.5: the floor
        {400, 3000, 0.75},  // a narrow display: width decides (360 / 480)
        {0, 0, 1.0},        // unknown display
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_DOUBLE_EQ(defaultWindowScale(c.w, c.h), c.scale);
    }
}

TEST(DesktopLayout, CanvasScaleCoversTheDrawableInQuarterSteps)
{
    struct Case {
        int w, h;
        double scale;
    };
    const Case cases[] = {
        {480, 800, 1.0},   {960, 1600, 2.0},  {720, 1200, 1.5}, // exact multiples stay exact
        {481, 800, 1.25},  {480, 801, 1.25},                    // one pixel more: next step
        {960, 800, 2.0},   {480, 1700, 2.25},                   // the larger direction decides
        {240, 400, 0.5},   {10, 10, 0.25},                      // small windows
        {4000, 4000, 4.0}, {1920, 3200, 4.0},                   // capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        double s = canvasScale(c.w, c.h);
        EXPECT_DOUBLE_EQ(s, c.scale);
        if (s < 4.0) {
            EXPECT_GE(scaledLength(kDesignW, s), c.w);
            EXPECT_GE(scaledLength(kDesignH, s), c.h);
        }
    }
}

TEST(DesktopLayout, WindowPointsMapToDesignUnitsAxisByAxis)
{
    struct Case {
        double x, y;
        int w, h;
        double dx, dy;
    };
    const Case cases[] = {
        {0, 0, 480, 800, 0, 0},
        {240, 400, 480, 800, 240, 400},
        {480, 400, 960, 800, 240, 400},  // stretched wide: x halves, y stays
        {100, 100, 240, 1600, 200, 50},  // stretched tall
        {360, 600, 720, 1200, 240, 400}, // scale 1.5
        {719, 1199, 720, 1200, 479.333333333333, 799.333333333333},
        {10, 10, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto p = windowToDesign(c.x, c.y, c.w, c.h);
        EXPECT_NEAR(p.x, c.dx, 1e-9);
        EXPECT_NEAR(p.y, c.dy, 1e-9);
    }
}

TEST(DesktopLayout, DataDirFollowsXdgThenHome)
{
    EXPECT_EQ(defaultDataDir("/x/data", "/home/p"), std::filesystem::path("/x/data/quenmara"));
    EXPECT_EQ(defaultDataDir("", "/home/p"), std::filesystem::path("/home/p/.local/share/quenmara"));
    EXPECT_EQ(defaultDataDir(nullptr, "/home/p"), std::filesystem::path("/home/p/.local/share/quenmara"));
    EXPECT_EQ(defaultDataDir("relative", "/home/p"), std::filesystem::path("/home/p/.local/share/quenmara"));
    EXPECT_EQ(defaultDataDir(nullptr, nullptr), std::filesystem::path("quenmara-data"));
}

TEST(DesktopLayout, UrlForLogDropsCredentialsQueryAndFragment)
{
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"https://example.com/app", "https://example.com/app"},
        {"https://example.com/p?token=abc&u=1", "https://example.com/p"},
        {"https://example.com/p#access_token=x", "https://example.com/p"},
        {"https://user:pw@example.com/p", "https://example.com/p"},
        {"https://user:pw@example.com", "https://example.com"},
        {"https://example.com/a@b", "https://example.com/a@b"}, // '@' in the path stays
        {"market://details?id=com.x", "market://details"},
    };
    for (const auto& c : cases) EXPECT_EQ(urlForLog(c.url), c.shown) << c.url;
}

} // namespace
