/*
 * Draws a Stage into a cairo image by first recording it as a flat list of Ops and then playing
 * back only the areas whose Ops differ from the last render. render() runs the whole sequence:
 * recordObject and recordContent walk the tree, recordImage, recordReel and recordLayer append
 * Ops, changedAreas compares hashes, and drawArea paints. The stacks context_ and clipBoxes_ hold
 * what surrounds the object being recorded, so each push needs its pop before the method returns.
 * Rasters, layers and faded copies are cached between renders and stamped with frames_, which
 * decides when they are let go.
 */
#include "platform/render/renderer.hpp"
#include "platform/render/renderer_ops.hpp"

#include "platform/render/vector_art.hpp"

#include <algorithm>
#include <cmath>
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

// -------------------------------------------------------------------- Renderer


namespace {
void classifyTiles(Renderer::Raster& r);
}

// The shifted copies of h make the result depend on order. With plain XOR, the usual case of sx
// equal to sy would cancel out and leave only the pointer's hash.
size_t Renderer::KeyHash::operator()(const Key& k) const
{
    size_t h = std::hash<const void*>()(k.art);
    h ^= std::hash<double>()(k.sx) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<double>()(k.sy) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

Renderer::Renderer(std::shared_ptr<FontEngine> fonts) : fonts_(std::move(fonts)) {}

struct Renderer::Faded {
    cairo_surface_t* source = nullptr; // held, so its address is never reused while cached
    cairo_surface_t* surface = nullptr;
    cairo_pattern_t* pattern = nullptr;
    // No rounded alpha equals -1, so a new slot is drawn on its first use.
    double alpha = -1.0;
    unsigned lastFrame = 0;
    ~Faded()
    {
        if (pattern) cairo_pattern_destroy(pattern);
        if (surface) cairo_surface_destroy(surface);
        if (source) cairo_surface_destroy(source);
    }
};

// Defined here and not in the header because destroying the cached Faded objects needs their
// complete type.
Renderer::~Renderer() = default;

void Renderer::clearCache()
{
    layers_.clear();
    rasters_.clear();
    faded_.clear();
}

// Gives a pattern over a copy of the source with alpha already multiplied in, or nullptr when the
// pattern has no surface behind it; recordImage then keeps the original pattern and its alpha.
// There is one copy per source surface, redrawn in place when the rounded alpha differs, so the
// returned pattern belongs to the cache and the caller must not destroy it.
cairo_pattern_t* Renderer::fadedPattern(cairo_pattern_t* sourcePattern, double alpha)
{
    cairo_surface_t* source = nullptr;
    if (cairo_pattern_get_surface(sourcePattern, &source) != CAIRO_STATUS_SUCCESS || source == nullptr) return nullptr;
    auto& slot = faded_[source];
    if (!slot) {
        slot = std::make_unique<Faded>();
        slot->source = cairo_surface_reference(source);
        slot->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(source),
                                                   cairo_image_surface_get_height(source));
        slot->pattern = cairo_pattern_create_for_surface(slot->surface);
    }
    slot->lastFrame = frames_;
    // Alpha is held to steps of 1/255, the finest an 8-bit channel shows: 0.5 becomes 128/255.
    // Smaller changes reuse the copy as it stands.
    double a = std::round(alpha * 255.0) / 255.0;
    if (slot->alpha != a) {
        cairo_t* c = cairo_create(slot->surface);
        cairo_set_operator(c, CAIRO_OPERATOR_CLEAR); // a masked SOURCE would keep part of the old copy
        cairo_paint(c);
        cairo_set_operator(c, CAIRO_OPERATOR_OVER);
        cairo_set_source_surface(c, source, 0, 0);
        cairo_paint_with_alpha(c, a);
        cairo_destroy(c);
        cairo_surface_flush(slot->surface);
        slot->alpha = a;
    }
    return slot->pattern;
}

