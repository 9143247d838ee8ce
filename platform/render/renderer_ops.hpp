#pragma once
// The renderer's own records, shared by its recording and its playback: one
// drawing operation of a frame, and one rasterised art with its tile map.
#include "platform/render/renderer.hpp"
#include "platform/render/sampler.hpp"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

inline cairo_matrix_t toCairo(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
inline Matrix translateBy(double x, double y) { return {1, 0, 0, 1, x, y}; }
inline Matrix scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
inline constexpr double kEps = 1e-6; // matrix entries closer than this are equal

// The device pixels a rectangle touches.
inline PixelBox boxOf(const Rect& r)
{
    if (r.empty()) return {};
    return {int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.x + r.w)), int(std::ceil(r.y + r.h))};
}

inline PixelBox grown(const PixelBox& b, int n) { return b.empty() ? b : PixelBox{b.x0 - n, b.y0 - n, b.x1 + n, b.y1 + n}; }

// One recorded drawing operation. Leaves (images, fills) carry a hash of what
// they draw and where, including their enclosing clips and groups, and the
// device pixels they can touch; clips and groups open and close spans.
struct Renderer::Op {
    enum class Kind : uint8_t { Image, Fill, PushClip, PopClip, PushGroup, PopGroup };
    enum class Paint : uint8_t { Rectangle, Bounded, WithAlpha };
    Kind kind = Kind::Image;
    Paint paint = Paint::Bounded;
    cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
    bool opaqueCover = false;  // an opaque image at full strength, unturned: covers `inner`
    bool turned = false;
    bool resampled = false;    // scaled or turned: drawn whole, clipped to `bounds`
    bool direct = false;       // our own samplers draw it, any part alike (see recordImage)
    uint64_t hash = 0;
    PixelBox bounds;           // pixels it may touch (a span: its whole area)
    PixelBox inner;            // pixels it paints opaquely (opaqueCover)
    size_t end = 0;            // a span's closing operation
    std::shared_ptr<const void> keepAlive; // the source of an image: its address stays unique
    const Raster* raster = nullptr;        // the rasterised art an image draws, if it is one
    cairo_pattern_t* pattern = nullptr;
    Matrix d;                  // image to device; a clip's user matrix
    Rect rect;                 // a clip's rectangle in its user units
    double alpha = 1.0;
    int w = 0, h = 0;
    unsigned argb = 0;         // a fill's colour
    Tint tint;                 // a group's tint
    bool hulled = false;       // turned or drawn direct: where its pixels that are not clear lie
    SourceHull hull;
};

// One art rasterised at one output scale: the image covers the art's extent,
// its top-left pixel at (ox, oy) in scaled art units.
struct Renderer::Raster {
    std::weak_ptr<const ArtSource> art;
    cairo_surface_t* surface = nullptr;
    cairo_pattern_t* pattern = nullptr;
    int ox = 0, oy = 0, w = 0, h = 0;
    std::shared_ptr<const void> keep; // a reference to `surface`, held by the frames that draw it
    unsigned lastUsed = 0;            // the render that last drew it
    // Per tile of kTile x kTile pixels, row by row: whether all its pixels are
    // opaque, all transparent, or neither.
    static constexpr int kTile = 16;
    enum : uint8_t { Mixed = 0, Opaque = 1, Clear = 2 };
    std::vector<uint8_t> tiles;
    int tilesX = 0, tilesY = 0;
    mutable std::optional<SourceHull> hull; // worked out when first drawn turned or direct
    // Per pixel row (`blockWords` words each), a bit per eight pixels from the
    // left (the last block: those left) set where all of them are opaque.
    // Worked out when first used to hide what lies below (`opaqueBlocks`),
    // then kept up to date with the tiles.
    mutable std::vector<uint64_t> blocks;
    mutable int blockWords = 0;
    // The last box a cover was looked for in, and whether it is opaque there
    // (until the pixels change).
    mutable PixelBox opaqueChecked;
    mutable bool opaqueOver = false;
    uint8_t tile(int tx, int ty) const { return tiles[size_t(ty) * size_t(tilesX) + size_t(tx)]; }
    ~Raster()
    {
        if (pattern) cairo_pattern_destroy(pattern);
        if (surface) cairo_surface_destroy(surface);
    }
};

// Which eight-pixel blocks of `r`'s rows are opaque (see `Raster::blocks`).
const std::vector<uint64_t>& opaqueBlocks(const Renderer::Raster& r);

// A cached layer: a run of siblings drawn into an image of their own (at
// `box`, in device pixels), with the operations it was last drawn from.
struct Renderer::Layer {
    PixelBox box;
    Raster image;               // its pixels and tile map; `keep` changes with each new surface
    std::vector<Op> previous;   // what it holds
    unsigned lastUsed = 0;
};

} // namespace platform
