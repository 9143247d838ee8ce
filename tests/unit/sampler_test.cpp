// The renderer's own samplers: they must land where cairo's composites land
// (within the rounding of their weights), and their wide vector paths must
// give the very pixels of the one-pixel path, whatever area each call draws.
#include "platform/render/sampler.hpp"

#include "tests/unit/param_names.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>

namespace {

using platform::Matrix;
using platform::PixelView;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface image(int w, int h) { return {cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy}; }

PixelView view(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    return {cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
            cairo_image_surface_get_stride(s), false};
}

// Premultiplied noise: every pixel differs from its neighbours, so a sample
// one pixel off shows.
Surface noise(int w, int h)
{
    Surface s = image(w, h);
    PixelView v = view(s.get());
    uint32_t seed = 7;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(v.data + size_t(y) * size_t(v.stride));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint32_t a = seed >> 24, r = (seed >> 8) % (a + 1), g = (seed >> 16) % (a + 1), b = seed % (a + 1);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s.get());
    return s;
}

Surface backdrop(int w, int h)
{
    Surface s = image(w, h);
    cairo_t* c = cairo_create(s.get());
    cairo_set_source_rgba(c, 0.2, 0.5, 0.3, 0.8);
    cairo_paint(c);
    cairo_destroy(c);
    return s;
}