namespace {

// Brings `r.blocks` up to date inside `area` (in its pixels).
void classifyBlocksIn(const Renderer::Raster& r, const PixelBox& area)
{
    // The top byte of an RGB24 pixel is undefined, so it isn't read and every block of such an
    // image counts as opaque.
    bool rgb = cairo_image_surface_get_format(r.surface) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(r.surface);
    int stride = cairo_image_surface_get_stride(r.surface);
    PixelBox a = area.clipped({0, 0, r.w, r.h});
    if (a.empty()) return;
    for (int y = a.y0; y < a.y1; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        uint64_t* bits = r.blocks.data() + size_t(y) * size_t(r.blockWords);
        // A bit speaks for its whole block of eight pixels in one row, so blocks only partly
        // inside the area are scanned in full. An area of x 10..20 visits blocks 1 and 2, that is
        // pixels 8 to 23. At the right edge the block ends at r.w.
        for (int b = a.x0 / 8; b <= (a.x1 - 1) / 8; ++b) {
            bool opaque = true;
            for (int x = b * 8; x < std::min(r.w, b * 8 + 8) && opaque && !rgb; ++x) opaque = row[x] >> 24 == 255;
            const uint64_t bit = uint64_t(1) << (b % 64);
            // Block 70 lives in word 1 as bit 6. The bit is cleared as well as set, since a
            // repainted layer may have lost its opacity there.
            bits[b / 64] = opaque ? bits[b / 64] | bit : bits[b / 64] & ~bit;
        }
    }
}

// Classifies the tiles of `r` that meet `area` (in its pixels).
void classifyTilesIn(Renderer::Raster& r, const PixelBox& area)
{
    // An empty vector means nobody has asked for the blocks yet; opaqueBlocks then builds them
    // from the current pixels, so there is nothing to update here.
    if (!r.blocks.empty()) classifyBlocksIn(r, area);
    r.opaqueChecked = {}; // its pixels changed: ask again
    const int T = Renderer::Raster::kTile;
    bool rgb = cairo_image_surface_get_format(r.surface) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(r.surface);
    int stride = cairo_image_surface_get_stride(r.surface);
    PixelBox a = area.clipped({0, 0, r.w, r.h});
    if (a.empty()) return;
    for (int ty = a.y0 / T; ty <= (a.y1 - 1) / T; ++ty) {
        for (int tx = a.x0 / T; tx <= (a.x1 - 1) / T; ++tx) {
            // Starting from the opposite ends lets the first pixel set both. The scan goes on
            // while the tile may still be wholly opaque (lo at 255) or wholly clear (hi at 0). As
            // above, tiles are scanned whole even when the area only touches them.
            uint32_t lo = 255, hi = 0;
            // A row that makes the tile mixed ends the scan.
            for (int y = ty * T; y < std::min(r.h, ty * T + T) && (lo == 255 || hi == 0); ++y) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
                for (int x = tx * T; x < std::min(r.w, tx * T + T); ++x) {
                    uint32_t al = rgb ? 255 : row[x] >> 24;
                    lo = std::min(lo, al);
                    hi = std::max(hi, al);
                }
            }
            uint8_t kind = lo == 255 ? Renderer::Raster::Opaque : hi == 0 ? Renderer::Raster::Clear : Renderer::Raster::Mixed;
            r.tiles[size_t(ty) * size_t(r.tilesX) + size_t(tx)] = kind;
        }
    }
}

void classifyTiles(Renderer::Raster& r)
{
    const int T = Renderer::Raster::kTile;
    // Rounded up, so an image one pixel wider than a tile gets two columns, the second cut short
    // by r.w during the scan.
    r.tilesX = (r.w + T - 1) / T;
    r.tilesY = (r.h + T - 1) / T;
    r.tiles.assign(size_t(r.tilesX) * size_t(r.tilesY), Renderer::Raster::Mixed);
    classifyTilesIn(r, {0, 0, r.w, r.h});
}


} // namespace

// Built on the first request and afterwards kept current by classifyTilesIn. A raster without a
// surface gives an empty vector, which the caller must expect.
const std::vector<uint64_t>& opaqueBlocks(const Renderer::Raster& r)
{
    if (r.blocks.empty() && r.surface && r.w > 0 && r.h > 0) {
        cairo_surface_flush(r.surface);
        // Each row starts on a fresh 64-bit word. A width of 600 makes 75 blocks and so 2 words
        // per row.
        r.blockWords = ((r.w + 7) / 8 + 63) / 64;
        r.blocks.assign(size_t(r.blockWords) * size_t(r.h), 0);
        classifyBlocksIn(r, {0, 0, r.w, r.h});
    }
    return r.blocks;
}

namespace {

// A running 64-bit hash (FNV-1a over 64-bit words, then mixed).
struct Hasher {
    uint64_t h = 0xcbf29ce484222325ull;
    Hasher& add(uint64_t v)
    {
        h ^= v;
        h *= 0x100000001b3ull;
        h ^= h >> 29;
        return *this;
    }
    // Hashes the bit pattern, not the value: 0.0 and -0.0 differ. The worst this does is redraw
    // something that looks the same.
    Hasher& add(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return add(bits);
    }
    Hasher& add(const void* p) { return add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    Hasher& add(const Matrix& m) { return add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty); }
};

bool drawable(const DisplayObject& o) { return o.visible() && !o.drawnElsewhere() && o.alpha() > 0.0; }

// Whether more than one child would draw: fading such a container needs a group.
bool severalDrawn(const Container& c)
{
    // Counts direct children only and stops at the second. A lone child that is itself a container
    // is asked the same question when recordObject reaches it.
    int n = 0;
    for (const auto& k : c.children()) {
        if (drawable(*k) && ++n > 1) return true;
    }
    return false;
}

} // namespace

