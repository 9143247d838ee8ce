// The renderer's frame and its caches: the rasterised art, what of it is kept,
// and the opaque maps that say where images hide what lies below them.
#include "platform/render/renderer.hpp"
#include "platform/render/renderer_ops.hpp"

#include "platform/render/vector_art.hpp"

#include <algorithm>
#include <cstring>
#include <functional>

namespace platform {

// An empty box adds nothing to the result. Without the two early returns, the corners of an empty
// box would take part in min and max and stretch the union, for instance towards 0,0.
PixelBox PixelBox::united(const PixelBox& o) const
{
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Boxes that don't meet give inverted edges: x 0..10 against 20..30 yields x0 = 20, x1 = 10. Those
// are replaced by a default PixelBox, so callers get one form of empty.
PixelBox PixelBox::clipped(const PixelBox& o) const
{
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
}

// ---------------------------------------------------------------------- Canvas

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1))),
      width_(std::max(width, 1)), height_(std::max(height, 1))
{
}

Canvas::~Canvas() { cairo_surface_destroy(surface_); }

// The flush completes cairo's pending drawing before the bytes are touched directly. Whoever
// writes through this pointer must call cairo_surface_mark_dirty before cairo uses the surface
// again.
unsigned char* Canvas::data()
{
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

const unsigned char* Canvas::data() const
{
    cairo_surface_flush(surface_);
    return cairo_image_surface_get_data(surface_);
}

int Canvas::stride() const { return cairo_image_surface_get_stride(surface_); }

// Gives the premultiplied ARGB32 value in native byte order. A position outside the canvas gives
// 0, which can't be told from a clear pixel.
uint32_t Canvas::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t v;
    std::memcpy(&v, data() + y * stride() + x * 4, 4);
    return v;
}

