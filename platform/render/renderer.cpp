#include "platform/render/renderer.hpp"

#include "platform/render/vector_art.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace platform {

// ---------------------------------------------------------------------- Canvas

Canvas::Canvas(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1))),
      width_(std::max(width, 1)), height_(std::max(height, 1))
{
}

Canvas::~Canvas() { cairo_surface_destroy(surface_); }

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

// One art rasterised at one output scale: the image covers the art's extent,
// its top-left pixel at (ox, oy) in scaled art units.
struct Renderer::Raster {
    std::weak_ptr<const ArtSource> art;
    cairo_surface_t* surface = nullptr;
    cairo_pattern_t* pattern = nullptr;
    int ox = 0, oy = 0, w = 0, h = 0;
    ~Raster()
    {
        if (pattern) cairo_pattern_destroy(pattern);
        if (surface) cairo_surface_destroy(surface);
    }
};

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
    double alpha = -1.0;
    unsigned lastFrame = 0;
    ~Faded()
    {
        if (pattern) cairo_pattern_destroy(pattern);
        if (surface) cairo_surface_destroy(surface);
        if (source) cairo_surface_destroy(source);
    }
};

Renderer::~Renderer() = default;

void Renderer::clearCache()
{
    rasters_.clear();
    faded_.clear();
}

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

constexpr double kEps = 1e-6;

cairo_matrix_t toCairo(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

Matrix translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
Matrix scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }

Rect intersect(const Rect& a, const Rect& b)
{
    double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    double r = std::min(a.x + a.w, b.x + b.w), bt = std::min(a.y + a.h, b.y + b.h);
    if (r <= l || bt <= t) return {};
    return {l, t, r - l, bt - t};
}

// Whether every pixel of an ARGB32 image is opaque.
bool opaque(cairo_surface_t* s)
{
    const unsigned char* data = cairo_image_surface_get_data(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            if ((row[x] >> 24) != 0xFF) return false;
        }
    }
    return true;
}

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

} // namespace

const Renderer::Raster* Renderer::rasterFor(const std::shared_ptr<const ArtSource>& art)
{
    Key key{art.get(), sx_, sy_};
    auto it = rasters_.find(key);
    if (it != rasters_.end() && !it->second->art.expired()) return it->second.get();

    auto r = std::make_unique<Raster>();
    r->art = art;
    if (auto* va = dynamic_cast<const VectorArt*>(art.get())) {
        Rect e = va->extent();
        if (!e.empty()) {
            int x0 = int(std::floor(e.x * sx_ + kEps)), y0 = int(std::floor(e.y * sy_ + kEps));
            int x1 = int(std::ceil((e.x + e.w) * sx_ - kEps)), y1 = int(std::ceil((e.y + e.h) * sy_ - kEps));
            r->ox = x0;
            r->oy = y0;
            r->w = std::clamp(x1 - x0, 1, 8192);
            r->h = std::clamp(y1 - y0, 1, 8192);
            cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, r->w, r->h);
            cairo_t* cr = cairo_create(img);
            cairo_translate(cr, -x0, -y0);
            cairo_scale(cr, sx_, sy_);
            va->paint(cr, *fonts_);
            cairo_destroy(cr);
            cairo_surface_flush(img);
            if (opaque(img)) {
                // Same bytes, but pixman copies an opaque image without blending.
                cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, r->w, r->h);
                cairo_surface_flush(rgb);
                int stride = cairo_image_surface_get_stride(img);
                std::memcpy(cairo_image_surface_get_data(rgb), cairo_image_surface_get_data(img),
                            size_t(stride) * size_t(r->h));
                cairo_surface_mark_dirty(rgb);
                cairo_surface_destroy(img);
                img = rgb;
            }
            r->surface = img;
            r->pattern = cairo_pattern_create_for_surface(img);
        }
    }
    auto* out = r.get();
    rasters_[key] = std::move(r);
    return out;
}

void Renderer::prune()
{
    for (auto it = faded_.begin(); it != faded_.end();) {
        if (frames_ - it->second->lastFrame > 600) it = faded_.erase(it);
        else ++it;
    }
    for (auto it = rasters_.begin(); it != rasters_.end();) {
        if (it->second->art.expired()) it = rasters_.erase(it);
        else ++it;
    }
}