// Finds or makes the image of this art at the current scale. The Raster is owned through a
// unique_ptr, so the returned pointer stays good while the map grows, until the entry is pruned,
// replaced or cleared. Art that is not a VectorArt, or has an empty extent, gets an entry too,
// with a null pattern that the caller has to check.
const Renderer::Raster* Renderer::rasterFor(const std::shared_ptr<const ArtSource>& art)
{
    Key key{art.get(), sx_, sy_};
    auto it = rasters_.find(key);
    // The key holds a bare address, which new art may take over once the old art is gone. The
    // expired weak reference tells the two apart, and the stale entry is then replaced below.
    if (it != rasters_.end() && !it->second->art.expired()) {
        it->second->lastUsed = frames_;
        return it->second.get();
    }

    auto r = std::make_unique<Raster>();
    r->art = art;
    r->lastUsed = frames_;
    if (auto* va = dynamic_cast<const VectorArt*>(art.get())) {
        Rect e = va->extent();
        if (!e.empty()) {
            // Edges round outwards to whole pixels, with kEps absorbing floating-point noise: an
            // edge a hair above 20 stays at 20 and doesn't add an empty column up to 21.
            int x0 = int(std::floor(e.x * sx_ + kEps)), y0 = int(std::floor(e.y * sy_ + kEps));
            int x1 = int(std::ceil((e.x + e.w) * sx_ - kEps)), y1 = int(std::ceil((e.y + e.h) * sy_ - kEps));
            r->ox = x0;
            r->oy = y0;
            // Very thin art still gets one pixel. Art over 8192 pixels is cut off at the right or
            // bottom, not scaled down.
            r->w = std::clamp(x1 - x0, 1, 8192);
            r->h = std::clamp(y1 - y0, 1, 8192);
            cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r->w, r->h);
            cairo_t* cr = cairo_create(img);
            // Moved before scaling because x0 and y0 are already in device pixels. The art's top
            // left corner lands on image pixel 0,0, and ox, oy remember the shift for
            // recordContent.
            cairo_translate(cr, -x0, -y0);
            cairo_scale(cr, sx_, sy_);
            va->paint(cr, *fonts_);
            cairo_destroy(cr);
            cairo_surface_flush(img);
            // Set early because classifyTiles reads the pixels through r->surface; it is set again
            // below in case the image is swapped for an RGB24 one.
            r->surface = img;
            classifyTiles(*r);
            bool allOpaque = std::all_of(r->tiles.begin(), r->tiles.end(), [](uint8_t t) { return t == Raster::Opaque; });
            // The RGB24 format is also what recordImage looks for when it marks an Op as an opaque
            // cover.
            if (allOpaque) {
                // Same bytes, but pixman copies an opaque image without blending.
                cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r->w, r->h);
                cairo_surface_flush(rgb);
                // Both formats use four bytes per pixel at the same width, so one stride serves
                // both and the rows copy as a single block.
                int stride = cairo_image_surface_get_stride(img);
                std::memcpy(cairo_image_surface_get_data(rgb), cairo_image_surface_get_data(img),
                            size_t(stride) * size_t(r->h));
                cairo_surface_mark_dirty(rgb);
                cairo_surface_destroy(img);
                img = rgb;
            }
            r->surface = img;
            r->pattern = cairo_pattern_create_for_surface(img);
            // A second reference to the surface, shared with the Ops that draw it. The pixels stay
            // alive for a recorded Op even after the raster leaves the cache.
            r->keep = std::shared_ptr<const void>(cairo_surface_reference(img),
                                                  [](const void* s) { cairo_surface_destroy((cairo_surface_t*)s); });
        }
    }
    auto* out = r.get();
    rasters_[key] = std::move(r);
    return out;
}

namespace {
constexpr unsigned kKeepRenders = 120; // renders an undrawn raster is kept
constexpr long kWarmPixels = 120000;    // art rasterised under a cover per frame, in pixels
}

// Runs after frames_ has moved on. Something last used in render 10 survives while frames_ is at
// most 130, and goes at the end of render 130, its 120th render unused.
void Renderer::prune()
{
    for (auto it = faded_.begin(); it != faded_.end();) {
        if (frames_ - it->second->lastFrame > kKeepRenders) it = faded_.erase(it);
        else ++it;
    }
    // Art not drawn for two seconds of frames (a machine left behind) is let
    // go: memory holds what the screen shows, not the screens visited before.
    for (auto it = rasters_.begin(); it != rasters_.end();) {
        if (it->second->art.expired() || frames_ - it->second->lastUsed > kKeepRenders) it = rasters_.erase(it);
        else ++it;
    }
}

// Records the stage, repaints what changed and returns whether anything was painted. Partial
// drawing relies on the target still holding the pixels of the previous render; a caller that has
// altered them has to make the next render a whole one.
bool Renderer::render(const Stage& stage, cairo_surface_t* target, double scaleX, double scaleY)
{
    int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    // The previous Ops are in device pixels of one target at one size and scale. If any of these
    // differ, comparing against them means nothing and everything is drawn.
    bool whole = !partial_ || !valid_ || target != lastTarget_ || w != targetW_ || h != targetH_ || scaleX != sx_ ||
                 scaleY != sy_;
    sx_ = scaleX;
    sy_ = scaleY;
    targetW_ = w;
    targetH_ = h;
    lastTarget_ = target;

    ops_.clear();
    context_.clear();
    layerChanges_.clear();
    // The bottom entry is the target itself. It stays for the whole recording, which is why the
    // recorders can use clipBoxes_.back() without checking.
    clipBoxes_.assign(1, PixelBox{0, 0, w, h});
    // Under a cover over the whole target (a screen's splash) nothing shows:
    // it is not drawn, and its art is rasterised a little each frame instead,
    // so the first frame is quick and the one that lifts the cover too (texts
    // wait for it: they are quick).
    const DisplayObject* cover = occlusion_ ? findCover(stage, scaling(scaleX, scaleY)) : nullptr;
    // The first frame under a new cover has a budget of 0; warming starts with the second frame
    // that finds the same cover.
    warmBudget_ = cover != nullptr && cover == lastCover_ ? kWarmPixels : 0;
    lastCover_ = cover;
    cover_ = cover;
    recordObject(stage, scaling(scaleX, scaleY), 1.0, false);
    // Cleared again in case the walk ended without meeting the cover; otherwise the pointer would
    // outlive this render.
    cover_ = nullptr;
    coverPath_.clear();

    drawn_.clear();
    // A repaint inside a layer leaves that layer's Op hash as it was, since the hash names only
    // the surface and its place. layerChanges_ carries those areas over to the comparison.
    if (whole) drawn_.push_back({0, 0, w, h});
    else drawn_ = changedAreas(ops_, previous_, {0, 0, w, h}, layerChanges_);
    if (!drawn_.empty()) {
        cairo_t* cr = cairo_create(target);
        for (const auto& box : drawn_) drawArea(Pass{cr, ops_, false}, box);
        cairo_destroy(cr);
    }
    // A layer not drawn this frame is let go with its image.
    for (auto it = layers_.begin(); it != layers_.end();) {
        // Has to come before ++frames_, or every layer would look unused.
        if (it->second->lastUsed != frames_) it = layers_.erase(it);
        else ++it;
    }
    valid_ = true;
    // This frame's Ops become the ones the next render compares against.
    std::swap(previous_, ops_);
    ops_.clear();
    ++frames_;
    prune(); // every render, so what a screen left behind holds ends at a fixed time
    return !drawn_.empty();
}

