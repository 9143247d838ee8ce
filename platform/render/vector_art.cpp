/*
 * Measures a tree of art primitives and draws it with cairo. A one-time pass on a scratch context
 * works out areas bottom up, so a group's area comes from its items' areas. Painting walks the
 * same tree top down, multiplying alpha on the way and laying a shadow under the body that casts
 * it. Shadows reuse the body painter on an alpha-only mask, which is then blurred and tinted.
 */
#include "platform/render/vector_art.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace platform {

namespace {

// One pixel is enough: the context serves to build paths and ask for extents, which cairo works
// out without regard to the surface's size. `surface` must stay declared before `cr`, whose
// initialiser uses it.
struct CairoScratch {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    ~CairoScratch()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
};

// Turns cairo's corner pairs into a rectangle. No width or no height gives the empty one: (2,
// 3)-(10, 3), a flat line, has no area here.
Rect fromExtents(double x1, double y1, double x2, double y2)
{
    if (x2 <= x1 || y2 <= y1) return {};
    return {x1, y1, x2 - x1, y2 - y1};
}

Rect expand(const Rect& r, double by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// Rectangles that only touch do not overlap: spans 0..10 and 10..20 give l = r = 10, hence the
// empty result.
Rect intersect(const Rect& a, const Rect& b)
{
    double l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    double r = std::min(a.x + a.w, b.x + b.w), bt = std::min(a.y + a.h, b.y + b.h);
    if (r <= l || bt <= t) return {};
    return {l, t, r - l, bt - t};
}

void applyStrokeStyle(cairo_t* cr, const ArtPrimitive& p)
{
    cairo_set_line_width(cr, p.strokeWidth);
    cairo_set_line_cap(cr, p.cap);
    cairo_set_line_join(cr, p.join);
}

// Drawn area of a primitive in its own units (groups: the parent's); a label's
// line box is measured here too.
void measure(ArtPrimitive& p, cairo_t* cr, const TextMetrics* metrics)
{
    Rect body{};
    switch (p.kind) {
    case ArtPrimitive::Kind::Shape: {
        cairo_new_path(cr);
        if (p.path) cairo_append_path(cr, p.path.get());
        double x1, y1, x2, y2;
        // A shape with a stroke alone skips this, as the stroke's extents below cover it. One with
        // neither paint comes here to get a size for hits.
        if (p.fill || !p.stroke) {
            cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
            body = fromExtents(x1, y1, x2, y2);
            if (body.empty() && !p.fill) { // an unpainted hit area still has a size
                cairo_path_extents(cr, &x1, &y1, &x2, &y2);
                body = fromExtents(x1, y1, x2, y2);
            }
        }
        if (p.stroke && p.strokeWidth > 0.0) {
            // Stroke extents depend on width, cap and join, so the style has to be set before
            // asking for them.
            applyStrokeStyle(cr, p);
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
            body = body.united(fromExtents(x1, y1, x2, y2));
        }
        cairo_new_path(cr);
        break;
    }
    case ArtPrimitive::Kind::Label: {
        const Point size = metrics ? metrics->measure(p.text, p.format) : Point{};
        double left = p.x;
        if (p.format.align == TextFormat::Align::Center) left -= size.x / 2.0;
        if (p.format.align == TextFormat::Align::Right) left -= size.x;
        p.textBox = {left, p.y, size.x, size.y};
        // `textBox` keeps the exact line box and only `body` is padded. At size 20, 100 units wide
        // and without outline, the padding is 2 + 2 + 1 = 5 units on each side.
        body = p.textBox;
        // Glyphs may reach a little past the advance box (italic overhang,
        // outlines): leave room for them.
        body = expand(body, (p.outline ? p.outline->width : 0.0) + p.format.size * 0.1 + body.w * 0.02 + 1.0);
        break;
    }
    case ArtPrimitive::Kind::Group: {
        Rect inner{};
        for (auto& it : p.items) {
            measure(it, cr, metrics);
            // Uses the items' extents, not their bodies, so that their shadows count towards the
            // group's area.
            inner = inner.united(it.extent);
        }
        if (p.path) {
            cairo_new_path(cr);
            cairo_append_path(cr, p.path.get());
            double x1, y1, x2, y2;
            cairo_path_extents(cr, &x1, &y1, &x2, &y2);
            cairo_new_path(cr);
            // The clip's bounding box stands in for its outline, so the area may be larger than
            // what shows but not smaller. Both rectangles are still in the group's own units; the
            // transform comes after.
            inner = intersect(inner, fromExtents(x1, y1, x2, y2));
        }
        body = inner.empty() ? Rect{} : p.transform.mapRect(inner);
        break;
    }
    }
    p.body = body;
    p.extent = body;
    if (p.shadow && !body.empty()) {
        // For a body of 10 x 10 at (0, 0), an offset of (3, 4) and a blur of 6, the shadow spans
        // (-3, -2) to (19, 20), and so does the extent.
        Rect s = expand({body.x + p.shadow->dx, body.y + p.shadow->dy, body.w, body.h}, p.shadow->blur);
        p.extent = body.united(s);
    }
}

// Cairo takes colours that are not premultiplied, so `alpha` scales the alpha channel alone:
// 0x80FF0000 at 0.5 is full red at about 0.25. Gradients get the same factor on each stop.
void setSource(cairo_t* cr, const ArtPaint& paint, double alpha)
{
    auto channel = [](unsigned argb, int shift) { return double((argb >> shift) & 0xFFu) / 255.0; };
    if (paint.kind == ArtPaint::Kind::Solid) {
        cairo_set_source_rgba(cr, channel(paint.argb, 16), channel(paint.argb, 8), channel(paint.argb, 0),
                              channel(paint.argb, 24) * alpha);
        return;
    }
    cairo_pattern_t* pat = paint.kind == ArtPaint::Kind::Linear
                               ? cairo_pattern_create_linear(paint.geom[0], paint.geom[1], paint.geom[2], paint.geom[3])
                               : cairo_pattern_create_radial(paint.geom[0], paint.geom[1], 0.0, paint.geom[0],
                                                             paint.geom[1], paint.geom[2]);
    for (const auto& [offset, argb] : paint.stops) {
        cairo_pattern_add_color_stop_rgba(pat, offset, channel(argb, 16), channel(argb, 8), channel(argb, 0),
                                          channel(argb, 24) * alpha);
    }
    // The pattern is fixed to the transform in force at this call, so gradient geometry is in the
    // primitive's units. The context takes its own reference, which is why ours can be dropped
    // next.
    cairo_set_source(cr, pat);
    cairo_pattern_destroy(pat);
}

// The larger of the transform's two axis scales: how many device pixels one unit spans.
double deviceScale(cairo_t* cr)
{
    // Maps the two unit vectors as distances, so translation plays no part and rotation does not
    // change the result. A scale of 2 by 3 gives 3.
    double ax = 1, ay = 0, bx = 0, by = 1;
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    return std::max(std::hypot(ax, ay), std::hypot(bx, by));
}

// Three running-box passes over an A8 image approximate a gaussian blur.
void boxBlur(cairo_surface_t* img, int radius)
{
    if (radius <= 0) return;
    // Cairo needs a flush before its pixels are touched directly, and the matching mark_dirty
    // afterwards.
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    int stride = cairo_image_surface_get_stride(img);
    std::vector<unsigned char> line(size_t(std::max(w, h)));
    auto pass = [&](unsigned char* start, int count, int step) {
        // Results overwrite the pixels in place, so the window has to read from this copy.
        for (int i = 0; i < count; ++i) line[size_t(i)] = start[i * step];
        int window = 2 * radius + 1;
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < count) ? line[size_t(i)] : 0;
        for (int i = 0; i < count; ++i) {
            start[i * step] = static_cast<unsigned char>(sum / window);
            int out = i - radius, in = i + radius + 1;
            if (out >= 0) sum -= line[size_t(out)];
            if (in < count) sum += line[size_t(in)];
        }
    };
    // Each round spreads coverage by `radius`, three rounds by 3 * radius; `paintShadow` leaves
    // its margin to match, so change both together.
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y) pass(data + y * stride, w, 1);
        for (int x = 0; x < w; ++x) pass(data + x, h, stride);
    }
    cairo_surface_mark_dirty(img);
}

