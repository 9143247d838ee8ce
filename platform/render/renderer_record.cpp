// The renderer's recording: the scene walk that turns the stage into a frame's
// drawing operations, and the cached layers brought up to date on the way.
#include "platform/render/renderer.hpp"
#include "platform/render/renderer_ops.hpp"

#include "platform/render/vector_art.hpp"

#include <algorithm>
#include <cstring>

namespace platform {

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
    Hasher& add(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return add(bits);
    }
    Hasher& add(const void* p) { return add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    Hasher& add(const Matrix& m) { return add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty); }
    Hasher& add(const PixelBox& b) { return add(uint64_t(b.x0)).add(uint64_t(b.y0)).add(uint64_t(b.x1)).add(uint64_t(b.y1)); }
};

bool drawable(const DisplayObject& o) { return o.visible() && !o.drawnElsewhere() && o.alpha() > 0.0; }

// Whether more than one child would draw: fading such a container needs a group.
bool severalDrawn(const Container& c)
{
    int n = 0;
    for (const auto& k : c.children()) {
        if (drawable(*k) && ++n > 1) return true;
    }
    return false;
}

// A member of a cached run that is drawn apart from its layers: a text or a
// clip of several frames (a count-up's numbers, a win's pulsing symbols, a
// button's states) changes while the rest stays still.
bool drawnApart(const DisplayObject& o)
{
    if (o.kind() == DisplayObject::Kind::Text) return true;
    auto* clip = o.kind() == DisplayObject::Kind::Container ? dynamic_cast<const Clip*>(&o) : nullptr;
    return clip != nullptr && clip->totalFrames() > 1;
}

} // namespace

void Renderer::recordObject(const DisplayObject& o, const Matrix& parent, double alpha, bool crisp,
                            const Matrix* local)
{
    if (cover_ != nullptr && &o == cover_) {
        cover_ = nullptr; // drawn, and all that comes after it
    } else if (cover_ != nullptr && !onCoverPath(o)) {
        // Under the cover nothing shows, inside the stage or outside it. What
        // it hides is not drawn (its art is made ready meanwhile), or without
        // occlusion drawn inside the stage only, where the cover covers it.
        if (occlusion_) {
            warm(o);
            return;
        }
        if (!inCoverClip_) {
            Op push;
            push.kind = Op::Kind::PushClip;
            push.bounds = coverBox_.clipped(clipBoxes_.back());
            inCoverClip_ = true;
            recordSpan(push, Hasher{}.add(uint64_t(4)).add(push.bounds).h,
                       [&] { recordObject(o, parent, alpha, crisp, local); });
            inCoverClip_ = false;
            return;
        }
    }
    auto* c = o.kind() == DisplayObject::Kind::Container ? static_cast<const Container*>(&o) : nullptr;
    const double a = alpha * o.alpha();
    const Tint& tint = o.tint();
    const bool fade = c != nullptr && a < 1.0 && severalDrawn(*c);
    if (!o.visible() || (o.drawnElsewhere() && local == nullptr) || a <= 0.0) return;
    const Matrix m = parent * (local ? *local : o.localMatrix());
    // A zero scale draws nothing.
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12) return;
    if (tint.none() && !fade) {
        recordContent(o, parent, m, a, crisp);
        return;
    }
    // A group over just the subtree's pixels, tinted, then composited at its strength.
    Op push;
    push.kind = Op::Kind::PushGroup;
    push.bounds = boxOf(deviceExtent(o, parent, local)).clipped(clipBoxes_.back());
    push.tint = tint;
    push.alpha = std::min(a, 1.0); // (more than full strength draws as full)
    recordSpan(push, Hasher{}.add(uint64_t(2)).add(push.bounds).add(uint64_t(tint.rgb)).add(tint.amount).add(push.alpha).h,
               [&] { recordContent(o, parent, m, 1.0, crisp); });
}

template <class F> bool Renderer::recordSpan(Op open, uint64_t hash, F&& inside)
{
    if (open.bounds.empty()) return false;
    const size_t at = ops_.size();
    open.top = spans_ == 0;
    ops_.push_back(std::move(open));
    context_.push_back(Hasher{}.add(context()).add(hash).h);
    clipBoxes_.push_back(ops_[at].bounds);
    ++spans_;
    inside();
    --spans_;
    clipBoxes_.pop_back();
    context_.pop_back();
    Op close;
    close.kind = ops_[at].kind == Op::Kind::PushClip ? Op::Kind::PopClip : Op::Kind::PopGroup;
    close.end = at; // a closing operation names its opening one
    ops_[at].end = ops_.size();
    ops_.push_back(std::move(close));
    return true;
}