// ------------------------------------------------------------------ recording

void Renderer::pushContext(uint64_t h)
{
    uint64_t outer = context_.empty() ? 0 : context_.back();
    context_.push_back(Hasher{}.add(outer).add(h).h);
}

void Renderer::popContext() { context_.pop_back(); }

// Records one object with its subtree, given the matrix and alpha gathered from its ancestors. A
// non-null local replaces the object's own matrix and also lets a drawnElsewhere object through,
// which is how recordReel draws its strip.
void Renderer::recordObject(const DisplayObject& o, const Matrix& parent, double alpha, bool crisp,
                            const Matrix* local)
{
    if (cover_ != nullptr) {
        if (&o == cover_) {
            cover_ = nullptr; // drawn, and all that comes after it
        } else if (underCover(o)) {
            warm(o, parent);
            return;
        }
    }
    if (!o.visible() || (o.drawnElsewhere() && local == nullptr)) return;
    double a = alpha * o.alpha();
    if (a <= 0.0) return;
    Matrix m = parent * (local ? *local : o.localMatrix());
    // A zero scale draws nothing, and a singular matrix would put cairo in an
    // error state that stops every later draw of the frame.
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12) return;
    const Tint& tint = o.tint();
    auto* c = o.kind() == DisplayObject::Kind::Container ? static_cast<const Container*>(&o) : nullptr;
    // Two overlapping children at half strength would let the lower one shine through the upper.
    // The group draws both in full and fades the result once. With a single drawn child, passing
    // alpha down gives the same picture without that cost.
    bool fade = c != nullptr && a < 1.0 && severalDrawn(*c);
    if (tint.none() && !fade) {
        recordContent(o, parent, m, a, crisp);
        return;
    }
    // A group over just the subtree's pixels.
    PixelBox box = boxOf(deviceExtent(o, parent, local)).clipped({0, 0, targetW_, targetH_});
    if (box.empty()) return;
    Op push;
    push.kind = Op::Kind::PushGroup;
    push.bounds = box.clipped(clipBoxes_.back());
    push.tint = tint;
    push.alpha = a;
    size_t at = ops_.size();
    // From here the context, the clip box and recordGroups_ must all be undone before the closing
    // Op. The children are recorded at alpha 1, so the group's tint and alpha go into the context:
    // otherwise a fade would leave their hashes unchanged and nothing would be redrawn.
    ops_.push_back(push);
    pushContext(Hasher{}.add(uint64_t(2)).add(uint64_t(box.x0)).add(uint64_t(box.y0)).add(uint64_t(box.x1))
                    .add(uint64_t(box.y1)).add(uint64_t(tint.rgb)).add(tint.amount).add(a).h);
    clipBoxes_.push_back(push.bounds);
    ++recordGroups_;
    recordContent(o, parent, m, 1.0, crisp);
    --recordGroups_;
    clipBoxes_.pop_back();
    popContext();
    // Indices are used because ops_ may have moved in memory meanwhile. With the opening at 4 and
    // three Ops inside, end becomes 8, the place of the closing Op, whose own end points back to
    // 4.
    ops_[at].end = ops_.size();
    // The group's own box, which the playback clips to.
    ops_[at].inner = box;
    Op pop;
    pop.kind = Op::Kind::PopGroup;
    pop.end = at; // a closing operation names its opening one
    ops_.push_back(std::move(pop));
}