bool Canvas::savePng(const std::filesystem::path& path) const
{
    return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// ------------------------------------------------------------ shared records

Pixels ownPixels(pixman_image_t* image)
{
    return Pixels(image, [](pixman_image_t* i) {
        if (i) pixman_image_unref(i);
    });
}

Pixels newPixels(int w, int h)
{
    return ownPixels(pixman_image_create_bits(PIXMAN_a8r8g8b8, std::max(w, 1), std::max(h, 1), nullptr, 0));
}

Pixels opaqueView(const Pixels& pixels)
{
    pixman_image_t* p = pixels.get();
    pixman_image_t* view = pixman_image_create_bits(PIXMAN_x8r8g8b8, pixman_image_get_width(p), pixman_image_get_height(p),
                                                    pixman_image_get_data(p), pixman_image_get_stride(p));
    // The view holds the image whose pixels it shows.
    pixman_image_set_destroy_function(view, [](pixman_image_t*, void* held) { pixman_image_unref(static_cast<pixman_image_t*>(held)); },
                                      pixman_image_ref(p));
    return ownPixels(view);
}

Placement place(const Matrix& toDevice, bool crisp, bool snap)
{
    Placement p;
    p.d = toDevice;
    const Matrix& d = toDevice;
    const bool unscaled = std::abs(d.a - 1.0) < kEps && std::abs(d.d - 1.0) < kEps && std::abs(d.b) < kEps &&
                          std::abs(d.c) < kEps;
    const bool aligned =
        unscaled && std::abs(d.tx - std::round(d.tx)) < 1e-3 && std::abs(d.ty - std::round(d.ty)) < 1e-3;
    p.turned = std::abs(d.b) > kEps || std::abs(d.c) > kEps;
    if (aligned || ((crisp || snap) && unscaled)) {
        p.d = translateBy(std::round(d.tx), std::round(d.ty));
        p.whole = true;
    } else {
        p.smooth = !crisp && !p.turned;
    }
    return p;
}

TileMap::TileMap()
{
    for (auto& r : regions_) pixman_region32_init(&r);
}

TileMap::~TileMap()
{
    for (auto& r : regions_) pixman_region32_fini(&r);
}

void TileMap::reset(int w, int h)
{
    w_ = w;
    h_ = h;
    tilesX_ = (w + kTile - 1) / kTile;
    tilesY_ = (h + kTile - 1) / kTile;
    kinds_.assign(size_t(tilesX_) * size_t(tilesY_), Mixed);
    made_[0] = made_[1] = made_[2] = made_[3] = false;
}

namespace {
// Whether every pixel of `box` in `image` is opaque.
bool opaquePixels(pixman_image_t* image, const PixelBox& box)
{
    if (pixman_image_get_format(image) == PIXMAN_x8r8g8b8) return true;
    const uint32_t* data = pixman_image_get_data(image);
    const int stride = pixman_image_get_stride(image) / 4;
    for (int y = box.y0; y < box.y1; ++y) {
        const uint32_t* row = data + size_t(y) * size_t(stride);
        for (int x = box.x0; x < box.x1; ++x) {
            if (row[x] < 0xff000000u) return false;
        }
    }
    return true;
}
} // namespace

void TileMap::scan(pixman_image_t* image, const PixelBox& area)
{
    const PixelBox a = area.clipped({0, 0, w_, h_});
    if (a.empty() || image == nullptr) return;
    made_[0] = made_[1] = made_[3] = false;
    const bool solid = pixman_image_get_format(image) == PIXMAN_x8r8g8b8;
    const uint32_t* data = pixman_image_get_data(image);
    const int stride = pixman_image_get_stride(image) / 4;
    for (int ty = a.y0 / kTile; ty <= (a.y1 - 1) / kTile; ++ty) {
        for (int tx = a.x0 / kTile; tx <= (a.x1 - 1) / kTile; ++tx) {
            const PixelBox t = tile(tx, ty);
            // The alpha bytes of all its pixels and of any (a row that makes the tile mixed ends the scan).
            uint32_t all = 0xff000000u, any = solid ? 0xff000000u : 0u;
            for (int y = t.y0; y < t.y1 && !solid && (all >= 0xff000000u || any < 0x01000000u); ++y) {
                const uint32_t* row = data + size_t(y) * size_t(stride);
                for (int x = t.x0; x < t.x1; ++x) {
                    all &= row[x];
                    any |= row[x];
                }
            }
            kinds_[size_t(ty) * size_t(tilesX_) + size_t(tx)] = all >= 0xff000000u ? Opaque : any < 0x01000000u ? Clear : Mixed;
        }
    }
    if (!made_[2]) return;
    // The opaque pixels' region, made already, is brought up to date in the tiles read.
    const PixelBox t = PixelBox{a.x0 / kTile * kTile, a.y0 / kTile * kTile, (a.x1 - 1) / kTile * kTile + kTile,
                                (a.y1 - 1) / kTile * kTile + kTile}.clipped({0, 0, w_, h_});
    pixman_region32_t fresh, old;
    pixman_region32_init(&fresh);
    runsIn(image, t, &fresh);
    pixman_region32_init_rect(&old, t.x0, t.y0, unsigned(t.x1 - t.x0), unsigned(t.y1 - t.y0));
    pixman_region32_subtract(&regions_[2], &regions_[2], &old);
    pixman_region32_union(&regions_[2], &regions_[2], &fresh);
    pixman_region32_fini(&old);
    pixman_region32_fini(&fresh);
}

bool TileMap::covers(pixman_image_t* image, const PixelBox& box) const
{
    if (box.empty() || !PixelBox{0, 0, w_, h_}.covers(box)) return false;
    for (int ty = box.y0 / kTile; ty <= (box.y1 - 1) / kTile; ++ty) {
        for (int tx = box.x0 / kTile; tx <= (box.x1 - 1) / kTile; ++tx) {
            if (kind(tx, ty) == Opaque) continue;
            const PixelBox t = tile(tx, ty);
            if (kind(tx, ty) == Clear || box.covers(t) || !opaquePixels(image, t.clipped(box))) return false;
        }
    }
    return true;
}

long TileMap::opaqueIn(const PixelBox& box) const
{
    const PixelBox a = box.clipped({0, 0, w_, h_});
    long n = 0;
    for (int ty = a.y0 / kTile; !a.empty() && ty <= (a.y1 - 1) / kTile; ++ty) {
        for (int tx = a.x0 / kTile; tx <= (a.x1 - 1) / kTile; ++tx) {
            if (kind(tx, ty) == Opaque) n += tile(tx, ty).clipped(a).area();
        }
    }
    return n;
}

const pixman_region32_t* TileMap::region(uint8_t which) const
{
    const int slot = which == Opaque ? 1 : 0;
    if (made_[slot]) return &regions_[slot];
    // Each tile row's runs (pixman joins the rows that repeat).
    auto in = [&](int tx, int ty) { return kind(tx, ty) == which; };
    std::vector<pixman_box32_t> boxes;
    for (int ty = 0; ty < tilesY_; ++ty) {
        for (int tx = 0; tx < tilesX_;) {
            if (!in(tx, ty)) {
                ++tx;
                continue;
            }
            int e = tx;
            while (e < tilesX_ && in(e, ty)) ++e;
            boxes.push_back({tx * kTile, ty * kTile, std::min(w_, e * kTile), std::min(h_, ty * kTile + kTile)});
            tx = e;
        }
    }
    pixman_region32_fini(&regions_[slot]);
    pixman_region32_init_rects(&regions_[slot], boxes.data(), int(boxes.size()));
    made_[slot] = true;
    return &regions_[slot];
}

void TileMap::runsIn(pixman_image_t* image, const PixelBox& area, pixman_region32_t* out) const
{
    const bool solid = pixman_image_get_format(image) == PIXMAN_x8r8g8b8;
    const uint32_t* data = pixman_image_get_data(image);
    const int stride = pixman_image_get_stride(image) / 4;
    // Each row's runs; a row like the one above it makes their boxes taller.
    std::vector<pixman_box32_t> boxes;
    std::vector<int> runs, last; // a row's runs as x0, x1 pairs
    size_t band = 0;             // the first box of the rows like `last`
    for (int y = area.y0; y < area.y1; ++y) {
        runs.clear();
        const uint32_t* row = data + size_t(y) * size_t(stride);
        auto add = [&](int x0, int x1) {
            if (!runs.empty() && runs.back() == x0) runs.back() = x1;
            else runs.insert(runs.end(), {x0, x1});
        };
        for (int tx = area.x0 / kTile; tx <= (area.x1 - 1) / kTile; ++tx) {
            const PixelBox t = tile(tx, y / kTile);
            const uint8_t k = kind(tx, y / kTile);
            if (k == Opaque || (solid && k != Clear)) add(t.x0, t.x1);
            for (int x = t.x0; k == Mixed && !solid && x < t.x1;) {
                while (x < t.x1 && row[x] < 0xff000000u) ++x;
                const int from = x;
                while (x < t.x1 && row[x] >= 0xff000000u) ++x;
                if (x > from) add(from, x);
            }
        }
        if (y > area.y0 && runs == last) {
            for (size_t b = band; b < boxes.size(); ++b) boxes[b].y2 = y + 1;
            continue;
        }
        band = boxes.size();
        for (size_t r = 0; r < runs.size(); r += 2) boxes.push_back({runs[r], y, runs[r + 1], y + 1});
        std::swap(runs, last);
    }
    pixman_region32_fini(out);
    pixman_region32_init_rects(out, boxes.data(), int(boxes.size()));
}

const pixman_region32_t* TileMap::opaqueRuns(pixman_image_t* image) const
{
    if (!made_[2]) runsIn(image, {0, 0, w_, h_}, &regions_[2]);
    made_[2] = true;
    return &regions_[2];
}

const pixman_region32_t* TileMap::opaqueSquares(pixman_image_t* image) const
{
    if (made_[3]) return &regions_[3];
    const pixman_region32_t* runs = opaqueRuns(image);
    pixman_region32_t moved;
    pixman_region32_init(&moved);
    pixman_region32_copy(&regions_[3], runs);
    for (const auto& [dx, dy] : {std::pair{-1, 0}, {0, -1}, {-1, -1}}) {
        pixman_region32_copy(&moved, runs);
        pixman_region32_translate(&moved, dx, dy);
        pixman_region32_intersect(&regions_[3], &regions_[3], &moved);
    }
    pixman_region32_fini(&moved);
    made_[3] = true;
    return &regions_[3];
}

std::vector<Point> Octagon::corners(double margin) const
{
    const double x0 = minX - margin, x1 = maxX + margin, y0 = minY - margin, y1 = maxY + margin;
    const double s0 = minSum - 2 * margin, s1 = maxSum + 2 * margin, d0 = minDiff - 2 * margin, d1 = maxDiff + 2 * margin;
    auto cx = [&](double x) { return std::clamp(x, x0, x1); };
    auto cy = [&](double y) { return std::clamp(y, y0, y1); };
    return {{cx(s0 - y0), y0}, {cx(d1 + y0), y0}, {x1, cy(x1 - d1)}, {x1, cy(s1 - x1)},
            {cx(s1 - y1), y1}, {cx(d0 + y1), y1}, {x0, cy(x0 - d0)}, {x0, cy(s0 - x0)}};
}

const Octagon& Renderer::Raster::reach() const
{
    if (hulled) return hull;
    hulled = true;
    pixman_image_t* image = pixels.get();
    const int stride = pixman_image_get_stride(image) / 4;
    const uint32_t* data = pixman_image_get_data(image);
    Octagon& o = hull;
    if (pixman_image_get_format(image) == PIXMAN_x8r8g8b8) {
        // Opaque: every pixel counts, whatever its unused byte holds.
        const double x1 = w, y1 = h;
        if (w > 0 && h > 0) o = {0, x1, 0, y1, 0, x1 + y1, -y1, x1, false};
        return hull;
    }
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = data + size_t(y) * size_t(stride);
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x) {
            if (row[x] != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        // The row's pixels, as unit squares: their corners bound the octagon.
        const double x0 = first, x1 = last + 1.0, y0 = y, y1 = y + 1.0;
        if (o.empty) o = {x0, x1, y0, y1, x0 + y0, x1 + y1, x0 - y1, x1 - y0, false};
        o.maxY = y1;
        o.minX = std::min(o.minX, x0);
        o.maxX = std::max(o.maxX, x1);
        o.minSum = std::min(o.minSum, x0 + y0);
        o.maxSum = std::max(o.maxSum, x1 + y1);
        o.minDiff = std::min(o.minDiff, x0 - y1);
        o.maxDiff = std::max(o.maxDiff, x1 - y0);
    }
    return hull;
}

// -------------------------------------------------------------------- Renderer

size_t Renderer::KeyHash::operator()(const Key& k) const
{
    uint64_t x, y;
    std::memcpy(&x, &k.sx, sizeof x);
    std::memcpy(&y, &k.sy, sizeof y);
    uint64_t h = (uint64_t(reinterpret_cast<uintptr_t>(k.art)) ^ x * 0x9e3779b97f4a7c15ull ^ y * 0xc2b2ae3d27d4eb4full);
    h *= 0xff51afd7ed558ccdull;
    return size_t(h ^ (h >> 32));
}

Renderer::Renderer(std::shared_ptr<FontEngine> fonts) : fonts_(std::move(fonts)) {}

// Defined here and not in the header because destroying the cached Faded objects needs their
// complete type.
Renderer::~Renderer() = default;

void Renderer::clearCache()
{
    layers_.clear();
    spareStores_.clear();
    rasters_.clear();
    artBytes_ = 0;
}

namespace {
constexpr int kBand = 256;                   // rows of large art painted at a time
constexpr int kBandMargin = 32;              // rows painted beyond a band each side (past a shadow's blur)
constexpr size_t kBanded = size_t(4) << 20; // art of more bytes than this may be painted in bands

// Whether painting goes through images of its own as large as what it paints
// on (a faded group of several items, a faded shape filled and stroked).
bool paintsThroughImages(const std::vector<ArtPrimitive>& items)
{
    return std::any_of(items.begin(), items.end(), [](const ArtPrimitive& p) {
        const bool faded = p.alpha < 1.0;
        return (faded && p.kind == ArtPrimitive::Kind::Group && p.items.size() > 1) ||
               (faded && p.fill && p.stroke) || paintsThroughImages(p.items);
    });
}
} // namespace

void Renderer::paintArt(const VectorArt& art, pixman_image_t* into, int x0, int y0) const
{
    const int w = pixman_image_get_width(into), h = pixman_image_get_height(into);
    const int stride = pixman_image_get_stride(into);
    auto* data = reinterpret_cast<unsigned char*>(pixman_image_get_data(into));
    auto paint = [&](unsigned char* pixels, int rows, int rowBytes, int top) {
        cairo_surface_t* s = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w, rows, rowBytes);
        cairo_t* cr = cairo_create(s);
        cairo_translate(cr, -x0, -(y0 + top));
        cairo_scale(cr, sx_, sy_);
        art.paint(cr, *fonts_);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        cairo_surface_destroy(s);
    };
    if (size_t(stride) * size_t(h) <= kBanded || !paintsThroughImages(art.items())) {
        paint(data, h, stride, 0);
        return;
    }
    // A band at a time with rows to spare round it (only the band's own are
    // kept), so that the images it paints through are a band's, not the whole
    // art's: a sunburst background of 12 MiB would need as much again.
    std::vector<uint32_t> band(size_t(w) * size_t(kBand + 2 * kBandMargin));
    for (int y = 0; y < h; y += kBand) {
        const int top = std::max(0, y - kBandMargin), bottom = std::min(h, y + kBand + kBandMargin);
        std::fill(band.begin(), band.end(), 0u);
        paint(reinterpret_cast<unsigned char*>(band.data()), bottom - top, w * 4, top);
        for (int row = y; row < std::min(h, y + kBand); ++row) {
            std::memcpy(data + size_t(row) * size_t(stride), band.data() + size_t(row - top) * size_t(w), size_t(w) * 4);
        }
    }
}