void Renderer::recordContent(const DisplayObject& o, const Matrix& parent, const Matrix& m, double alpha, bool crisp)
{
    switch (o.kind()) {
    case DisplayObject::Kind::Reel:
        recordReel(static_cast<const ReelWindow&>(o), parent, alpha, crisp);
        break;
    case DisplayObject::Kind::Shape: {
        const auto& art = static_cast<const Shape&>(o).art();
        if (!art) return;
        const Raster* r = rasterFor(art);
        if (!r->pixels) return;
        recordImage(r->pixels, r, r->w, r->h, m * scaling(1.0 / sx_, 1.0 / sy_) * translateBy(r->ox, r->oy), alpha,
                    crisp);
        break;
    }
    case DisplayObject::Kind::Text: {
        auto& tf = static_cast<const TextField&>(o);
        const double scale = std::max(sx_, sy_);
        auto img = fonts_->rasterize(tf.text(), tf.format(), scale);
        if (!img) return;
        double left = 0.0;
        if (tf.format().align == TextFormat::Align::Center) left = (tf.boxWidth() - img->width) / 2.0;
        if (tf.format().align == TextFormat::Align::Right) left = tf.boxWidth() - img->width;
        const double top = (tf.boxHeight() - img->height) / 2.0;
        const Matrix toDevice = m * translateBy(left, top) * scaling(1.0 / scale, 1.0 / scale) *
                                translateBy(-img->originX, -img->originY);
        // Unscaled text always lands on whole pixels: sharp glyphs matter more than sub-pixel motion.
        recordImage(Pixels(img, img->pixels), nullptr, cairo_image_surface_get_width(img->surface),
                    cairo_image_surface_get_height(img->surface), toDevice, alpha, crisp, true);
        break;
    }
    case DisplayObject::Kind::Container: {
        auto& c = static_cast<const Container&>(o);
        if (const auto& clip = c.clipRect()) {
            // Its children drawn inside its clip rectangle only.
            Op push;
            push.kind = Op::Kind::PushClip;
            push.bounds = centresIn(m.mapRect(*clip)).clipped(clipBoxes_.back());
            recordSpan(push, Hasher{}.add(uint64_t(3)).add(push.bounds).h, [&] { recordChildren(c, m, alpha, crisp); });
            return;
        }
        recordChildren(c, m, alpha, crisp);
        break;
    }
    default:
        break;
    }
}

void Renderer::recordChildren(const Container& c, const Matrix& m, double alpha, bool crisp)
{
    const auto& kids = c.children();
    for (size_t i = 0; i < kids.size();) {
        if (kids[i]->cachedLayer() && !inLayer_) {
            size_t j = i;
            while (j < kids.size() && kids[j]->cachedLayer()) ++j;
            recordRun(c, i, j, m, alpha, crisp);
            i = j;
            continue;
        }
        recordObject(*kids[i], m, alpha, crisp);
        ++i;
    }
}

void Renderer::recordRun(const Container& c, size_t first, size_t last, const Matrix& m, double alpha, bool crisp)
{
    // The still members go into layers; one drawn apart is recorded as
    // itself, between the layers of the members before and after it.
    const auto& kids = c.children();
    size_t from = first;
    for (size_t k = first; k < last; ++k) {
        if (!drawnApart(*kids[k])) continue;
        if (from < k) recordLayer(c, from, k, m, alpha, crisp);
        from = k + 1;
        recordObject(*kids[k], m, alpha, crisp);
    }
    if (from < last) recordLayer(c, from, last, m, alpha, crisp);
}