// Turns one object into Ops according to its kind; visibility, alpha and tint have been dealt with
// by recordObject. A reel gets the parent matrix, because its window rectangle is given in the
// parent's space.
void Renderer::recordContent(const DisplayObject& o, const Matrix& parent, const Matrix& m, double alpha, bool crisp)
{
    const auto kind = o.kind();
    if (kind == DisplayObject::Kind::Reel) {
        auto* rw = static_cast<const ReelWindow*>(&o);
        recordReel(*rw, parent, alpha, crisp);
    } else if (kind == DisplayObject::Kind::Shape) {
        auto* shape = static_cast<const Shape*>(&o);
        if (!shape->art()) return;
        const Raster* r = rasterFor(shape->art());
        if (r->pattern == nullptr) return;
        // Read from the right: image pixel to device position of the raster, back to art units,
        // then through m, which contains the scale again. For art at the origin with scale 2 and
        // ox 10, pixel 5 goes to 15, to 7.5 and to 15. The scales cancel, leaving a plain shift
        // that recordImage can copy unsmoothed.
        Matrix toDevice = m * scaling(1.0 / sx_, 1.0 / sy_) * translateBy(r->ox, r->oy);
        recordImage(r->pattern, r->keep, r, r->w, r->h, toDevice, alpha, crisp);
    } else if (kind == DisplayObject::Kind::Text) {
        auto* tf = static_cast<const TextField*>(&o);
        // With unequal scales the glyphs are made for the larger one, so the other axis shrinks
        // them instead of stretching them.
        double scale = std::max(sx_, sy_);
        auto img = fonts_->rasterize(tf->text(), tf->format(), scale);
        if (!img) return;
        double left = 0.0;
        // In a box 100 wide, a 60 wide text starts at 20 when centred and at 40 when
        // right-aligned. A text wider than its box starts at a negative position and spills out;
        // it isn't clipped here.
        if (tf->format().align == TextFormat::Align::Center) left = (tf->boxWidth() - img->width) / 2.0;
        if (tf->format().align == TextFormat::Align::Right) left = tf->boxWidth() - img->width;
        double top = (tf->boxHeight() - img->height) / 2.0;
        Matrix toDevice = m * translateBy(left, top) * scaling(1.0 / scale, 1.0 / scale) *
                          translateBy(-img->originX, -img->originY);
        // Unscaled text always lands on whole pixels: sharp glyphs matter more than sub-pixel motion.
        recordImage(img->pattern, img, nullptr, cairo_image_surface_get_width(img->surface),
                    cairo_image_surface_get_height(img->surface), toDevice, alpha, crisp, true);
    } else if (kind == DisplayObject::Kind::Container) {
        auto* c = static_cast<const Container*>(&o);
        if (const auto& clip = c->clipRect()) {
            // Its children drawn inside its clip rectangle only (a span, as a reel window's).
            PixelBox box = grown(boxOf(m.mapRect(*clip)), 1).clipped(clipBoxes_.back());
            // Nothing of the subtree can show, so its children are not walked at all.
            if (box.empty()) return;
            Op push;
            push.kind = Op::Kind::PushClip;
            push.d = m;
            push.rect = *clip;
            push.bounds = box;
            size_t at = ops_.size();
            ops_.push_back(std::move(push));
            // The clip goes into the context so that resizing or moving it changes the hashes of
            // the children.
            pushContext(Hasher{}.add(uint64_t(2)).add(m).add(clip->x).add(clip->y).add(clip->w).add(clip->h).h);
            clipBoxes_.push_back(box);
            {
                ClipScope inClip(*this, m);
                recordChildren(*c, m, alpha, crisp);
            }
            clipBoxes_.pop_back();
            popContext();
            ops_[at].end = ops_.size();
            Op pop;
            pop.kind = Op::Kind::PopClip;
            ops_.push_back(std::move(pop));
            return;
        }
        recordChildren(*c, m, alpha, crisp);
    }
}

// Keeps the drawing order while gathering neighbouring cachedLayer children into one layer. For A
// and B cached, C plain and D cached, it records a layer of A and B, then C, then a layer of D.
void Renderer::recordChildren(const Container& c, const Matrix& m, double alpha, bool crisp)
{
    const auto& kids = c.children();
    for (size_t i = 0; i < kids.size();) {
        if (cover_ != nullptr && underCover(*kids[i])) {
            warm(*kids[i], m);
            ++i;
            continue;
        }
        if (kids[i]->cachedLayer() && !inLayer_) {
            size_t j = i;
            while (j < kids.size() && kids[j]->cachedLayer()) ++j;
            recordLayer(c, i, j, m, alpha, crisp);
            i = j;
            continue;
        }
        recordObject(*kids[i], m, alpha, crisp);
        ++i;
    }
}