const Renderer::Raster* Renderer::rasterFor(const std::shared_ptr<const ArtSource>& art, bool spare)
{
    Key key{art.get(), sx_, sy_};
    auto it = rasters_.find(key);
    if (it != rasters_.end() && !it->second->art.expired()) {
        if (!spare) it->second->lastUsed = frames_;
        return it->second.get();
    }
    if (it != rasters_.end()) {
        artBytes_ -= it->second->bytes(); // the art that had this address is gone
        rasters_.erase(it);
    }

    auto r = std::make_unique<Raster>();
    r->serial = ++serials_;
    r->art = art;
    r->lastUsed = spare ? 0 : frames_;
    auto* va = dynamic_cast<const VectorArt*>(art.get());
    const Rect e = va ? va->extent() : Rect{};
    if (!e.empty()) {
        const int x0 = int(std::floor(e.x * sx_ + kEps)), y0 = int(std::floor(e.y * sy_ + kEps));
        const int x1 = int(std::ceil((e.x + e.w) * sx_ - kEps)), y1 = int(std::ceil((e.y + e.h) * sy_ - kEps));
        r->ox = x0;
        r->oy = y0;
        r->w = std::clamp(x1 - x0, 1, 8192);
        r->h = std::clamp(y1 - y0, 1, 8192);
        if (spare && artBytes_ + r->bytes() > artBudget_) return nullptr;
        // Room is made first: the budget holds the new pixels too.
        if (stage_ != nullptr) keepWithinBudget(*stage_, r->bytes());
        r->pixels = newPixels(r->w, r->h);
        pixman_image_t* img = r->pixels.get();
        paintArt(*va, img, x0, y0);
        ++rasterisations_;
        r->tiles.reset(r->w, r->h);
        r->tiles.scan(img, {0, 0, r->w, r->h});
        if (r->tiles.allOpaque()) r->solid = opaqueView(r->pixels);
        artBytes_ += r->bytes();
    }
    auto* out = r.get();
    rasters_[key] = std::move(r);
    return out;
}