void Renderer::recordLayer(const Container& c, size_t first, size_t last, const Matrix& m, double alpha, bool crisp)
{
    const auto& kids = c.children();
    const size_t at = ops_.size();
    inLayer_ = true; // a run inside a layer is drawn as part of it
    for (size_t k = first; k < last; ++k) recordObject(*kids[k], m, alpha, crisp);
    inLayer_ = false;
    if (ops_.size() == at) return;
    // (Into a list kept from frame to frame: a new one a frame could cost the system's fresh pages.)
    std::vector<Op>& now = layerOps_;
    now.assign(std::make_move_iterator(ops_.begin() + long(at)), std::make_move_iterator(ops_.end()));
    ops_.resize(at);
    PixelBox box;
    for (Op& op : now) {
        op.end -= op.kind == Op::Kind::Image || op.kind == Op::Kind::Fill ? 0 : at;
        if (op.kind == Op::Kind::Image || op.kind == Op::Kind::Fill) box = box.united(op.bounds);
    }
    if (box.empty()) return;

    auto& slot = layers_[kids[first].get()];
    if (!slot) slot = std::make_unique<Layer>();
    Layer& layer = *slot;
    layer.lastUsed = frames_;
    Raster& img = layer.image;
    // It keeps its box while what it holds lies inside it: a member gone (a
    // button hidden) leaves its pixels clear rather than a smaller layer drawn anew.
    if (partial_ && img.pixels && layer.box.covers(box)) box = layer.box;
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    const bool fresh = !partial_ || !img.pixels || layer.box != box;
    if (!img.pixels || img.w != w || img.h != h) {
        const size_t rows = layer.store ? layer.store->size() / size_t(layer.capacity) : 0;
        if (!layer.store || w > layer.capacity || size_t(h) > rows) {
            // Room for a little growth each way (for one over half the screen,
            // the screen's width: what shows beside it later, a button after a
            // win, needs no new memory), in memory a layer let go left if it
            // is large enough.
            layer.capacity = std::max(w + w / 8 + 16, 2 * w > targetW_ ? targetW_ : 0);
            const size_t need = size_t(layer.capacity) * size_t(h + h / 8 + 16);
            auto spare = std::find_if(spareStores_.begin(), spareStores_.end(),
                                      [&](const auto& s) { return s.use_count() == 1 && s->size() >= need; });
            if (spare != spareStores_.end()) {
                layer.store = std::move(*spare);
                spareStores_.erase(spare);
            } else {
                layer.store = std::make_shared<std::vector<uint32_t>>(need);
            }
        }
        pixman_image_t* p = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, layer.store->data(), layer.capacity * 4);
        // The image holds the memory it shows.
        pixman_image_set_destroy_function(
            p, [](pixman_image_t*, void* held) { delete static_cast<std::shared_ptr<std::vector<uint32_t>>*>(held); },
            new std::shared_ptr<std::vector<uint32_t>>(layer.store));
        img.pixels = ownPixels(p);
        img.w = w;
        img.h = h;
        img.tiles.reset(w, h);
    }
    const std::vector<PixelBox> areas = fresh ? std::vector<PixelBox>{box} : changedAreas(now, layer.previous, box, {});
    if (!areas.empty()) {
        drawAreas(now, Target{img.pixels.get(), box.x0, box.y0, true}, areas);
        for (const auto& a : areas) img.tiles.scan(img.pixels.get(), {a.x0 - box.x0, a.y0 - box.y0, a.x1 - box.x0, a.y1 - box.y0});
        if (!fresh) layerChanges_.insert(layerChanges_.end(), areas.begin(), areas.end());
    }
    layer.box = box;
    std::swap(layer.previous, now);

    Op op;
    op.kind = Op::Kind::Image;
    op.whole = true;
    op.top = spans_ == 0;
    op.pixels = img.pixels;
    op.raster = &img;
    op.d = translateBy(box.x0, box.y0);
    op.bounds = box;
    op.hash = Hasher{}.add(context()).add(static_cast<const void*>(img.pixels.get())).add(box).h;
    ops_.push_back(std::move(op));
}