// Records children first to last as usual, takes their Ops back out of ops_, brings the layer's
// image up to date from them, and leaves a single Image Op in their place. The image therefore
// already contains the children's alpha and any clipping inside the run.
void Renderer::recordLayer(const Container& c, size_t first, size_t last, const Matrix& m, double alpha, bool crisp)
{
    const auto& kids = c.children();
    size_t at = ops_.size();
    inLayer_ = true; // a run inside a layer is drawn as part of it
    for (size_t k = first; k < last; ++k) recordObject(*kids[k], m, alpha, crisp);
    inLayer_ = false;
    if (ops_.size() == at) return;
    std::vector<Op> now(std::make_move_iterator(ops_.begin() + long(at)), std::make_move_iterator(ops_.end()));
    ops_.resize(at);
    PixelBox box;
    for (Op& op : now) {
        // These ends are indices into ops_ and must become indices into now: with the run starting
        // at 30, an end of 34 becomes 4. It also keeps layer.previous comparable when the run
        // starts elsewhere in the next frame.
        if (op.kind == Op::Kind::PushClip || op.kind == Op::Kind::PushGroup || op.kind == Op::Kind::PopGroup) op.end -= at;
        // Only Ops that paint count; clips and groups merely surround them.
        if (op.kind == Op::Kind::Image || op.kind == Op::Kind::Fill) box = box.united(op.bounds);
    }
    if (box.empty()) return;

    // Layers are found by their first child. If another child comes to lead the run, a new layer
    // is made, and the old one goes at the end of the render unless something else used it.
    auto& slot = layers_[kids[first].get()];
    if (!slot) slot = std::make_unique<Layer>();
    Layer& layer = *slot;
    layer.lastUsed = frames_;
    Raster& img = layer.image;
    int w = box.x1 - box.x0, h = box.y1 - box.y0;
    // Old pixels are placed relative to the old box, so any change of box, even a move at the same
    // size, means drawing the whole image again.
    bool fresh = !partial_ || img.surface == nullptr || layer.box != box;
    if (img.surface == nullptr || img.w != w || img.h != h) {
        if (img.pattern) cairo_pattern_destroy(img.pattern);
        if (img.surface) cairo_surface_destroy(img.surface);
        img.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        img.pattern = cairo_pattern_create_for_surface(img.surface);
        img.keep = std::shared_ptr<const void>(cairo_surface_reference(img.surface),
                                               [](const void* s) { cairo_surface_destroy((cairo_surface_t*)s); });
        img.w = w;
        img.h = h;
        img.tilesX = (w + Raster::kTile - 1) / Raster::kTile;
        img.tilesY = (h + Raster::kTile - 1) / Raster::kTile;
        // Mixed makes no promise about the pixels; classifyTilesIn sets the real kinds after the
        // drawing below.
        img.tiles.assign(size_t(img.tilesX) * size_t(img.tilesY), Raster::Mixed);
        img.blocks.clear();
    }
    std::vector<PixelBox> areas = fresh ? std::vector<PixelBox>{box} : changedAreas(now, layer.previous, box, {});
    if (!areas.empty()) {
        // Drawn in device pixels: the image's corner is `box`'s.
        cairo_surface_set_device_offset(img.surface, -box.x0, -box.y0);
        cairo_t* cr = cairo_create(img.surface);
        for (const auto& a : areas) drawArea(Pass{cr, now, true}, a);
        cairo_destroy(cr);
        // The offset belongs to the surface, so left in place it would also shift the image when
        // its pattern is drawn to the target.
        cairo_surface_set_device_offset(img.surface, 0, 0);
        cairo_surface_flush(img.surface);
        // Tiles are counted from the image's corner: with box.x0 at 100, an area of x 120..140 is
        // 20..40 here.
        for (const auto& a : areas) classifyTilesIn(img, {a.x0 - box.x0, a.y0 - box.y0, a.x1 - box.x0, a.y1 - box.y0});
        // A fresh image needs no entry: a new box changes the hash of the layer's Op, and with
        // partial_ off the whole target is redrawn anyway.
        if (!fresh) layerChanges_.insert(layerChanges_.end(), areas.begin(), areas.end());
    }
    layer.box = box;
    layer.previous = std::move(now);

    Op op;
    op.kind = Op::Kind::Image;
    op.paint = Op::Paint::Rectangle;
    // The image is already in device pixels and sits at a whole offset, so nearest sampling copies
    // it one to one.
    op.filter = CAIRO_FILTER_NEAREST;
    op.pattern = img.pattern;
    op.keepAlive = img.keep;
    op.raster = &img;
    op.d = translateBy(box.x0, box.y0);
    op.w = w;
    op.h = h;
    op.bounds = box;
    op.hash = Hasher{}.add(context_.empty() ? 0 : context_.back()).add(static_cast<const void*>(img.surface))
                  .add(op.d).add(uint64_t(w)).add(uint64_t(h)).h;
    ops_.push_back(std::move(op));
}