void Renderer::markHeld(const DisplayObject& o)
{
    auto hold = [this](const ArtSource* art) {
        auto it = rasters_.find(Key{art, sx_, sy_});
        if (it != rasters_.end()) it->second->lastUsed = frames_;
    };
    switch (o.kind()) {
    case DisplayObject::Kind::Shape:
        if (const auto& art = static_cast<const Shape&>(o).art()) hold(art.get());
        break;
    case DisplayObject::Kind::Reel:
        if (const auto& strip = static_cast<const ReelWindow&>(o).strip()) markHeld(*strip);
        break;
    case DisplayObject::Kind::Container:
        if (auto* clip = dynamic_cast<const Clip*>(&o)) {
            auto found = timelineArt_.find(clip->timeline().get());
            if (found != timelineArt_.end()) {
                for (const auto& art : found->second) {
                    if (auto a = art.lock()) hold(a.get());
                }
            }
        }
        for (const auto& k : static_cast<const Container&>(o).children()) markHeld(*k);
        break;
    default:
        break;
    }
}

void Renderer::keepWithinBudget(const Stage& stage, size_t room)
{
    if (artBytes_ + room <= artBudget_) return;
    auto drop = [this](auto it) {
        artBytes_ -= it->second->bytes();
        return rasters_.erase(it);
    };
    for (auto it = rasters_.begin(); it != rasters_.end();) it = it->second->art.expired() ? drop(it) : std::next(it);
    if (artBytes_ + room <= artBudget_) return;
    // What the stage holds stays; of the rest, the least recently drawn goes
    // first (of those drawn last in the same render, the first made), down to
    // a little under the budget (so that the next few new arts do not each
    // ask again). The order depends on nothing but the play, so the memory
    // a long play reaches does too.
    markHeld(stage);
    std::vector<decltype(rasters_)::iterator> others;
    for (auto it = rasters_.begin(); it != rasters_.end(); ++it) {
        if (it->second->lastUsed != frames_) others.push_back(it);
    }
    std::sort(others.begin(), others.end(), [](auto a, auto b) {
        const Raster &x = *a->second, &y = *b->second;
        return x.lastUsed != y.lastUsed ? x.lastUsed < y.lastUsed : x.serial < y.serial;
    });
    const size_t goal = artBudget_ - artBudget_ / 16;
    for (auto it : others) {
        if (artBytes_ + room <= goal) break;
        drop(it);
    }
    for (auto it = timelineArt_.begin(); it != timelineArt_.end();) {
        auto& arts = it->second;
        arts.erase(std::remove_if(arts.begin(), arts.end(), [](const auto& a) { return a.expired(); }), arts.end());
        it = arts.empty() ? timelineArt_.erase(it) : std::next(it);
    }
}