void Renderer::recordImage(const Pixels& pixels, const Raster* raster, int w, int h, const Matrix& toDevice,
                           double alpha, bool crisp, bool snap)
{
    alpha = std::min(alpha, 1.0); // a strength past full (a pulse overshooting) draws as full
    const Placement pl = place(toDevice, crisp, snap);
    Rect reach = pl.d.mapRect({0, 0, double(w), double(h)});
    if (pl.turned && raster) {
        // A turned image reaches only as far as its pixels that are not clear.
        const Octagon& hull = raster->reach();
        if (hull.empty) return;
        const std::vector<Point> corners = hull.corners();
        Point lo = pl.d.apply(corners[0]), hi = lo;
        for (const Point& c : corners) {
            const Point p = pl.d.apply(c);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        reach = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Op op;
    op.kind = Op::Kind::Image;
    op.bounds = (pl.whole ? boxOf(reach) : grown(boxOf(reach), 1)).clipped(clipBoxes_.back());
    if (op.bounds.empty()) return; // off the target, or clipped away
    op.whole = pl.whole;
    op.smooth = pl.smooth;
    op.top = spans_ == 0;
    op.pixels = pl.whole && raster && raster->solid ? raster->solid : pixels;
    op.raster = raster;
    op.d = pl.d;
    op.alpha = alpha;
    op.hash = Hasher{}.add(context()).add(static_cast<const void*>(pixels.get())).add(pl.d).add(alpha)
                  .add(uint64_t(pl.whole) | uint64_t(pl.smooth) << 1).add(uint64_t(w)).add(uint64_t(h)).h;
    // An opaque image at full strength, upright, covers its inside (less the
    // edge pixels a smooth one blends with what lies outside it).
    if (op.top && alpha >= 1.0 && !pl.turned && raster && raster->solid) {
        const PixelBox inside{int(std::ceil(reach.x)), int(std::ceil(reach.y)), int(std::floor(reach.x + reach.w)),
                              int(std::floor(reach.y + reach.h))};
        op.inner = (pl.whole ? inside : grown(inside, -1)).clipped(clipBoxes_.back());
    }
    ops_.push_back(std::move(op));
}

void Renderer::recordReel(const ReelWindow& w, const Matrix& parent, double alpha, bool crisp)
{
    Op push;
    push.kind = Op::Kind::PushClip;
    push.bounds = centresIn(parent.mapRect(w.rect())).clipped(clipBoxes_.back());
    recordSpan(push, Hasher{}.add(uint64_t(1)).add(push.bounds).h, [&] {
        const unsigned fill = w.fillArgb();
        if ((fill >> 24) != 0) {
            Op f;
            f.kind = Op::Kind::Fill;
            f.argb = fill;
            f.alpha = std::min(alpha, 1.0);
            f.bounds = clipBoxes_.back();
            f.hash = Hasher{}.add(context()).add(uint64_t(fill)).add(f.alpha).h;
            ops_.push_back(std::move(f));
        }
        if (const auto& strip = w.strip()) {
            Matrix local = strip->localMatrix();
            for (double y : w.drawOffsets()) {
                local.ty = y;
                recordObject(*strip, parent, alpha, crisp || !w.smoothing(), &local);
            }
        }
    });
}

Rect Renderer::deviceExtent(const DisplayObject& o, const Matrix& parent, const Matrix* local) const
{
    if (!o.visible() || (o.drawnElsewhere() && local == nullptr)) return {};
    const Matrix m = parent * (local ? *local : o.localMatrix());
    switch (o.kind()) {
    case DisplayObject::Kind::Reel:
        return parent.mapRect(static_cast<const ReelWindow&>(o).rect());
    case DisplayObject::Kind::Shape: {
        auto* va = dynamic_cast<const VectorArt*>(static_cast<const Shape&>(o).art().get());
        const Rect e = va ? va->extent() : o.localBounds();
        return m.mapRect({e.x - 1, e.y - 1, e.w + 2, e.h + 2});
    }
    case DisplayObject::Kind::Text: {
        auto& tf = static_cast<const TextField&>(o);
        const Point sz = fonts_->measure(tf.text(), tf.format());
        const double w = std::max(tf.boxWidth(), sz.x), h = std::max(tf.boxHeight(), sz.y);
        const double pad = tf.format().size * 0.25;
        return m.mapRect({tf.boxWidth() - w - pad, tf.boxHeight() / 2 - h / 2 - pad, 2 * w - tf.boxWidth() + 2 * pad,
                          h + 2 * pad});
    }
    case DisplayObject::Kind::Container: {
        Rect out{};
        for (const auto& k : static_cast<const Container&>(o).children()) out = out.united(deviceExtent(*k, m));
        return out;
    }
    default:
        return {};
    }
}

} // namespace platform