// Declared ahead because groups in `paintBody` recurse into it.
void paintItem(cairo_t* cr, const ArtPrimitive& p, const FontEngine& fonts, double alpha);

void paintLabel(cairo_t* cr, const ArtPrimitive& p, const FontEngine& fonts, double alpha)
{
    double scale = deviceScale(cr);
    auto img = fonts.rasterize(p.text, p.format, scale, p.outline);
    if (!img) return;
    double left = p.x;
    if (p.format.align == TextFormat::Align::Center) left -= img->width / 2.0;
    if (p.format.align == TextFormat::Align::Right) left -= img->width;
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The anchor must be mapped to device pixels here, while the caller's transform is still in
    // force.
    double dx = left, dy = p.y;
    cairo_user_to_device(cr, &dx, &dy);
    if (m.xy == 0.0 && m.yx == 0.0 && m.xx > 0.0 && m.yy > 0.0) {
        // Axis-aligned: start the text on a whole pixel so it stays sharp.
        cairo_identity_matrix(cr);
        cairo_translate(cr, std::round(dx), std::round(dy));
        // The image was made at the larger axis scale. Under an even scale both factors are 1, one
        // image pixel per device pixel; under 2 by 3 the image is narrowed to 2/3 across and kept
        // at 1 down.
        cairo_scale(cr, m.xx / scale, m.yy / scale);
    } else {
        cairo_translate(cr, left, p.y);
        cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    }
    // Puts the image's origin point, not its top-left corner, on the text position.
    cairo_set_source_surface(cr, img->surface, -img->originX, -img->originY);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The primitive itself, without its shadow.
void paintBody(cairo_t* cr, const ArtPrimitive& p, const FontEngine& fonts, double alpha)
{
    switch (p.kind) {
    case ArtPrimitive::Kind::Shape: {
        if (!p.path || (!p.fill && !p.stroke)) return;
        // The stroke overlaps the fill's edge. Painted separately at 0.5, the overlap would reach
        // 0.75 and show the fill through; instead both go opaque into a group that is faded once.
        bool both = p.fill && p.stroke && alpha < 1.0;
        if (both) cairo_push_group(cr);
        double a = both ? 1.0 : alpha;
        cairo_new_path(cr);
        cairo_append_path(cr, p.path.get());
        if (p.fill) {
            setSource(cr, *p.fill, a);
            // Keeps the path for the stroke that may follow.
            cairo_fill_preserve(cr);
        }
        if (p.stroke && p.strokeWidth > 0.0) {
            applyStrokeStyle(cr, p);
            setSource(cr, *p.stroke, a);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
        if (both) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        break;
    }
    case ArtPrimitive::Kind::Label:
        paintLabel(cr, p, fonts, alpha);
        break;
    case ArtPrimitive::Kind::Group: {
        cairo_save(cr);
        cairo_matrix_t m{p.transform.a, p.transform.b, p.transform.c, p.transform.d, p.transform.tx, p.transform.ty};
        cairo_transform(cr, &m);
        if (p.path) {
            cairo_new_path(cr);
            cairo_append_path(cr, p.path.get());
            // The clip outline is in the group's units, so it has to follow the transform. The
            // restore at the end undoes both.
            cairo_clip(cr);
        }
        // Several items may overlap, so they are painted at full strength and faded as one. A lone
        // item takes the alpha directly, sparing the temporary surface.
        bool grouped = alpha < 1.0 && p.items.size() > 1;
        if (grouped) cairo_push_group(cr);
        for (const auto& it : p.items) paintItem(cr, it, fonts, grouped ? 1.0 : alpha);
        if (grouped) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_restore(cr);
        break;
    }
    }
}

// The shadow: the primitive's coverage drawn into an alpha mask, blurred, and
// painted in the shadow colour.
void paintShadow(cairo_t* cr, const ArtPrimitive& p, const FontEngine& fonts, double alpha)
{
    const ArtShadow& s = *p.shadow;
    double scale = deviceScale(cr);
    double blurPx = s.blur * scale;
    // A third of the blur for each of the three passes: a blur of 6 at scale 2 is 12 pixels, so
    // the radius is 4. A radius of 0 leaves the mask sharp.
    int radius = int(std::lround(blurPx / 3.0));
    // Device area of the shifted body, plus room for the blur, within the clip.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Matrix dm{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    Rect dev = dm.mapRect({p.body.x + s.dx, p.body.y + s.dy, p.body.w, p.body.h});
    dev = expand(dev, 3.0 * radius + 1.0);
    double cx1, cy1, cx2, cy2;
    cairo_save(cr);
    // Under the identity transform the clip extents come out in device pixels, the units of `dev`.
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    cairo_restore(cr);
    dev = intersect(dev, fromExtents(cx1, cy1, cx2, cy2));
    if (dev.empty()) return;
    // Rounds outwards to whole pixels: 10.4 to 20.2 gives ox = 10 and w = 11.
    int ox = int(std::floor(dev.x)), oy = int(std::floor(dev.y));
    int w = int(std::ceil(dev.x + dev.w)) - ox, h = int(std::ceil(dev.y + dev.h)) - oy;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mc = cairo_create(mask);
    // Cairo applies the latest call to a point first: the shadow's offset in art units, then the
    // caller's transform, then the shift into the mask.
    cairo_translate(mc, -ox, -oy);
    cairo_transform(mc, &m);
    cairo_translate(mc, s.dx, s.dy);
    // Full strength here, because the item's alpha comes in once with the shadow colour below. The
    // mask keeps coverage only, so the body's colours do not matter.
    paintBody(mc, p, fonts, 1.0);
    cairo_destroy(mc);
    boxBlur(mask, radius);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    auto channel = [&](int shift) { return double((s.argb >> shift) & 0xFFu) / 255.0; };
    cairo_set_source_rgba(cr, channel(16), channel(8), channel(0), channel(24) * alpha);
    cairo_mask_surface(cr, mask, ox, oy);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

void paintItem(cairo_t* cr, const ArtPrimitive& p, const FontEngine& fonts, double alpha)
{
    // Alphas multiply down the tree: an item at 0.5 in a group at 0.5 shows at 0.25. At zero the
    // item, its shadow and anything inside it are skipped.
    double a = alpha * p.alpha;
    if (a <= 0.0) return;
    if (p.shadow && !p.body.empty()) paintShadow(cr, p, fonts, a);
    paintBody(cr, p, fonts, a);
}

} // namespace

std::shared_ptr<cairo_path_t> makeArtPath(const std::function<void(cairo_t*)>& draw)
{
    CairoScratch s;
    draw(s.cr);
    // The copy does not depend on the context, so it outlives the scratch that is destroyed on
    // return.
    return std::shared_ptr<cairo_path_t>(cairo_copy_path(s.cr), cairo_path_destroy);
}

VectorArt::VectorArt(std::vector<ArtPrimitive> items, std::optional<Rect> declaredBounds,
                     std::shared_ptr<const TextMetrics> metrics)
    : items_(std::move(items)), declared_(declaredBounds), metrics_(std::move(metrics))
{
}

void VectorArt::measure() const
{
    if (measured_) return;
    // Areas are worked out once from the items as they then are; code that changes an item later
    // would have to clear this flag and `extent_`.
    measured_ = true;
    CairoScratch s;
    for (auto& p : items_) {
        platform::measure(p, s.cr, metrics_.get());
        extent_ = extent_.united(p.extent);
    }
}

void VectorArt::paint(cairo_t* cr, const FontEngine& fonts) const
{
    // Shadows are skipped while a body is empty, so unmeasured art would lose them.
    measure();
    for (const auto& p : items_) paintItem(cr, p, fonts, 1.0);
}

} // namespace platform