// `src` drawn through `m` by cairo over the backdrop, as the reference.
Surface drawnByCairo(cairo_surface_t* src, const Matrix& m, cairo_filter_t filter, double alpha, int w, int h)
{
    Surface out = backdrop(w, h);
    cairo_t* c = cairo_create(out.get());
    cairo_pattern_t* p = cairo_pattern_create_for_surface(src);
    cairo_pattern_set_filter(p, filter);
    cairo_matrix_t cm{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_matrix_invert(&cm);
    cairo_pattern_set_matrix(p, &cm);
    cairo_set_source(c, p);
    cairo_paint_with_alpha(c, alpha);
    cairo_pattern_destroy(p);
    cairo_destroy(c);
    return out;
}

Matrix turnedAbout(double degrees, double scale, double cx, double cy, double sw, double sh)
{
    double r = degrees * std::numbers::pi / 180.0;
    return Matrix{1, 0, 0, 1, cx, cy} *
           Matrix{scale * std::cos(r), scale * std::sin(r), -scale * std::sin(r), scale * std::cos(r), 0, 0} *
           Matrix{1, 0, 0, 1, -sw / 2, -sh / 2};
}

struct Turn {
    double degrees, scale;
};
void PrintTo(const Turn& t, std::ostream* os) { *os << t.degrees << " degrees, scale " << t.scale; }

class NearestBlit : public ::testing::TestWithParam<Turn> {};

TEST_P(NearestBlit, MatchesCairoAndDrawsAlikeInPieces)
{
    const int W = 300, H = 260, SW = 101, SH = 67;
    Surface src = noise(SW, SH);
    Matrix m = turnedAbout(GetParam().degrees, GetParam().scale, 150.3, 130.7, SW, SH);

    Surface byCairo = drawnByCairo(src.get(), m, CAIRO_FILTER_NEAREST, 1.0, W, H);
    Surface whole = backdrop(W, H), pieces = backdrop(W, H);
    PixelView s = view(src.get()), a = view(whole.get()), b = view(pieces.get());
    platform::compositeNearest(s, a, m, 0, 0, W, H);
    // One pixel at a time, in three areas of odd sizes.
    platform::compositeNearest(s, b, m, 0, 0, 137, H, nullptr, true);
    platform::compositeNearest(s, b, m, 137, 0, W, 91, nullptr, true);
    platform::compositeNearest(s, b, m, 137, 91, W, H, nullptr, true);

    PixelView c = view(byCairo.get());
    int offCairo = 0, offPieces = 0;
    for (int y = 0; y < H; ++y) {
        const auto* rc = reinterpret_cast<const uint32_t*>(c.data + size_t(y) * size_t(c.stride));
        const auto* ra = reinterpret_cast<const uint32_t*>(a.data + size_t(y) * size_t(a.stride));
        const auto* rb = reinterpret_cast<const uint32_t*>(b.data + size_t(y) * size_t(b.stride));
        for (int x = 0; x < W; ++x) {
            offCairo += rc[x] != ra[x];
            offPieces += ra[x] != rb[x];
        }
    }
    EXPECT_EQ(offPieces, 0);
    // Only samples that fall on a pixel's very edge may round the other way.
    EXPECT_LE(offCairo, SW * SH * GetParam().scale * GetParam().scale / 50 + 1) << offCairo << " pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Turns, NearestBlit,
                         ::testing::Values(Turn{0, 1}, Turn{3, 1}, Turn{7.3, 0.7}, Turn{45, 2.3}, Turn{90, 1},
                                           Turn{137, 1}, Turn{180, 0.7}, Turn{271, 2.3}, Turn{-30, 1.5}),
                         [](const auto& info) {
                             return paramnames::numberName(info.param.degrees) + "deg_scale" +
                                    paramnames::numberName(info.param.scale);
                         });

TEST_P(NearestBlit, ItsHullOnlySkipsClearPixels)
{
    // A soft disc with clear corners, as the lobby's flare: drawn through its
    // octagon, every pixel comes out as drawn without it.
    const int W = 300, H = 260, S = 120;
    Surface src = image(S, S);
    {
        cairo_t* c = cairo_create(src.get());
        cairo_arc(c, 61.3, 58.2, 50, 0, 2 * std::numbers::pi);
        cairo_set_source_rgba(c, 1, 0.8, 0.3, 0.7);
        cairo_fill(c);
        cairo_destroy(c);
    }
    PixelView s = view(src.get());
    platform::SourceHull hull = platform::SourceHull::of(s);
    EXPECT_GT(hull.minX, 5);
    EXPECT_LT(hull.maxSum, 2.0 * S - 10);
    Matrix m = turnedAbout(GetParam().degrees, GetParam().scale, 150.3, 130.7, S, S);
    Surface plain = backdrop(W, H), hulled = backdrop(W, H);
    platform::compositeNearest(s, view(plain.get()), m, 0, 0, W, H);
    platform::compositeNearest(s, view(hulled.get()), m, 0, 0, W, H, &hull);
    PixelView a = view(plain.get()), b = view(hulled.get());
    for (int y = 0; y < H; ++y) {
        ASSERT_EQ(std::memcmp(a.data + size_t(y) * size_t(a.stride), b.data + size_t(y) * size_t(b.stride), size_t(W) * 4), 0)
            << "row " << y;
    }
}

// Largest difference of one channel between two images, and how many pixels
// differ at all.
struct Difference {
    int largest = 0;
    long pixels = 0;
};

Difference compare(cairo_surface_t* x, cairo_surface_t* y)
{
    PixelView a = view(x), b = view(y);
    Difference d;
    for (int row = 0; row < a.height; ++row) {
        const uint8_t* ra = a.data + size_t(row) * size_t(a.stride);
        const uint8_t* rb = b.data + size_t(row) * size_t(b.stride);
        for (int i = 0; i < a.width; ++i) {
            int most = 0;
            for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(ra[i * 4 + c]) - int(rb[i * 4 + c])));
            d.largest = std::max(d.largest, most);
            d.pixels += most != 0;
        }
    }
    return d;
}

struct Place {
    double degrees, scale, alpha;
};
void PrintTo(const Place& p, std::ostream* os)
{
    *os << p.degrees << " degrees, scale " << p.scale << ", alpha " << p.alpha;
}

class BilinearBlit : public ::testing::TestWithParam<Place> {};

