// The renderer's playback: which areas of the target changed since the last
// frame, and drawing the recorded frame again inside them.
#include "platform/render/renderer.hpp"
#include "platform/render/sampler.hpp"
#include "platform/render/renderer_ops.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform {

// ------------------------------------------------------------------- comparing

std::vector<PixelBox> Renderer::changedAreas(const std::vector<Op>& ops, const std::vector<Op>& previous,
                                             const PixelBox& screen, const std::vector<PixelBox>& extra)
{
    auto leaf = [](const Op& op) { return op.kind == Op::Kind::Image || op.kind == Op::Kind::Fill; };
    std::vector<PixelBox> dirty;
    // The usual frame: the same leaves in the same order.
    size_t i = 0, j = 0;
    while (true) {
        while (i < ops.size() && !leaf(ops[i])) ++i;
        while (j < previous.size() && !leaf(previous[j])) ++j;
        if (i == ops.size() || j == previous.size()) break;
        if (ops[i].hash != previous[j].hash) break;
        ++i;
        ++j;
    }
    if (i < ops.size() || j < previous.size()) {
        // Match what is left by identity: unmatched leaves (new or gone) and
        // leaves that changed order with another are drawn again.
        std::unordered_multimap<uint64_t, size_t> old;
        for (size_t k = j; k < previous.size(); ++k) {
            if (leaf(previous[k])) old.emplace(previous[k].hash, k);
        }
        std::vector<bool> used(previous.size(), false);
        size_t highest = j;
        for (size_t k = i; k < ops.size(); ++k) {
            const Op& op = ops[k];
            if (!leaf(op)) continue;
            auto range = old.equal_range(op.hash);
            size_t best = SIZE_MAX;
            for (auto it = range.first; it != range.second; ++it) {
                if (!used[it->second] && it->second < best) best = it->second;
            }
            if (best == SIZE_MAX) {
                dirty.push_back(op.bounds);
                continue;
            }
            used[best] = true;
            if (best < highest) dirty.push_back(op.bounds);
            else highest = best;
        }
        for (size_t k = j; k < previous.size(); ++k) {
            if (leaf(previous[k]) && !used[k]) dirty.push_back(previous[k].bounds);
        }
    }
    dirty.insert(dirty.end(), extra.begin(), extra.end());
    if (dirty.empty()) return dirty;

    // Merge into a few areas: overlapping or nearby areas become one.
    std::vector<PixelBox> areas;
    for (const auto& b : dirty) {
        PixelBox cur = b.clipped(screen);
        if (cur.empty()) continue;
        bool merged = true;
        while (merged) {
            merged = false;
            for (size_t k = 0; k < areas.size(); ++k) {
                PixelBox u = areas[k].united(cur);
                if (u.area() <= areas[k].area() + cur.area()) {
                    cur = u;
                    areas.erase(areas.begin() + long(k));
                    merged = true;
                    break;
                }
            }
        }
        areas.push_back(cur);
    }
    // An area that touches a scaled or turned image takes in all of it: such an
    // image is composited clipped to its own bounds, so it comes out the same
    // whatever area is drawn (cairo's sampling origin follows the composite's
    // extent). Our own sampler's pixels need no such care.
    bool grew = true;
    while (grew) {
        grew = false;
        for (auto& a : areas) {
            for (const Op& op : ops) {
                if (op.kind != Op::Kind::Image || !op.resampled || op.direct) continue;
                if (!op.bounds.intersects(a) || a.covers(op.bounds)) continue;
                a = a.united(op.bounds);
                grew = true;
            }
        }
        if (!grew) break;
        std::vector<PixelBox> merged;
        for (const auto& b : areas) {
            PixelBox cur = b;
            for (size_t k = 0; k < merged.size();) {
                if (merged[k].intersects(cur)) {
                    cur = cur.united(merged[k]);
                    merged.erase(merged.begin() + long(k));
                    k = 0;
                } else {
                    ++k;
                }
            }
            merged.push_back(cur);
        }
        areas = std::move(merged);
    }
    long total = 0;
    for (const auto& a : areas) total += a.area();
    if (areas.size() > 24 || total * 10 > screen.area() * 7) return {screen};
    return areas;
}

// -------------------------------------------------------------------- playback

