#pragma once
// The renderer's own records, shared by its recording and its playback (see
// README.md here): one drawing operation of a frame, one rasterised art, one
// cached layer, and the rules both sides follow.
#include "platform/render/renderer.hpp"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

inline Matrix translateBy(double x, double y) { return {1, 0, 0, 1, x, y}; }
inline Matrix scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
inline constexpr double kEps = 1e-6; // matrix entries closer than this are equal

// The device pixels a rectangle touches.
inline PixelBox boxOf(const Rect& r)
{
    if (r.empty()) return {};
    return {int(std::floor(r.x)), int(std::floor(r.y)), int(std::ceil(r.x + r.w)), int(std::ceil(r.y + r.h))};
}

// The device pixels whose centres lie inside a rectangle (a clip's).
inline PixelBox centresIn(const Rect& r)
{
    const PixelBox b{int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.x + r.w)), int(std::lround(r.y + r.h))};
    return b.empty() ? PixelBox{} : b;
}

inline PixelBox grown(const PixelBox& b, int n) { return b.empty() ? b : PixelBox{b.x0 - n, b.y0 - n, b.x1 + n, b.y1 + n}; }

// Takes over one reference to `image`.
Pixels ownPixels(pixman_image_t* image);
// A new premultiplied ARGB image, cleared.
Pixels newPixels(int w, int h);
// The same pixels seen as opaque (their top byte ignored), which pixman copies
// rather than blends: for drawing art that is opaque throughout pixel for
// pixel. (Sampled, they would take pixman's slow path: outside the image is clear.)
Pixels opaqueView(const Pixels& pixels);

// An octagon in an image's pixels: x, y, x + y and x - y each between two
// bounds. The one round the pixels of a round glow that are not clear is far
// smaller than its square, turned or not.
struct Octagon {
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minSum = 0, maxSum = 0, minDiff = 0, maxDiff = 0;
    bool empty = true;
    // Its corners in order, the octagon grown by `margin` pixels each way first.
    std::vector<Point> corners(double margin = 0.0) const;
};

// How an image is placed on the device, decided once when recording: the rule
// for snapping and filtering. Playback follows `whole` and `smooth` as they are.
struct Placement {
    Matrix d;            // image pixels to device pixels
    bool whole = false;  // unscaled on whole pixels: copied pixel for pixel at (d.tx, d.ty)
    bool smooth = false; // sampled bilinearly (else the nearest pixel)
    bool turned = false; // rotated or sheared
};
// Pixel-aligned unscaled images are placed whole; `crisp` (a reel without
// smoothing) and `snap` (text) round an unscaled image to whole pixels too.
// Turned images take the nearest pixel (soft art turning, where it costs a
// fraction of a smooth draw and looks the same), crisp ones too; the others
// are smooth.
Placement place(const Matrix& toDevice, bool crisp, bool snap);

// Which tiles of an image (kTile x kTile pixels, smaller at its right and
// bottom edges) are opaque, clear or neither; and, made when asked for, the
// regions of its opaque tiles and of its mixed ones (in its pixels). Tiles
// keep the regions to a few boxes: pixman composites a clip region box by box.
class TileMap {
public:
    static constexpr int kTile = 16;
    enum : uint8_t { Mixed = 0, Opaque = 1, Clear = 2 };
    TileMap();
    ~TileMap();
    TileMap(const TileMap&) = delete;
    TileMap& operator=(const TileMap&) = delete;
    // Every tile mixed, for an image of w x h.
    void reset(int w, int h);
    // Reads the pixels of `image` in the tiles that meet `area` (its pixels) again.
    void scan(pixman_image_t* image, const PixelBox& area);
    // Whether every pixel of `box` (inside the image) is opaque: the tiles
    // across its edges count by their pixels inside it.
    bool covers(pixman_image_t* image, const PixelBox& box) const;
    // The pixels of `box` its opaque tiles hold.
    long opaqueIn(const PixelBox& box) const;
    const pixman_region32_t* opaque() const { return region(Opaque); }
    const pixman_region32_t* mixed() const { return region(Mixed); }
    // The region of every opaque pixel of `image` (its opaque tiles and the
    // opaque runs of its mixed ones), made when asked for: what the image
    // hides of a sampled image below it, pixel for pixel.
    const pixman_region32_t* opaqueRuns(pixman_image_t* image) const;
    // The pixels that are opaque with their neighbours right, below and
    // right below (the top-left pixels of a smooth sample's opaque squares).
    const pixman_region32_t* opaqueSquares(pixman_image_t* image) const;
    bool allOpaque() const { return std::all_of(kinds_.begin(), kinds_.end(), [](uint8_t k) { return k == Opaque; }); }

private:
    PixelBox tile(int tx, int ty) const { return PixelBox{tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile}.clipped({0, 0, w_, h_}); }
    uint8_t kind(int tx, int ty) const { return kinds_[size_t(ty) * size_t(tilesX_) + size_t(tx)]; }
    // The region of the tiles of one kind.
    const pixman_region32_t* region(uint8_t which) const;
    // The opaque pixels of `image` in `area` (whole tiles), into `out`.
    void runsIn(pixman_image_t* image, const PixelBox& area, pixman_region32_t* out) const;
    int w_ = 0, h_ = 0, tilesX_ = 0, tilesY_ = 0;
    std::vector<uint8_t> kinds_; // per tile, row by row
    mutable pixman_region32_t regions_[4]; // Mixed, Opaque, opaque pixels, opaque squares
    mutable bool made_[4] = {false, false, false, false};
};