void Renderer::render(const Stage& stage, cairo_surface_t* target, double scaleX, double scaleY)
{
    sx_ = scaleX;
    sy_ = scaleY;
    targetW_ = cairo_image_surface_get_width(target);
    targetH_ = cairo_image_surface_get_height(target);
    cr_ = cairo_create(target);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_paint(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    drawObject(stage, scaling(scaleX, scaleY), 1.0, false);
    cairo_destroy(cr_);
    cr_ = nullptr;
    if (++frames_ % 600 == 0) prune();
}

void Renderer::drawObject(const DisplayObject& o, const Matrix& parent, double alpha, bool crisp, const Matrix* local)
{
    if (!o.visible() || (o.drawnElsewhere() && local == nullptr)) return;
    double a = alpha * o.alpha();
    if (a <= 0.0) return;
    Matrix m = parent * (local ? *local : o.localMatrix());
    // A zero scale draws nothing, and a singular matrix would put cairo in an
    // error state that stops every later draw of the frame.
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12) return;
    const Tint& tint = o.tint();
    auto* c = dynamic_cast<const Container*>(&o);
    bool fade = c != nullptr && a < 1.0 && severalDrawn(*c);
    if (tint.none() && !fade) {
        drawContent(o, parent, m, a, crisp);
        return;
    }
    // A group over just the subtree's pixels.
    Rect dev = intersect(deviceExtent(o, parent, local), {0, 0, double(targetW_), double(targetH_)});
    if (dev.empty()) return;
    double x0 = std::floor(dev.x), y0 = std::floor(dev.y);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, x0, y0, std::ceil(dev.x + dev.w) - x0, std::ceil(dev.y + dev.h) - y0);
    cairo_clip(cr_);
    cairo_push_group(cr_);
    drawContent(o, parent, m, 1.0, crisp);
    if (!tint.none()) {
        cairo_identity_matrix(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgb(cr_, ((tint.rgb >> 16) & 0xFF) / 255.0, ((tint.rgb >> 8) & 0xFF) / 255.0,
                             (tint.rgb & 0xFF) / 255.0);
        cairo_paint_with_alpha(cr_, std::min(tint.amount, 1.0));
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
    cairo_pop_group_to_source(cr_);
    cairo_identity_matrix(cr_);
    cairo_paint_with_alpha(cr_, a);
    cairo_restore(cr_);
}

void Renderer::drawContent(const DisplayObject& o, const Matrix& parent, const Matrix& m, double alpha, bool crisp)
{
    if (auto* rw = dynamic_cast<const ReelWindow*>(&o)) {
        drawReel(*rw, parent, alpha, crisp);
    } else if (auto* shape = dynamic_cast<const Shape*>(&o)) {
        if (!shape->art()) return;
        const Raster* r = rasterFor(shape->art());
        if (r->pattern == nullptr) return;
        Matrix toDevice = m * scaling(1.0 / sx_, 1.0 / sy_) * translate(r->ox, r->oy);
        drawImage(r->pattern, r->w, r->h, toDevice, alpha, crisp);
    } else if (auto* tf = dynamic_cast<const TextField*>(&o)) {
        double scale = std::max(sx_, sy_);
        auto img = fonts_->rasterize(tf->text(), tf->format(), scale);
        if (!img) return;
        double left = 0.0;
        if (tf->format().align == TextFormat::Align::Center) left = (tf->boxWidth() - img->width) / 2.0;
        if (tf->format().align == TextFormat::Align::Right) left = tf->boxWidth() - img->width;
        double top = (tf->boxHeight() - img->height) / 2.0;
        Matrix toDevice = m * translate(left, top) * scaling(1.0 / scale, 1.0 / scale) *
                          translate(-img->originX, -img->originY);
        // Unscaled text always lands on whole pixels: sharp glyphs matter more than sub-pixel motion.
        drawImage(img->pattern, cairo_image_surface_get_width(img->surface),
                  cairo_image_surface_get_height(img->surface), toDevice, alpha, crisp, true);
    } else if (auto* c = dynamic_cast<const Container*>(&o)) {
        if (const auto& clip = c->clipRect()) {
            cairo_save(cr_);
            cairo_matrix_t cm;
            cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
            cairo_set_matrix(cr_, &cm);
            cairo_rectangle(cr_, clip->x, clip->y, clip->w, clip->h);
            cairo_identity_matrix(cr_);
            cairo_clip(cr_);
            for (const auto& k : c->children()) drawObject(*k, m, alpha, crisp);
            cairo_restore(cr_);
            return;
        }
        for (const auto& k : c->children()) drawObject(*k, m, alpha, crisp);
    }
}

void Renderer::drawImage(cairo_pattern_t* pattern, int w, int h, const Matrix& toDevice, double alpha, bool crisp,
                         bool snap)
{
    Matrix d = toDevice;
    bool unscaled = std::abs(d.a - 1.0) < kEps && std::abs(d.d - 1.0) < kEps && std::abs(d.b) < kEps &&
                    std::abs(d.c) < kEps;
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
    // Off-target images cost nothing.
    Rect dev = d.mapRect({0, 0, double(w), double(h)});
    if (dev.x >= targetW_ || dev.y >= targetH_ || dev.x + dev.w <= 0 || dev.y + dev.h <= 0) return;
    bool turned = std::abs(d.b) > kEps || std::abs(d.c) > kEps;
    if (turned && alpha < 1.0) {
        if (cairo_pattern_t* faded = fadedPattern(pattern, alpha)) {
            pattern = faded;
            alpha = 1.0;
        }
    }
    cairo_matrix_t inv = toCairo(d.inverted());
    cairo_pattern_set_matrix(pattern, &inv);
    cairo_pattern_set_filter(pattern, filter);
    cairo_identity_matrix(cr_);
    cairo_set_source(cr_, pattern);
    if (alpha >= 1.0) {
        if (filter == CAIRO_FILTER_NEAREST && unscaled) {
            // Whole pixels: the plainest composite.
            cairo_rectangle(cr_, d.tx, d.ty, w, h);
            cairo_fill(cr_);
        } else {
            cairo_paint(cr_); // bounded by the image; a rectangle would fade its edges twice
        }
    } else {
        cairo_paint_with_alpha(cr_, alpha);
    }
}

void Renderer::drawReel(const ReelWindow& w, const Matrix& parent, double alpha, bool crisp)
{
    const Rect& r = w.rect();
    cairo_save(cr_);
    cairo_matrix_t pm = toCairo(parent);
    cairo_set_matrix(cr_, &pm);
    cairo_rectangle(cr_, r.x, r.y, r.w, r.h);
    cairo_clip(cr_);
    unsigned fill = w.fillArgb();
    if ((fill >> 24) != 0) {
        cairo_set_source_rgba(cr_, ((fill >> 16) & 0xFF) / 255.0, ((fill >> 8) & 0xFF) / 255.0, (fill & 0xFF) / 255.0,
                              (fill >> 24) / 255.0 * alpha);
        cairo_paint(cr_);
    }
    const auto& strip = w.strip();
    if (strip) {
        Matrix local = strip->localMatrix();
        for (double y : w.drawOffsets()) {
            local.ty = y;
            drawObject(*strip, parent, alpha, crisp || !w.smoothing(), &local);
        }
    }
    cairo_restore(cr_);
}

Rect Renderer::deviceExtent(const DisplayObject& o, const Matrix& parent, const Matrix* local) const
{
    if (!o.visible() || (o.drawnElsewhere() && local == nullptr)) return {};
    Matrix m = parent * (local ? *local : o.localMatrix());
    if (auto* rw = dynamic_cast<const ReelWindow*>(&o)) return parent.mapRect(rw->rect());
    if (auto* shape = dynamic_cast<const Shape*>(&o)) {
        auto* va = dynamic_cast<const VectorArt*>(shape->art().get());
        Rect e = va ? va->extent() : o.localBounds();
        return m.mapRect({e.x - 1, e.y - 1, e.w + 2, e.h + 2});
    }
    if (auto* tf = dynamic_cast<const TextField*>(&o)) {
        Point sz = fonts_->measure(tf->text(), tf->format());
        double w = std::max(tf->boxWidth(), sz.x), h = std::max(tf->boxHeight(), sz.y);
        double pad = tf->format().size * 0.25;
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