namespace {
constexpr long kWarmPixels = 120000; // art rasterised under a cover per frame, in pixels
}

bool Renderer::render(const Stage& stage, cairo_surface_t* target, double scaleX, double scaleY)
{
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    const bool whole = !partial_ || !valid_ || target != lastTarget_ || w != targetW_ || h != targetH_ ||
                       scaleX != sx_ || scaleY != sy_;
    sx_ = scaleX;
    sy_ = scaleY;
    targetW_ = w;
    targetH_ = h;
    lastTarget_ = target;
    stage_ = &stage;
    const PixelBox screen{0, 0, w, h};
    stageBox_ = boxOf({0, 0, stage.designWidth() * scaleX, stage.designHeight() * scaleY}).clipped(screen);

    ops_.clear();
    context_.clear();
    layerChanges_.clear();
    clipBoxes_.assign(1, screen);
    // Under a cover over the stage (a screen's splash) nothing of what it hides
    // is drawn: its art is rasterised a little each frame instead, so the first
    // frame is quick and the one that lifts the cover too.
    const DisplayObject* cover = findCover(stage, scaling(scaleX, scaleY));
    warmBudget_ = occlusion_ && cover != nullptr && cover == lastCover_ ? kWarmPixels : 0;
    lastCover_ = cover;
    // So is the groups' first buffer: the groups play draws (a row of tinted
    // symbols) fit in a quarter of the target, and fresh pages cost a frame of
    // play a fault each.
    if (warmBudget_ > 0) {
        if (groupPixels_.empty()) groupPixels_.resize(1);
        groupPixels_[0].resize(std::max(groupPixels_[0].size(), size_t(w) * size_t(h) / 4));
    }
    cover_ = cover;
    recordObject(stage, scaling(scaleX, scaleY), 1.0, false);
    cover_ = nullptr;
    coverPath_.clear();
    std::erase_if(laterArt_, [](const auto& l) { return l.second.owner.expired(); });

    drawn_ = whole ? std::vector<PixelBox>{screen} : changedAreas(ops_, previous_, screen, layerChanges_);
    if (!drawn_.empty()) {
        cairo_surface_flush(target);
        pixman_image_t* image = pixman_image_create_bits(
            cairo_image_surface_get_format(target) == CAIRO_FORMAT_RGB24 ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h,
            reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target)), cairo_image_surface_get_stride(target));
        drawAreas(ops_, Target{image, 0, 0, false}, drawn_);
        pixman_image_unref(image);
        for (const auto& b : drawn_) cairo_surface_mark_dirty_rectangle(target, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
    }
    // A layer not drawn this frame is let go with its image.
    // (Its memory is kept for the next new layer, up to a quarter screen: a layer
    // hidden for a frame comes back without the system's fresh pages.)
    size_t spare = 0;
    for (const auto& s : spareStores_) spare += s->size();
    for (auto it = layers_.begin(); it != layers_.end();) {
        if (it->second->lastUsed == frames_) {
            ++it;
            continue;
        }
        auto& store = it->second->store;
        if (store && spare + store->size() <= size_t(w) * size_t(h) / 4) {
            spare += store->size();
            spareStores_.push_back(std::move(store));
        }
        it = layers_.erase(it);
    }
    valid_ = true;
    std::swap(previous_, ops_);
    ops_.clear();
    keepWithinBudget(stage);
    stage_ = nullptr;
    ++frames_;
    return !drawn_.empty();
}

} // namespace platform