TEST_P(BilinearBlit, MatchesCairoWithinRoundingAndDrawsAlikeInPieces)
{
    const int W = 300, H = 260, SW = 101, SH = 67;
    // A smooth source: bilinear weights are finer than cairo's, so on noise the
    // two may part by more than rounding where neighbours differ wildly.
    Surface src = image(SW, SH);
    {
        cairo_t* c = cairo_create(src.get());
        cairo_pattern_t* g = cairo_pattern_create_radial(50, 33, 2, 50, 33, 50);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.9, 0.4, 1);
        cairo_pattern_add_color_stop_rgba(g, 0.6, 0.2, 0.4, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0, 0, 0);
        cairo_set_source(c, g);
        cairo_paint(c);
        cairo_pattern_destroy(g);
        cairo_destroy(c);
    }
    const Place& at = GetParam();
    Matrix m = turnedAbout(at.degrees, at.scale, 150.3, 130.6, SW, SH);

    Surface byCairo = drawnByCairo(src.get(), m, CAIRO_FILTER_BILINEAR, at.alpha, W, H);
    Surface whole = backdrop(W, H), pieces = backdrop(W, H);
    PixelView s = view(src.get()), a = view(whole.get()), b = view(pieces.get());
    const double strength = at.alpha * 255.0;
    platform::compositeBilinear(s, a, m, strength, 0, 0, W, H);
    platform::compositeBilinear(s, b, m, strength, 0, 0, 137, H, nullptr, nullptr, true);
    platform::compositeBilinear(s, b, m, strength, 137, 0, W, 91, nullptr, nullptr, true);
    platform::compositeBilinear(s, b, m, strength, 137, 91, W, H, nullptr, nullptr, true);
    // Through the octagon round its soft disc: the same pixels.
    Surface hulled = backdrop(W, H);
    platform::SourceHull hull = platform::SourceHull::of(s);
    platform::compositeBilinear(s, view(hulled.get()), m, strength, 0, 0, W, H, nullptr, &hull);
    cairo_surface_mark_dirty(whole.get());
    cairo_surface_mark_dirty(pieces.get());
    cairo_surface_mark_dirty(hulled.get());
    EXPECT_EQ(compare(whole.get(), pieces.get()).pixels, 0);
    EXPECT_EQ(compare(whole.get(), hulled.get()).pixels, 0);
    EXPECT_LE(compare(whole.get(), byCairo.get()).largest, 3);
}

INSTANTIATE_TEST_SUITE_P(Places, BilinearBlit,
                         ::testing::Values(Place{0, 1, 1}, Place{0, 1, 0.55}, Place{0, 1.1, 1}, Place{0, 0.8, 0.7},
                                           Place{30, 1, 1}, Place{200, 1.6, 0.9}),
                         [](const auto& info) {
                             return paramnames::numberName(info.param.degrees) + "deg_scale" +
                                    paramnames::numberName(info.param.scale) + "_alpha" +
                                    paramnames::numberName(info.param.alpha);
                         });

TEST(BilinearBlitEdges, PartlyCoveredEdgesFadeTheirColumnsAndRowsAlike)
{
    // A shifted image under a clip whose edges cover a quarter of the first
    // column and row and a half of the last: those pixels take that share of
    // the strength, the same on the wide path and one pixel at a time.
    Surface src = noise(64, 40);
    Surface wide = backdrop(100, 80), single = backdrop(100, 80), plain = backdrop(100, 80);
    PixelView s = view(src.get());
    Matrix m{1, 0, 0, 1, 10.4, 12.7};
    platform::EdgeCover edges{0.25, 0.5, 0.25, 0.5};
    platform::compositeBilinear(s, view(wide.get()), m, 255.0, 9, 12, 75, 53, &edges);
    platform::compositeBilinear(s, view(single.get()), m, 255.0, 9, 12, 75, 53, &edges, nullptr, true);
    platform::compositeBilinear(s, view(plain.get()), m, 255.0, 9, 12, 75, 53);
    cairo_surface_mark_dirty(wide.get());
    cairo_surface_mark_dirty(single.get());
    cairo_surface_mark_dirty(plain.get());
    EXPECT_EQ(compare(wide.get(), single.get()).pixels, 0);
    // Only the edge pixels differ from a draw without a clip.
    PixelView w = view(wide.get()), p = view(plain.get());
    long fadedEdges = 0;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            bool edge = ((x == 9 || x == 74) && y >= 12 && y < 53) || ((y == 12 || y == 52) && x >= 9 && x < 75);
            uint32_t a = reinterpret_cast<const uint32_t*>(w.data + size_t(y) * size_t(w.stride))[x];
            uint32_t b = reinterpret_cast<const uint32_t*>(p.data + size_t(y) * size_t(p.stride))[x];
            if (!edge) {
                ASSERT_EQ(a, b) << x << "," << y;
            } else {
                fadedEdges += a != b;
            }
        }
    }
    EXPECT_GT(fadedEdges, 100);
}