// One recorded drawing operation. What recording promises playback:
// - `bounds` holds every pixel the operation can touch (a span: every pixel of
//   what lies inside it), so an area drawn again takes in whatever shows there;
// - `hash` covers everything that decides its pixels (its source, placement,
//   strength, filter and the hashes of the clips and groups around it), so an
//   operation with the same hash in the last frame drew the same pixels;
// - `inner`, set only on an opaque image at full strength outside clips and
//   groups, holds pixels it paints opaquely whatever lies below; `top` marks
//   any operation outside clips and groups, the only ones that may start an
//   area or hide what lies below them.
// Every operation draws any pixel the same whatever area is drawn: pixman works
// each out from its position alone.
struct Renderer::Op {
    enum class Kind : uint8_t { Image, Fill, PushClip, PopClip, PushGroup, PopGroup };
    Kind kind = Kind::Image;
    bool whole = false, smooth = false; // an image's placement (see `place`)
    bool top = false;
    uint64_t hash = 0;
    PixelBox bounds;
    PixelBox inner;
    size_t end = 0;             // a span's closing operation; a closing one's opening
    Pixels pixels;              // an image's source, held while a frame draws it
    const Raster* raster = nullptr; // its tile map, when it has one
    Matrix d;                   // image pixels to device pixels
    double alpha = 1.0;
    unsigned argb = 0;          // a fill's colour
    Tint tint;                  // a group's tint
};

// One art rasterised at one output scale: the image covers the art's extent,
// its top-left pixel at (ox, oy) in scaled art units.
struct Renderer::Raster {
    std::weak_ptr<const ArtSource> art;
    Pixels pixels;
    Pixels solid; // `pixels` as opaque, when every pixel is (see opaqueView)
    int ox = 0, oy = 0, w = 0, h = 0;
    TileMap tiles;
    unsigned lastUsed = 0; // the render that last drew it, or found it on the stage
    unsigned long serial = 0; // the order it was made in
    // Where its pixels that are not clear lie, worked out when first asked for
    // (see `reach`); `hulled` once it is.
    mutable Octagon hull;
    mutable bool hulled = false;
    const Octagon& reach() const;
    // The last box it was asked to cover as a cover (every frame the same) and the answer.
    mutable PixelBox coverAsked;
    mutable bool covers = false;
    size_t bytes() const { return size_t(w) * size_t(h) * 4; }
};

// A cached layer: a run of siblings drawn into an image of their own (at
// `box`, in device pixels), with the operations it was last drawn from.
struct Renderer::Layer {
    PixelBox box;
    Raster image;             // its pixels and tile map; `pixels` changes with each new size
    std::vector<Op> previous; // what it holds
    unsigned lastUsed = 0;
    // The memory of its pixels, rows `capacity` pixels apart: kept while the
    // layer grows and shrinks within it (one sliding in past the screen's
    // edge), since fresh memory costs the system a fault a page.
    std::shared_ptr<std::vector<uint32_t>> store;
    int capacity = 0;
};

} // namespace platform