// Settles the placement, filter and paint method of one image and appends its Op, or nothing if it
// misses the current clip box. toDevice maps image pixels to target pixels; crisp rules out
// smoothing, and snap moves unscaled images to whole pixels even when crisp is off.
void Renderer::recordImage(cairo_pattern_t* pattern, std::shared_ptr<const void> keepAlive, const Raster* raster,
                           int w, int h, const Matrix& toDevice, double alpha, bool crisp, bool snap)
{
    Matrix d = toDevice;
    bool unscaled = std::abs(d.a - 1.0) < kEps && std::abs(d.d - 1.0) < kEps && std::abs(d.b) < kEps &&
                    std::abs(d.c) < kEps;
    // A shift of 12.0004 counts as whole and becomes 12. At 12.3 a plain image keeps its place and
    // is smoothed, while a crisp or snapped one moves to 12.
    bool aligned = unscaled && std::abs(d.tx - std::round(d.tx)) < 1e-3 && std::abs(d.ty - std::round(d.ty)) < 1e-3;
    cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
    if (aligned || ((crisp || snap) && unscaled)) {
        d = {1, 0, 0, 1, std::round(d.tx), std::round(d.ty)};
        filter = CAIRO_FILTER_NEAREST;
    } else if (crisp || std::abs(d.b) > kEps || std::abs(d.c) > kEps) {
        // Turning art (the lobby's flare) is soft by design: nearest sampling costs
        // a fraction of a smoothed rotated composite and looks the same on it.
        filter = CAIRO_FILTER_NEAREST;
    }
    // Off-target (or clipped away) images cost nothing.
    Rect dev = d.mapRect({0, 0, double(w), double(h)});
    const SourceHull* hull = nullptr;
    // The hull is worked out once per raster and kept there, as finding it means reading the
    // image's pixels.
    auto hullOf = [](const Raster& r) -> const SourceHull* {
        if (!r.hull) {
            cairo_surface_flush(r.surface);
            r.hull = SourceHull::of({cairo_image_surface_get_data(r.surface), r.w, r.h,
                                     cairo_image_surface_get_stride(r.surface),
                                     cairo_image_surface_get_format(r.surface) == CAIRO_FORMAT_RGB24});
        }
        return &*r.hull;
    };
    if (raster && raster->surface && (std::abs(d.b) > kEps || std::abs(d.c) > kEps)) {
        // A turned image reaches only as far as its pixels that are not clear: a
        // turned round glow touches far less than its turned square.
        hull = hullOf(*raster);
        Point c[8];
        hull->corners(c);
        // The extent of the eight mapped corners replaces the mapped rectangle, giving smaller
        // bounds and so less to redraw when the image turns.
        Point lo = d.apply(c[0]), hi = lo;
        for (int k = 1; k < 8; ++k) {
            Point p = d.apply(c[k]);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        dev = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    PixelBox bounds = grown(boxOf(dev), 1).clipped(clipBoxes_.back());
    if (bounds.empty()) return;
    cairo_surface_t* source = nullptr;
    cairo_pattern_get_surface(pattern, &source);
    Op op;
    op.kind = Op::Kind::Image;
    // Taken before the fade below swaps the pattern and sets alpha to 1. The faded copy keeps its
    // surface while its strength changes, so a hash made afterwards would miss a fade step.
    op.hash = Hasher{}.add(context_.empty() ? 0 : context_.back()).add(static_cast<const void*>(source)).add(d)
                  .add(alpha).add(uint64_t(filter)).add(uint64_t(w)).add(uint64_t(h)).h;
    bool turned = std::abs(d.b) > kEps || std::abs(d.c) > kEps;
    // With alpha moved into the pixels the image counts as full strength, so nearestDirect below
    // can still hold for a fading turned image.
    if (turned && alpha < 1.0) {
        if (cairo_pattern_t* faded = fadedPattern(pattern, alpha)) {
            pattern = faded;
            alpha = 1.0;
            raster = nullptr; // a faded copy has no tiles of its own
        }
    }
    if (hull) {
        op.hulled = true;
        op.hull = *hull;
    }
    op.pattern = pattern;
    op.keepAlive = std::move(keepAlive);
    op.raster = raster;
    op.turned = turned;
    // A scaled or turned composite's rounding depends on the extent it is drawn
    // over: such an image is always drawn whole, clipped to its own bounds.
    op.resampled = !(std::abs(std::abs(d.a) - 1.0) < kEps && std::abs(std::abs(d.d) - 1.0) < kEps &&
                        std::abs(d.b) < kEps && std::abs(d.c) < kEps);
    // Our own samplers take turned (and crisp scaled) images at full strength,
    // and smooth ones moved or scaled but not turned (nor mirrored across, which
    // they would draw a pixel at a time).
    bool upright = filter == CAIRO_FILTER_BILINEAR && std::abs(d.b) < kEps && std::abs(d.c) < kEps && d.a > 0;
    // Only where the playback will draw them so: outside groups and turned clips,
    // nearest ones outside clips altogether (cairo draws those, whole).
    bool reachable = recordGroups_ == 0 && recordTurnedClips_ == 0;
    bool nearestDirect = op.resampled && filter == CAIRO_FILTER_NEAREST && alpha >= 1.0 && recordClips_ == 0;
    if (ownSamplers_ && reachable && (nearestDirect || upright)) {
        // The pattern is asked again because it may now be the faded copy, whose format can differ
        // from the source's.
        cairo_surface_t* drawn = nullptr;
        cairo_pattern_get_surface(pattern, &drawn);
        cairo_format_t f = drawn ? cairo_image_surface_get_format(drawn) : CAIRO_FORMAT_INVALID;
        op.direct = f == CAIRO_FORMAT_ARGB32 || f == CAIRO_FORMAT_RGB24;
        // A smooth rounded glow's clear corners are not visited either.
        if (op.direct && upright && raster && raster->surface && !op.hulled) {
            // Turned images were given their hull above; this adds it for smooth upright ones.
            op.hulled = true;
            op.hull = *hullOf(*raster);
        }
    }
    op.d = d;
    op.filter = filter;
    op.alpha = alpha;
    op.w = w;
    op.h = h;
    op.bounds = bounds;
    if (alpha >= 1.0) op.paint = filter == CAIRO_FILTER_NEAREST && unscaled ? Op::Paint::Rectangle : Op::Paint::Bounded;
    else op.paint = Op::Paint::WithAlpha;
    // An opaque image drawn at full strength on no group covers its inside.
    if (alpha >= 1.0 && !turned && source != nullptr &&
        cairo_image_surface_get_format(source) == CAIRO_FORMAT_RGB24) {
        // Rounded inwards, to pixels covered completely: x 10.3..50.7 gives 11..50. Smoothing
        // blends the edge pixels with what lies beyond the image, so one more pixel comes off each
        // side, leaving 12..49.
        PixelBox inside{int(std::ceil(dev.x)), int(std::ceil(dev.y)), int(std::floor(dev.x + dev.w)),
                        int(std::floor(dev.y + dev.h))};
        if (filter != CAIRO_FILTER_NEAREST) inside = grown(inside, -1);
        op.inner = inside.clipped(clipBoxes_.back());
        op.opaqueCover = !op.inner.empty();
    }
    ops_.push_back(std::move(op));
}

// Counts the clips open around the Ops being recorded, for as long as the scope lives. recordImage
// reads the counts to decide whether an image may be drawn directly, so every PushClip needs a
// scope around the recording of its contents.
Renderer::ClipScope::ClipScope(Renderer& renderer, const Matrix& m)
    : r(renderer), turned(std::abs(m.b) > 1e-9 || std::abs(m.c) > 1e-9)
{
    ++r.recordClips_;
    r.recordTurnedClips_ += turned ? 1 : 0;
}

Renderer::ClipScope::~ClipScope()
{
    --r.recordClips_;
    r.recordTurnedClips_ -= turned ? 1 : 0;
}

// Records the window as a clip, an optional background fill, and the strip once per drawing
// offset, which lets several copies of one strip fill the window.
void Renderer::recordReel(const ReelWindow& w, const Matrix& parent, double alpha, bool crisp)
{
    const Rect& r = w.rect();
    PixelBox box = grown(boxOf(parent.mapRect(r)), 1).clipped(clipBoxes_.back());
    if (box.empty()) return;
    Op push;
    push.kind = Op::Kind::PushClip;
    push.d = parent;
    push.rect = r;
    push.bounds = box;
    size_t at = ops_.size();
    ops_.push_back(std::move(push));
    // The leading 1 sets this context apart from the clip and group contexts, which start with 2.
    pushContext(Hasher{}.add(uint64_t(1)).add(parent).add(r.x).add(r.y).add(r.w).add(r.h).h);
    clipBoxes_.push_back(box);
    ClipScope inClip(*this, parent);
    unsigned fill = w.fillArgb();
    // A fill with zero alpha would paint nothing, so no Op is made for it.
    if ((fill >> 24) != 0) {
        Op f;
        f.kind = Op::Kind::Fill;
        f.argb = fill;
        f.alpha = alpha;
        f.bounds = box;
        f.hash = Hasher{}.add(context_.back()).add(uint64_t(fill)).add(alpha).h;
        ops_.push_back(std::move(f));
    }
    const auto& strip = w.strip();
    if (strip) {
        Matrix local = strip->localMatrix();
        for (double y : w.drawOffsets()) {
            // Only the vertical position is replaced; the strip's scale and horizontal place stay
            // as its own matrix has them.
            local.ty = y;
            // Without smoothing the strip is recorded as crisp, so unscaled symbols keep to whole
            // pixels while the reel moves.
            recordObject(*strip, parent, alpha, crisp || !w.smoothing(), &local);
        }
    }
    clipBoxes_.pop_back();
    popContext();
    ops_[at].end = ops_.size();
    Op pop;
    pop.kind = Op::Kind::PopClip;
    ops_.push_back(std::move(pop));
}

// Estimates where a subtree may draw, for sizing a group before its contents are recorded. It has
// to err on the large side, as anything beyond it would be cut from the group. A container's own
// clip rectangle is ignored, which can only make the result larger.
Rect Renderer::deviceExtent(const DisplayObject& o, const Matrix& parent, const Matrix* local) const
{
    if (!o.visible() || (o.drawnElsewhere() && local == nullptr)) return {};
    Matrix m = parent * (local ? *local : o.localMatrix());
    if (auto* rw = dynamic_cast<const ReelWindow*>(&o)) return parent.mapRect(rw->rect());
    if (auto* shape = dynamic_cast<const Shape*>(&o)) {
        auto* va = dynamic_cast<const VectorArt*>(shape->art().get());
        Rect e = va ? va->extent() : o.localBounds();
        // One unit is added on each side for edges that spill past the nominal extent.
        return m.mapRect({e.x - 1, e.y - 1, e.w + 2, e.h + 2});
    }
    if (auto* tf = dynamic_cast<const TextField*>(&o)) {
        Point sz = fonts_->measure(tf->text(), tf->format());
        double w = std::max(tf->boxWidth(), sz.x), h = std::max(tf->boxHeight(), sz.y);
        double pad = tf->format().size * 0.25;
        // Covers the text whichever way it is aligned. A box 100 wide with text 140 wide at size
        // 20 has a pad of 5 and gives x from -45 to 145: right-aligned text spans -40..100 and
        // left-aligned text 0..140.
        return m.mapRect({tf->boxWidth() - w - pad, tf->boxHeight() / 2 - h / 2 - pad, 2 * w - tf->boxWidth() + 2 * pad,
                          h + 2 * pad});
    }
    Rect out{};
    if (auto* c = dynamic_cast<const Container*>(&o)) {
        for (const auto& k : c->children()) out = out.united(deviceExtent(*k, m));
    }
    return out;
}

} // namespace platform