TEST(NearestBlitEdges, LeavesPixelsOutsideItsAreaAndItsImageAlone)
{
    Surface src = noise(40, 30);
    Surface dst = backdrop(120, 100);
    PixelView s = view(src.get()), d = view(dst.get());
    const uint32_t before = reinterpret_cast<const uint32_t*>(d.data)[0];
    Matrix m = turnedAbout(30, 1, 60, 50, 40, 30);
    // An area partly off the target and a flat (degenerate) image are both harmless.
    platform::compositeNearest(s, d, m, -50, -50, 60, 200);
    platform::compositeNearest(s, d, Matrix{0, 0, 0, 0, 10, 10}, 0, 0, 120, 100);
    for (int y = 0; y < 100; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(d.data + size_t(y) * size_t(d.stride));
        for (int x = 0; x < 120; ++x) {
            // Right of the area, and far from the turned image, nothing changed.
            bool far = std::hypot(x - 60.0, y - 50.0) > 26.0;
            if (x >= 60 || far) {
                ASSERT_EQ(row[x], before) << x << "," << y;
            }
        }
    }
}

// What an occluder leaves open: each row's runs drawn as in a whole draw, the
// rest untouched, whichever sampler draws.
enum class Sampler { Nearest, Bilinear, Aligned };
const char* samplerName(Sampler s) { return s == Sampler::Nearest ? "Nearest" : s == Sampler::Bilinear ? "Bilinear" : "Aligned"; }
void PrintTo(Sampler s, std::ostream* os) { *os << samplerName(s); }
class OpenRowsBlit : public ::testing::TestWithParam<Sampler> {};

TEST_P(OpenRowsBlit, DrawOnlyTheirRunsAndThereAsAWholeDraw)
{
    const int W = 200, H = 160;
    Surface src = noise(120, 90);
    platform::OpenRows open;
    open.y0 = 30;
    for (int y = 30; y < 130; ++y) {
        open.first.push_back(uint32_t(open.runs.size()));
        // Rows with no run, one run, and two runs around a hidden middle.
        if (y % 7 == 0) continue;
        open.runs.push_back({-5, 40 + y % 13});
        if (y % 3 != 0) open.runs.push_back({90 + y % 5, 150});
    }
    open.first.push_back(uint32_t(open.runs.size()));
    auto draw = [&](cairo_surface_t* into, const platform::OpenRows* rows) {
        PixelView s = view(src.get()), d = view(into);
        switch (GetParam()) {
        case Sampler::Nearest:
            platform::compositeNearest(s, d, turnedAbout(21, 1.2, 100, 80, 120, 90), 0, 0, W, H, nullptr, false, rows);
            break;
        case Sampler::Bilinear:
            platform::compositeBilinear(s, d, Matrix{1.1, 0, 0, 1.1, 20.3, 15.6}, 200.0, 0, 0, W, H, nullptr, nullptr,
                                        false, rows);
            break;
        case Sampler::Aligned:
            platform::compositeAligned(s, d, 30, 20, 0, 0, W, H, false, false, rows);
            break;
        }
        cairo_surface_mark_dirty(into);
    };
    Surface whole = backdrop(W, H), masked = backdrop(W, H), untouched = backdrop(W, H);
    draw(whole.get(), nullptr);
    draw(masked.get(), &open);
    PixelView a = view(whole.get()), b = view(masked.get()), u = view(untouched.get());
    long drawn = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool inRun = false;
            open.each(y, x, x + 1, [&](int, int) { inRun = true; });
            auto at = [&](const PixelView& v) { return reinterpret_cast<const uint32_t*>(v.data + size_t(y) * size_t(v.stride))[x]; };
            ASSERT_EQ(at(b), inRun ? at(a) : at(u)) << x << "," << y;
            drawn += inRun && at(a) != at(u);
        }
    }
    EXPECT_GT(drawn, 3000);
}

INSTANTIATE_TEST_SUITE_P(Samplers, OpenRowsBlit, ::testing::Values(Sampler::Nearest, Sampler::Bilinear, Sampler::Aligned),
                         [](const auto& info) { return std::string(samplerName(info.param)); });

} // namespace