bool Renderer::paintsOpaquely(const Op& op, const PixelBox& box) const
{
    if (op.kind != Op::Kind::Image) return false;
    if (op.opaqueCover && op.inner.covers(box)) return true;
    if (op.raster == nullptr || op.paint != Op::Paint::Rectangle) return false;
    int ox = int(op.d.tx), oy = int(op.d.ty);
    if (!PixelBox{ox, oy, ox + op.w, oy + op.h}.covers(box)) return false;
    // (Art reaching past the screen counts by its pixels inside the area.)
    return opaqueOver(*op.raster, {box.x0 - ox, box.y0 - oy, box.x1 - ox, box.y1 - oy});
}

void Renderer::paintTiles(const Pass& p, const Op& op, const PixelBox& box, const Direct* direct)
{
    int ox = int(op.d.tx), oy = int(op.d.ty);
    PixelBox area = PixelBox{ox, oy, ox + op.w, oy + op.h}.clipped(box);
    if (area.empty()) return;
    const int T = Raster::kTile;
    const Raster& r = *op.raster;
    // Two passes over the tiles: the mixed ones blended, the opaque ones copied
    // (where every pixel is opaque a copy gives what a blend gives); clear ones
    // are left out.
    for (uint8_t pass : {Raster::Mixed, Raster::Opaque}) {
        // Runs of a tile row, joined with the same run of the rows above: few,
        // tall rectangles (each is one composite).
        rects_.clear();
        size_t rowStart = 0;
        for (int ty = (area.y0 - oy) / T; ty <= (area.y1 - 1 - oy) / T; ++ty) {
            int y0 = std::max(area.y0, oy + ty * T), y1 = std::min(area.y1, oy + ty * T + T);
            int tx = (area.x0 - ox) / T, last = (area.x1 - 1 - ox) / T;
            size_t above = rowStart, aboveEnd = rects_.size();
            rowStart = rects_.size();
            while (tx <= last) {
                while (tx <= last && r.tile(tx, ty) != pass) ++tx;
                int first = tx;
                while (tx <= last && r.tile(tx, ty) == pass) ++tx;
                if (tx == first) continue;
                int x0 = std::max(area.x0, ox + first * T), x1 = std::min(area.x1, ox + tx * T);
                while (above < aboveEnd && rects_[above].x0 < x0) ++above;
                if (above < aboveEnd && rects_[above].x0 == x0 && rects_[above].x1 == x1 && rects_[above].y1 == y0) {
                    // The same run one row down: it grows, and moves to this row's list.
                    PixelBox grown = rects_[above];
                    grown.y1 = y1;
                    rects_[above].x1 = rects_[above].x0; // emptied where it was
                    rects_.push_back(grown);
                } else {
                    rects_.push_back({x0, y0, x1, y1});
                }
            }
        }
        if (direct) {
            for (const auto& b : rects_) {
                if (!b.empty()) direct->composite(b, pass == Raster::Opaque);
            }
            continue;
        }
        bool any = false;
        for (const auto& b : rects_) {
            if (b.empty()) continue;
            cairo_rectangle(p.cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            any = true;
        }
        if (!any) continue;
        cairo_operator_t was = cairo_get_operator(p.cr);
        if (pass == Raster::Opaque) cairo_set_operator(p.cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(p.cr);
        cairo_set_operator(p.cr, was);
    }
}

long Renderer::openAround(const Op& op, const PixelBox& box, std::vector<PixelBox>& open)
{
    open.clear();
    const Raster& r = *op.raster;
    const int T = Raster::kTile, ox = int(op.d.tx), oy = int(op.d.ty);
    long hidden = 0;
    size_t bandStart = 0; // the rectangles of the band above
    std::vector<std::pair<int, int>>& spans = spans_;
    for (int y = box.y0; y < box.y1;) {
        // One band: a tile row of the image, or the rows above or below it.
        int ty = -1, y1 = box.y1;
        if (y < oy) y1 = std::min(box.y1, oy);
        else if (y < oy + r.h) {
            ty = (y - oy) / T;
            y1 = std::min({box.y1, oy + ty * T + T, oy + r.h});
        }
        // The band's open runs: the area's width less its opaque tiles.
        spans.clear();
        int from = box.x0;
        if (ty >= 0) {
            int tx0 = std::max(0, (box.x0 - ox) / T), tx1 = std::min(r.tilesX - 1, (box.x1 - 1 - ox) / T);
            for (int tx = tx0; tx <= tx1; ++tx) {
                if (r.tile(tx, ty) != Raster::Opaque) continue;
                int h0 = std::max(box.x0, ox + tx * T), h1 = std::min({box.x1, ox + tx * T + T, ox + r.w});
                if (h1 <= h0) continue;
                hidden += long(h1 - h0) * (y1 - y);
                if (h0 > from) spans.push_back({from, h0});
                from = std::max(from, h1);
            }
        }
        if (box.x1 > from) spans.push_back({from, box.x1});
        // The same runs as the band above: its rectangles grow down.
        bool same = open.size() - bandStart == spans.size() && bandStart < open.size() && open.back().y1 == y;
        for (size_t i = 0; same && i < spans.size(); ++i) {
            same = open[bandStart + i].x0 == spans[i].first && open[bandStart + i].x1 == spans[i].second;
        }
        if (same) {
            for (size_t i = bandStart; i < open.size(); ++i) open[i].y1 = y1;
        } else {
            bandStart = open.size();
            for (auto [x0, x1] : spans) open.push_back({x0, y, x1, y1});
        }
        y = y1;
    }
    return hidden;
}

bool Renderer::hidesBelow(const Op& op)
{
    if (op.kind != Op::Kind::Image || op.raster == nullptr || op.raster->surface == nullptr) return false;
    if (op.paint == Op::Paint::Rectangle) return true;
    // Smooth and scaled, at full strength and upright: where all four pixels a
    // sample blends are opaque, so is what it paints.
    return op.direct && op.filter != CAIRO_FILTER_NEAREST && op.alpha >= 1.0 && op.d.b == 0 && op.d.c == 0 &&
           op.d.a > 0 && op.d.d > 0;
}

long Renderer::tilesHiding(const Op& op, const PixelBox& box) const
{
    const Raster& r = *op.raster;
    const int T = Raster::kTile;
    // The raster's pixels the area may show.
    PixelBox in{0, 0, r.w, r.h};
    double scale = 1.0;
    if (op.paint == Op::Paint::Rectangle) {
        const int ox = int(op.d.tx), oy = int(op.d.ty);
        in = PixelBox{box.x0 - ox, box.y0 - oy, box.x1 - ox, box.y1 - oy}.clipped(in);
    } else {
        in = boxOf(op.d.inverted().mapRect({double(box.x0), double(box.y0), double(box.x1 - box.x0),
                                             double(box.y1 - box.y0)})).clipped(in);
        scale = op.d.a * op.d.d;
    }
    if (in.empty()) return 0;
    long hidden = 0;
    if (op.paint != Op::Paint::Rectangle) {
        // Few and small: counted by their rows' opaque blocks (a bonus
        // button's body is too low for many whole opaque tiles).
        const std::vector<uint64_t>& blocks = opaqueBlocks(r);
        for (int y = in.y0; y < in.y1 && !blocks.empty(); ++y) {
            const uint64_t* bits = blocks.data() + size_t(y) * size_t(r.blockWords);
            for (int w = 0; w < r.blockWords; ++w) hidden += 8 * __builtin_popcountll(bits[w]);
        }
        return long(double(hidden) * scale);
    }
    for (int ty = in.y0 / T; ty <= (in.y1 - 1) / T; ++ty) {
        for (int tx = in.x0 / T; tx <= (in.x1 - 1) / T; ++tx) {
            if (r.tile(tx, ty) == Raster::Opaque) hidden += PixelBox{tx * T, ty * T, tx * T + T, ty * T + T}.clipped(in).area();
        }
    }
    return hidden;
}

long Renderer::openRowsAround(const Pass& p, const Op& op, const PixelBox& box, OpenRows& open)
{
    // In the target's pixels (a layer's image is drawn through its device offset).
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(cairo_get_target(p.cr), &dx, &dy);
    const int sx = int(std::lround(dx)), sy = int(std::lround(dy));
    const Raster& r = *op.raster;
    open.y0 = box.y0 + sy;
    open.first.clear();
    open.runs.clear();
    const bool whole = op.paint == Op::Paint::Rectangle;
    // Scaled: device x + 0.5 samples source column a (x + 0.5) + c - 0.5, and
    // row alike; whole pixels: the image's top-left pixel at (ox, oy).
    const Matrix inv = op.d.inverted();
    const int ox = int(op.d.tx), oy = int(op.d.ty), count = (r.w + 7) / 8;
    // A sixteenth of a pixel to spare for the samplers' rounding.
    constexpr double kSpare = 1.0 / 16;
    auto column = [&](double x) { return inv.a * (x + 0.5) + inv.tx - 0.5; };
    auto device = [&](double u) { return (u + 0.5 - inv.tx) / inv.a - 0.5; };
    const std::vector<uint64_t>* blocks = nullptr;
    long hidden = 0;
    // The first block from b on (up to `last`) whose bit is `set`, or last + 1.
    auto next = [](const uint64_t* bits, int b, int last, bool set) {
        int w = b / 64;
        uint64_t m = (set ? bits[w] : ~bits[w]) & (~uint64_t(0) << (b % 64));
        while (m == 0) {
            if (++w * 64 > last) return last + 1;
            m = set ? bits[w] : ~bits[w];
        }
        return std::min(last + 1, w * 64 + __builtin_ctzll(m));
    };
    for (int y = box.y0; y < box.y1; ++y) {
        open.first.push_back(uint32_t(open.runs.size()));
        int from = box.x0;
        // The source rows under this row, and the blocks opaque in all of them.
        int j0 = y - oy, j1 = y - oy;
        if (!whole) {
            const double v = inv.d * (y + 0.5) + inv.ty - 0.5;
            j0 = int(std::floor(v - kSpare));
            j1 = int(std::floor(v + kSpare)) + 1;
        }
        if (j0 >= 0 && j1 < r.h) {
            if (!blocks) blocks = &opaqueBlocks(r);
            const uint64_t* bits = blocks->data() + size_t(j0) * size_t(r.blockWords);
            if (j1 > j0) {
                rowBits_.assign(bits, bits + r.blockWords);
                for (int j = j0 + 1; j <= j1; ++j) {
                    const uint64_t* more = blocks->data() + size_t(j) * size_t(r.blockWords);
                    for (int w = 0; w < r.blockWords; ++w) rowBits_[size_t(w)] &= more[w];
                }
                bits = rowBits_.data();
            }
            // The source columns the area's row reaches.
            const int c0 = whole ? box.x0 - ox : int(std::floor(column(box.x0))) - 1;
            const int c1 = whole ? box.x1 - ox : int(std::ceil(column(box.x1))) + 1;
            const int last = std::min(count - 1, c1 <= 0 ? -1 : (c1 - 1) / 8);
            for (int b = std::max(0, c0 / 8); b <= last;) {
                // A run of opaque blocks [b, e): source columns [s0, s1).
                b = next(bits, b, last, true);
                if (b > last) break;
                const int e = next(bits, b, last, false);
                const int s0 = b * 8, s1 = std::min(e * 8, r.w);
                b = e;
                int h0 = ox + s0, h1 = ox + s1;
                if (!whole) {
                    // Pixels whose samples blend only columns of the run.
                    h0 = int(std::ceil(device(s0 + kSpare)));
                    h1 = int(std::floor(device(s1 - 1 - kSpare))) + 1;
                }
                h0 = std::max(h0, box.x0);
                h1 = std::min(h1, box.x1);
                if (h1 <= std::max(h0, from)) continue;
                hidden += h1 - std::max(h0, from);
                if (h0 > from) open.runs.push_back({from + sx, h0 + sx});
                from = h1;
            }
        }
        if (box.x1 > from) open.runs.push_back({from + sx, box.x1 + sx});
    }
    open.first.push_back(uint32_t(open.runs.size()));
    return hidden;
}

void Renderer::drawArea(const Pass& p, const PixelBox& box)
{
    // Start at the last image that paints the whole area opaquely: nothing below it shows.
    size_t start = 0;
    bool covered = false;
    for (size_t k = 0; k < p.ops.size(); ++k) {
        const Op& op = p.ops[k];
        if (op.kind == Op::Kind::PushClip || op.kind == Op::Kind::PushGroup) {
            k = op.end; // only images outside clips and groups cover
            continue;
        }
        if (paintsOpaquely(op, box)) {
            start = k;
            covered = true;
        }
    }
    // The image above that start whose opaque pixels spare the most drawing
    // (the pixels its opaque tiles hide, times the operations below it in the
    // area): what lies below it is drawn only around them.
    size_t occluder = SIZE_MAX;
    long best = 0;
    int below = 0;
    for (size_t k = start; occlusion_ && k < p.ops.size(); ++k) {
        const Op& op = p.ops[k];
        if (op.kind == Op::Kind::PushClip || op.kind == Op::Kind::PushGroup) {
            k = op.end;
            ++below; // (counted as one)
            continue;
        }
        if (!op.bounds.intersects(box)) continue;
        if (below > 0 && k > start && hidesBelow(op)) {
            // Chosen by its opaque tiles; its rows are worked out once chosen.
            long hidden = tilesHiding(op, box);
            if (hidden * below > best) {
                best = hidden * below;
                occluder = k;
            }
        }
        ++below;
    }
    if (occluder != SIZE_MAX) openRowsAround(p, p.ops[occluder], box, openRows_);
    // Cairo draws what it draws below the occluder clipped to the rectangles
    // its opaque tiles leave (a scaled one's: the area).
    open_.clear();
    if (occluder != SIZE_MAX) {
        const Op& op = p.ops[occluder];
        if (op.paint != Op::Paint::Rectangle || openAround(op, box, open_) == 0) open_.assign(1, box);
    }
    replay(p, box, start, covered, occluder);
}

bool Renderer::directTarget(const Pass& p, const Op& op, Direct& d) const
{
    cairo_surface_t* target = cairo_get_target(p.cr);
    cairo_surface_t* source = nullptr;
    cairo_pattern_get_surface(op.pattern, &source);
    if (source == nullptr || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    cairo_format_t tf = cairo_image_surface_get_format(target), sf = cairo_image_surface_get_format(source);
    if ((tf != CAIRO_FORMAT_ARGB32 && tf != CAIRO_FORMAT_RGB24) || (sf != CAIRO_FORMAT_ARGB32 && sf != CAIRO_FORMAT_RGB24))
        return false;
    cairo_surface_flush(target);
    cairo_surface_flush(source);
    d.target = target;
    d.dst = {cairo_image_surface_get_data(target), cairo_image_surface_get_width(target),
             cairo_image_surface_get_height(target), cairo_image_surface_get_stride(target), false};
    d.src = {cairo_image_surface_get_data(source), cairo_image_surface_get_width(source),
             cairo_image_surface_get_height(source), cairo_image_surface_get_stride(source), sf == CAIRO_FORMAT_RGB24};
    if (d.dst.data == nullptr || d.src.data == nullptr) return false;
    // A layer's image is drawn in device pixels through its device offset.
    double ox = 0, oy = 0;
    cairo_surface_get_device_offset(target, &ox, &oy);
    d.sx = int(std::lround(ox));
    d.sy = int(std::lround(oy));
    d.left = int(std::lround(op.d.tx));
    d.top = int(std::lround(op.d.ty));
    return true;
}

void Renderer::Direct::composite(const PixelBox& b, bool copy) const
{
    if (b.empty()) return;
    compositeAligned(src, dst, left + sx, top + sy, b.x0 + sx, b.y0 + sy, b.x1 + sx, b.y1 + sy, copy, false, open);
    cairo_surface_mark_dirty_rectangle(target, b.x0 + sx, b.y0 + sy, b.x1 - b.x0, b.y1 - b.y0);
}

bool Renderer::drawDirect(const Pass& p, const Op& op, const PixelBox& box, bool underOccluder)
{
    // Recording made only images outside groups and turned clips direct, and
    // nearest ones outside clips altogether: any clip here is upright.
    const Rect* clip = clipRects_.empty() ? nullptr : &clipRects_.back();
    bool nearest = op.filter == CAIRO_FILTER_NEAREST;
    Direct d;
    if (!directTarget(p, op, d)) return false;
    cairo_surface_t* target = d.target;
    const PixelView &dst = d.dst, &src = d.src;
    const int sx = d.sx, sy = d.sy;
    const double strength = std::clamp(op.alpha, 0.0, 1.0) * 255.0;
    const Matrix toTarget = translateBy(sx, sy) * op.d;
    PixelBox area = op.bounds.clipped(box);
    if (clip) {
        PixelBox reach{int(std::floor(clip->x)), int(std::floor(clip->y)), int(std::ceil(clip->x + clip->w)),
                       int(std::ceil(clip->y + clip->h))};
        area = area.clipped(reach);
    }
    // The share of pixel column (or row) p inside the clip's [c0, c1).
    auto share = [](int p, double c0, double c1) { return std::clamp(std::min(p + 1.0, c1) - std::max(double(p), c0), 0.0, 1.0); };
    if (area.empty()) return true;
    const OpenRows* open = underOccluder ? &openRows_ : nullptr;
    const SourceHull* hull = op.hulled ? &op.hull : nullptr;
    const int x0 = area.x0 + sx, y0 = area.y0 + sy, x1 = area.x1 + sx, y1 = area.y1 + sy;
    if (nearest) {
        compositeNearest(src, dst, toTarget, x0, y0, x1, y1, hull, false, open);
    } else if (clip == nullptr) {
        compositeBilinear(src, dst, toTarget, strength, x0, y0, x1, y1, nullptr, hull, false, open);
    } else {
        // A clip with fractional edges covers its edge pixels in part.
        EdgeCover e{share(area.x0, clip->x, clip->x + clip->w), share(area.x1 - 1, clip->x, clip->x + clip->w),
                    share(area.y0, clip->y, clip->y + clip->h), share(area.y1 - 1, clip->y, clip->y + clip->h)};
        compositeBilinear(src, dst, toTarget, strength, x0, y0, x1, y1, &e, hull, false, open);
    }
    cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    return true;
}

void Renderer::replay(const Pass& p, const PixelBox& box, size_t start, bool covered, size_t occluder)
{
    cairo_save(p.cr);
    cairo_identity_matrix(p.cr);
    cairo_rectangle(p.cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(p.cr);
    if (occluder != SIZE_MAX) {
        // Below the occluder only the parts it does not hide are drawn.
        cairo_save(p.cr);
        for (const auto& b : open_) cairo_rectangle(p.cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(p.cr);
    }
    if (!covered) {
        // A screen starts black, a layer clear.
        cairo_set_operator(p.cr, p.clear ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(p.cr, 0, 0, 0);
        cairo_paint(p.cr);
    }
    cairo_set_operator(p.cr, CAIRO_OPERATOR_OVER);
    int groups = 0;
    clipRects_.clear();
    for (size_t k = start; k < p.ops.size(); ++k) {
        const Op& op = p.ops[k];
        if (k == occluder) cairo_restore(p.cr); // back to the whole area
        switch (op.kind) {
        case Op::Kind::Image: {
            if (!op.bounds.intersects(box)) break;
            // The covering image replaces what is there: a copy, not a blend.
            bool copy = covered && k == start;
            // (A covering image is opaque where it covers: blended, it gives what a copy gives.)
            if (op.direct && drawDirect(p, op, box, occluder != SIZE_MAX && k < occluder)) break;
            if (copy) cairo_set_operator(p.cr, CAIRO_OPERATOR_SOURCE);
            cairo_matrix_t inv = toCairo(op.d.inverted());
            cairo_pattern_set_matrix(op.pattern, &inv);
            cairo_pattern_set_filter(op.pattern, op.filter);
            cairo_identity_matrix(p.cr);
            cairo_set_source(p.cr, op.pattern);
            if (op.paint == Op::Paint::Rectangle) {
                // Whole pixels: the plainest composite, skipping clear tiles;
                // straight into the pixels outside clips and groups.
                Direct direct;
                bool straight = ownSamplers_ && groups == 0 && clipRects_.empty() && directTarget(p, op, direct);
                if (straight && occluder != SIZE_MAX && k < occluder) direct.open = &openRows_;
                if (op.raster) {
                    paintTiles(p, op, box, straight ? &direct : nullptr);
                } else if (straight) {
                    PixelBox whole{direct.left, direct.top, direct.left + op.w, direct.top + op.h};
                    direct.composite(whole.clipped(box), copy || direct.src.opaque);
                } else {
                    cairo_rectangle(p.cr, op.d.tx, op.d.ty, op.w, op.h);
                    cairo_fill(p.cr);
                }
            } else {
                // Clipped to its own bounds, which every area drawing it covers
                // (see changedAreas), so its sampling is the same in every frame.
                bool own = op.resampled;
                if (own) {
                    cairo_save(p.cr);
                    cairo_rectangle(p.cr, op.bounds.x0, op.bounds.y0, op.bounds.x1 - op.bounds.x0,
                                    op.bounds.y1 - op.bounds.y0);
                    cairo_clip(p.cr);
                }
                // Bounded by the image; a rectangle would fade its edges twice.
                if (op.paint == Op::Paint::Bounded) cairo_paint(p.cr);
                else cairo_paint_with_alpha(p.cr, op.alpha);
                if (own) cairo_restore(p.cr);
            }
            if (copy) cairo_set_operator(p.cr, CAIRO_OPERATOR_OVER);
            break;
        }
        case Op::Kind::Fill:
            if (!op.bounds.intersects(box)) break;
            cairo_set_source_rgba(p.cr, ((op.argb >> 16) & 0xFF) / 255.0, ((op.argb >> 8) & 0xFF) / 255.0,
                                  (op.argb & 0xFF) / 255.0, (op.argb >> 24) / 255.0 * op.alpha);
            cairo_paint(p.cr);
            break;
        case Op::Kind::PushClip: {
            if (!op.bounds.intersects(box)) {
                k = op.end; // skips the span and its closing operation
                break;
            }
            Rect c = op.d.mapRect(op.rect);
            if (!clipRects_.empty()) {
                const Rect& o = clipRects_.back();
                double x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
                double x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
                c = {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
            }
            clipRects_.push_back(c);
            cairo_save(p.cr);
            cairo_matrix_t pm = toCairo(op.d);
            cairo_set_matrix(p.cr, &pm);
            cairo_rectangle(p.cr, op.rect.x, op.rect.y, op.rect.w, op.rect.h);
            cairo_clip(p.cr);
            break;
        }
        case Op::Kind::PopClip:
            if (!clipRects_.empty()) clipRects_.pop_back();
            cairo_restore(p.cr);
            break;
        case Op::Kind::PushGroup: {
            if (!op.bounds.intersects(box)) {
                k = op.end;
                break;
            }
            ++groups;
            // The group's surface always covers the group's whole box, whatever
            // area is drawn, so its pixels come out as in a whole frame.
            const PixelBox& g = op.inner;
            cairo_save(p.cr);
            cairo_reset_clip(p.cr);
            cairo_identity_matrix(p.cr);
            cairo_rectangle(p.cr, g.x0, g.y0, g.x1 - g.x0, g.y1 - g.y0);
            cairo_clip(p.cr);
            cairo_push_group(p.cr);
            break;
        }
        case Op::Kind::PopGroup: {
            --groups;
            // The opening operation holds the group's tint and strength.
            const Op& g = p.ops[op.end];
            if (!g.tint.none()) {
                cairo_identity_matrix(p.cr);
                cairo_set_operator(p.cr, CAIRO_OPERATOR_ATOP);
                cairo_set_source_rgb(p.cr, ((g.tint.rgb >> 16) & 0xFF) / 255.0, ((g.tint.rgb >> 8) & 0xFF) / 255.0,
                                     (g.tint.rgb & 0xFF) / 255.0);
                cairo_paint_with_alpha(p.cr, std::min(g.tint.amount, 1.0));
                cairo_set_operator(p.cr, CAIRO_OPERATOR_OVER);
            }
            cairo_pattern_t* group = cairo_pop_group(p.cr);
            cairo_restore(p.cr); // back to the clips the group lies in
            cairo_save(p.cr);
            cairo_identity_matrix(p.cr);
            cairo_set_source(p.cr, group);
            cairo_paint_with_alpha(p.cr, g.alpha);
            cairo_restore(p.cr);
            cairo_pattern_destroy(group);
            break;
        }
        }
    }
    cairo_restore(p.cr);
}

} // namespace platform
