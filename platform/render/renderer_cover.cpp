// The renderer's covers: the shape over the whole target that hides all drawn
// before it (a screen's splash), and the art under it rasterised meanwhile.
#include "platform/render/renderer.hpp"
#include "platform/render/renderer_ops.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kCoverSearch = 256; // objects looked at from the top for a cover
}

const DisplayObject* Renderer::findCover(const Stage& stage, const Matrix& m)
{
    coverPath_.clear();
    int budget = kCoverSearch;
    const DisplayObject* found = seekCover(stage, m, stage.localMatrix(), budget);
    if (!found) coverPath_.clear();
    return found;
}

const DisplayObject* Renderer::seekCover(const DisplayObject& o, const Matrix& parent, const Matrix& local,
                                         int& budget)
{
    // Only what is drawn as itself, whole and plain, can cover: no group,
    // clip or layer on its way down.
    if (--budget < 0 || !o.visible() || o.drawnElsewhere() || o.cachedLayer() || o.alpha() < 1.0 || !o.tint().none())
        return nullptr;
    const Matrix m = parent * local;
    if (o.kind() == DisplayObject::Kind::Container) {
        auto* c = static_cast<const Container*>(&o);
        if (c->clipRect()) return nullptr;
        coverPath_.push_back(&o);
        const auto& kids = c->children();
        for (size_t i = kids.size(); i-- > 0 && budget > 0;) {
            if (const DisplayObject* f = seekCover(*kids[i], m, kids[i]->localMatrix(), budget)) return f;
        }
        coverPath_.pop_back();
        return nullptr;
    }
    if (o.kind() != DisplayObject::Kind::Shape) return nullptr;
    const auto& art = static_cast<const Shape*>(&o)->art();
    if (!art || std::abs(m.b) > kEps || std::abs(m.c) > kEps || m.a <= 0 || m.d <= 0) return nullptr;
    const PixelBox screen{0, 0, targetW_, targetH_};
    // Its extent first, so that art too small to cover is not rasterised here.
    if (!grown(boxOf(m.mapRect(art->bounds())), -1).covers(screen)) return nullptr;
    const Raster* r = rasterFor(art);
    if (r->surface == nullptr) return nullptr;
    // Every tile under the target opaque (with a pixel to spare round it for
    // smooth sampling's reach, unless drawn pixel for pixel).
    const Matrix toDevice = m * scaling(1.0 / sx_, 1.0 / sy_) * translateBy(r->ox, r->oy);
    const bool aligned = std::abs(toDevice.a - 1.0) < kEps && std::abs(toDevice.d - 1.0) < kEps &&
                         std::abs(toDevice.tx - std::round(toDevice.tx)) < 1e-3 &&
                         std::abs(toDevice.ty - std::round(toDevice.ty)) < 1e-3;
    PixelBox under = grown(boxOf(toDevice.inverted().mapRect({0, 0, double(targetW_), double(targetH_)})), aligned ? 0 : 1);
    if (!PixelBox{0, 0, r->w, r->h}.covers(under)) return nullptr;
    // (Asked every frame of the same raster and box: the answer is kept.)
    if (!(r->opaqueChecked == under)) {
        r->opaqueChecked = under;
        r->opaqueOver = opaqueOver(*r, under);
    }
    return r->opaqueOver ? &o : nullptr;
}

bool Renderer::opaqueOver(const Raster& r, const PixelBox& box)
{
    const int T = Raster::kTile;
    const bool rgb = cairo_image_surface_get_format(r.surface) == CAIRO_FORMAT_RGB24;
    const unsigned char* data = cairo_image_surface_get_data(r.surface);
    const int stride = cairo_image_surface_get_stride(r.surface);
    bool opaque = true;
    for (int ty = box.y0 / T; opaque && ty <= (box.y1 - 1) / T; ++ty) {
        for (int tx = box.x0 / T; opaque && tx <= (box.x1 - 1) / T; ++tx) {
            const uint8_t kind = r.tile(tx, ty);
            if (rgb || kind == Raster::Opaque) continue;
            // A mixed tile across the box's edge: its pixels inside the box count.
            const PixelBox tile = PixelBox{tx * T, ty * T, tx * T + T, ty * T + T}.clipped({0, 0, r.w, r.h});
            opaque = kind == Raster::Mixed && !box.covers(tile);
            const PixelBox part = tile.clipped(box);
            for (int y = part.y0; opaque && y < part.y1; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
                for (int x = part.x0; opaque && x < part.x1; ++x) opaque = row[x] >> 24 == 255;
            }
        }
    }
    return opaque;
}

void Renderer::warm(const DisplayObject& o, const Matrix& parent)
{
    // What the recording would draw, were it not covered.
    if (!o.visible() || o.drawnElsewhere() || o.alpha() <= 0.0) return;
    const Matrix m = parent * o.localMatrix();
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12) return;
    switch (o.kind()) {
    case DisplayObject::Kind::Container:
        for (const auto& k : static_cast<const Container*>(&o)->children()) warm(*k, m);
        break;
    case DisplayObject::Kind::Shape: {
        const auto& art = static_cast<const Shape*>(&o)->art();
        if (!art) break;
        // Art already rasterised is kept for when the cover lifts.
        Key key{art.get(), sx_, sy_};
        auto it = rasters_.find(key);
        if (it != rasters_.end() && !it->second->art.expired()) {
            it->second->lastUsed = frames_;
        } else if (warmBudget_ > 0) {
            const Raster* r = rasterFor(art);
            warmBudget_ -= long(r->w) * r->h;
        }
        break;
    }
    default:
        break;
    }
}

bool Renderer::underCover(const DisplayObject& o) const
{
    if (cover_ == nullptr || &o == cover_) return false;
    return std::find(coverPath_.begin(), coverPath_.end(), &o) == coverPath_.end();
}

} // namespace platform
