// The renderer's playback: which areas of the target changed since the last
// frame, and drawing the recorded frame again inside them with pixman.
#include "platform/render/renderer.hpp"
#include "platform/render/renderer_ops.hpp"
#include "platform/render/sampled.hpp"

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
    // Merged into a few areas: overlapping or nearby areas become one.
    std::vector<PixelBox> areas;
    long total = 0;
    for (const auto& b : dirty) {
        PixelBox cur = b.clipped(screen);
        if (cur.empty()) continue;
        for (size_t k = 0; k < areas.size();) {
            const PixelBox u = areas[k].united(cur);
            if (u.area() <= areas[k].area() + cur.area()) {
                cur = u;
                areas.erase(areas.begin() + long(k));
                k = 0;
            } else {
                ++k;
            }
        }
        areas.push_back(cur);
    }
    for (const auto& a : areas) total += a.area();
    if (areas.size() > 24 || total * 10 > screen.area() * 7) return {screen};
    return areas;
}

// -------------------------------------------------------------------- playback

namespace {

using Op = Renderer::Op;

// A solid pixman colour: 0xAARRGGBB (not premultiplied) at `alpha`.
Pixels solid(unsigned argb, double alpha)
{
    const double a = double(argb >> 24) / 255.0 * std::clamp(alpha, 0.0, 1.0);
    auto channel = [&](int shift) { return uint16_t(std::lround(double((argb >> shift) & 0xFF) / 255.0 * a * 65535.0)); };
    const pixman_color_t c{channel(16), channel(8), channel(0), uint16_t(std::lround(a * 65535.0))};
    return ownPixels(pixman_image_create_solid_fill(&c));
}

constexpr long kHiddenWorth = 64 * 64; // pixels of an image worth leaving out what hiders hide

pixman_fixed_t fixed(double v) { return pixman_fixed_t(std::lround(v * 65536.0)); }

// One area's drawing: the operations in order into the target, each clipped to
// the area (less what the occluder hides, below it) and to the clips around it,
// by a clip region on the image drawn into.
class Player {
public:
    Player(const std::vector<Op>& ops, pixman_image_t* image, int ox, int oy, bool clear,
           std::vector<std::vector<uint32_t>>& buffers, bool ownSampling)
        : ops_(ops), clear_(clear), ownSampling_(ownSampling), buffers_(buffers)
    {
        targets_.push_back({image, ox, oy, {}});
        pixman_region32_init(&base_);
        pixman_region32_init(&now_);
        pixman_region32_init(&only_);
        pixman_region32_init(&tiles_);
        pixman_region32_init(&scaled_);
    }
    ~Player()
    {
        pixman_image_set_clip_region32(targets_.front().image, nullptr);
        pixman_region32_fini(&base_);
        pixman_region32_fini(&now_);
        pixman_region32_fini(&only_);
        pixman_region32_fini(&tiles_);
        pixman_region32_fini(&scaled_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plays the operations from `start` inside `area`; `covered`: that one
    // paints the area opaquely (it is copied, nothing is cleared first). Below
    // operation `occluder` (if any) only the area less `hidden` is drawn; an
    // image drawn through a transform leaves out too the opaque pixels of the
    // `hiders` above it (see drawAreas).
    void play(const PixelBox& area, size_t start, bool covered, size_t occluder, const pixman_region32_t* hidden,
              const std::vector<size_t>& hiders)
    {
        area_ = area;
        hiders_ = &hiders;
        clips_.assign(1, area);
        pixman_region32_fini(&base_);
        pixman_region32_init_rect(&base_, area.x0, area.y0, unsigned(area.x1 - area.x0), unsigned(area.y1 - area.y0));
        if (hidden) pixman_region32_subtract(&base_, &base_, hidden);
        dirty_ = true;
        if (!covered) {
            // A screen starts black, a layer clear.
            composite(clear_ ? PIXMAN_OP_CLEAR : PIXMAN_OP_SRC, solid(0xFF000000u, 1.0).get(), nullptr, area, 0, 0);
        }
        for (size_t k = start; k < ops_.size(); ++k) {
            const Op& op = ops_[k];
            if (k == occluder) reset(); // back to the whole area
            if (!op.bounds.intersects(area) && (op.kind == Op::Kind::PushClip || op.kind == Op::Kind::PushGroup)) {
                k = op.end; // skips the span and its closing operation
                continue;
            }
            switch (op.kind) {
            case Op::Kind::Image:
                if (op.bounds.intersects(clips_.back())) image(op, k, covered && k == start ? PIXMAN_OP_SRC : PIXMAN_OP_OVER);
                break;
            case Op::Kind::Fill:
                composite(PIXMAN_OP_OVER, solid(op.argb, op.alpha).get(), nullptr, op.bounds, 0, 0);
                break;
            case Op::Kind::PushClip:
                clips_.push_back(op.bounds.clipped(clips_.back()));
                dirty_ = true;
                break;
            case Op::Kind::PushGroup: {
                // Drawn into an image of its own over its pixels in the area.
                // (Its pixels are kept from frame to frame, one buffer a depth:
                // a new buffer a frame would cost the system's fresh pages.)
                const PixelBox box = op.bounds.clipped(clips_.back());
                const int w = std::max(1, box.x1 - box.x0), h = std::max(1, box.y1 - box.y0);
                if (buffers_.size() < targets_.size()) buffers_.resize(targets_.size());
                std::vector<uint32_t>& buffer = buffers_[targets_.size() - 1];
                if (buffer.size() < size_t(w) * size_t(h)) buffer.resize(size_t(w) * size_t(h));
                std::fill_n(buffer.begin(), size_t(w) * size_t(h), 0u);
                targets_.push_back({pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, buffer.data(), w * 4), box.x0, box.y0, box});
                clips_.push_back(box);
                dirty_ = true;
                break;
            }
            case Op::Kind::PopClip:
                clips_.pop_back();
                dirty_ = true;
                break;
            case Op::Kind::PopGroup: {
                // The opening operation holds the group's tint and strength.
                const Op& g = ops_[op.end];
                const Level group = targets_.back();
                if (!g.tint.none()) {
                    composite(PIXMAN_OP_ATOP, solid(0xFF000000u | g.tint.rgb, g.tint.amount).get(), nullptr, group.box,
                              0, 0);
                }
                targets_.pop_back();
                clips_.pop_back();
                dirty_ = true;
                Pixels mask = g.alpha < 1.0 ? solid(0xFF000000u, g.alpha) : nullptr;
                composite(PIXMAN_OP_OVER, group.image, mask.get(), group.box, -group.ox, -group.oy);
                pixman_image_unref(group.image);
                break;
            }
            }
        }
    }

private:
    struct Level {
        pixman_image_t* image;
        int ox, oy;   // its top-left pixel on the device
        PixelBox box; // a group's
    };

    void reset()
    {
        pixman_region32_fini(&base_);
        pixman_region32_init_rect(&base_, area_.x0, area_.y0, unsigned(area_.x1 - area_.x0), unsigned(area_.y1 - area_.y0));
        dirty_ = true;
    }

    // An image operation (see `place`): a whole one copied from its pixels at
    // its offset, another sampled through its transform at each pixel's centre.
    void image(const Op& op, size_t k, pixman_op_t how)
    {
        pixman_image_t* src = op.pixels.get();
        // Turned, or smooth and upright (not mirrored across): our own code's, where it runs.
        const bool upright = op.d.b == 0 && op.d.c == 0 && op.d.a > 0;
        pixman_region32_t* open = op.whole ? nullptr : openBelow(op, k);
        if (open == nullptr && !op.whole) return;
        if (ownSampling_ && !op.whole && (!op.smooth || upright) && how == PIXMAN_OP_OVER) {
            sampled(op, *open);
            return;
        }
        int sx = 0, sy = 0;
        if (op.whole) {
            pixman_image_set_transform(src, nullptr);
            pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
            sx = -int(std::lround(op.d.tx));
            sy = -int(std::lround(op.d.ty));
        } else {
            const Matrix inv = op.d.inverted();
            pixman_transform_t t = {{{fixed(inv.a), fixed(inv.c), fixed(inv.tx)},
                                     {fixed(inv.b), fixed(inv.d), fixed(inv.ty)},
                                     {0, 0, pixman_fixed_1}}};
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, op.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        Pixels mask = op.alpha < 1.0 ? solid(0xFF000000u, op.alpha) : nullptr;
        if (!op.whole) {
            pixman_image_set_clip_region32(targets_.back().image, open);
            set_ = false;
            draw(how, src, mask.get(), op.bounds.clipped(clips_.back()), 0, 0);
            return;
        }
        if (op.raster == nullptr) {
            composite(how, src, mask.get(), op.bounds, sx, sy);
            return;
        }
        // Clear tiles are left out; at full strength opaque ones are copied,
        // the rest blended.
        if (mask) {
            pixman_region32_union(&tiles_, op.raster->tiles.mixed(), op.raster->tiles.opaque());
            composite(how, src, mask.get(), op.bounds, sx, sy, &tiles_);
            return;
        }
        composite(PIXMAN_OP_SRC, src, nullptr, op.bounds, sx, sy, op.raster->tiles.opaque());
        composite(how, src, nullptr, op.bounds, sx, sy, op.raster->tiles.mixed());
    }

    // What an image drawn through a transform may draw (in the target's
    // pixels): what may be drawn now within its bounds, less the opaque pixels
    // of the hiders above it; null when that is nothing.
    pixman_region32_t* openBelow(const Op& op, size_t k)
    {
        const PixelBox r = op.bounds.clipped(clips_.back());
        if (r.empty()) return nullptr;
        const Level& t = targets_.back();
        clipNow(t);
        pixman_region32_intersect_rect(&only_, &now_, r.x0 - t.ox, r.y0 - t.oy, unsigned(r.x1 - r.x0), unsigned(r.y1 - r.y0));
        // (A small image costs less drawn whole than the regions' work.)
        for (size_t j : *hiders_) {
            const Op& h = ops_[j];
            if (j <= k || !h.bounds.intersects(r) || r.area() < kHiddenWorth) continue;
            if (!h.whole) {
                scaledOpaque(h, t);
                pixman_region32_subtract(&only_, &only_, &scaled_);
                continue;
            }
            // In the hider's pixels for the while.
            const int dx = int(h.d.tx) - t.ox, dy = int(h.d.ty) - t.oy;
            pixman_region32_translate(&only_, -dx, -dy);
            pixman_region32_subtract(&only_, &only_, h.raster->tiles.opaqueRuns(h.raster->pixels.get()));
            pixman_region32_translate(&only_, dx, dy);
        }
        return pixman_region32_not_empty(&only_) ? &only_ : nullptr;
    }

    // The pixels (in the target's) that a smooth upright image at full
    // strength paints opaquely, into `scaled_`: those whose four samples are
    // opaque (a thirty-second of a pixel to spare for rounding).
    void scaledOpaque(const Op& h, const Level& t)
    {
        int n = 0;
        const pixman_box32_t* from = pixman_region32_rectangles(h.raster->tiles.opaqueSquares(h.raster->pixels.get()), &n);
        // A pixel whose centre maps to source position p samples from floor(p - 1/2) on:
        // the pixels [lo, hi) sample from [s0, s1).
        constexpr double kSpare = 1.0 / 32;
        auto span = [](double scale, double offset, int s0, int s1, int& lo, int& hi) {
            lo = int(std::ceil(scale * (s0 + kSpare + 0.5) + offset - 0.5));
            hi = int(std::ceil(scale * (s1 - kSpare + 0.5) + offset - 0.5));
        };
        mapped_.clear();
        for (int i = 0; i < n; ++i) {
            int x0, x1, y0, y1;
            span(h.d.a, h.d.tx - t.ox, from[i].x1, from[i].x2, x0, x1);
            span(h.d.d, h.d.ty - t.oy, from[i].y1, from[i].y2, y0, y1);
            if (x0 < x1 && y0 < y1) mapped_.push_back({x0, y0, x1, y1});
        }
        pixman_region32_fini(&scaled_);
        pixman_region32_init_rects(&scaled_, mapped_.data(), int(mapped_.size()));
    }

    // An image drawn through its transform by our own code (see sampled.hpp)
    // inside `open` (in the target's pixels).
    void sampled(const Op& op, const pixman_region32_t& open)
    {
        const Level& t = targets_.back();
        auto rows = [](pixman_image_t* i) {
            return PixelRows{pixman_image_get_data(i), pixman_image_get_width(i), pixman_image_get_height(i),
                             pixman_image_get_stride(i) / 4, pixman_image_get_format(i) == PIXMAN_x8r8g8b8};
        };
        const PixelRows src = rows(op.pixels.get()), dst = rows(t.image);
        // Its reach: round its pixels that are not clear (else its rectangle),
        // a pixel round them for a smooth one's samples.
        const double w = src.width, h = src.height, e = op.smooth ? 1.0 : 0.0;
        if (op.raster && !op.raster->reach().empty) reach_ = op.raster->reach().corners(e);
        else reach_ = {{-e, -e}, {w + e, -e}, {w + e, h + e}, {-e, h + e}};
        for (Point& p : reach_) p = op.d.apply(p);
        const Sampling how{op.d.inverted(), op.smooth, uint32_t(std::lround(std::clamp(op.alpha, 0.0, 1.0) * 255.0)),
                           reach_.data(), int(reach_.size())};
        int n = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(&open, &n);
        boxes_.clear();
        for (int i = 0; i < n; ++i) boxes_.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
        drawSampled(src, dst, t.ox, t.oy, how, boxes_, scratch_);
    }

    // Works out what may be drawn now in the current target, if it changed.
    void clipNow(const Level& t)
    {
        if (!dirty_) return;
        const PixelBox& c = clips_.back();
        pixman_region32_intersect_rect(&now_, &base_, c.x0, c.y0, unsigned(c.x1 - c.x0), unsigned(c.y1 - c.y0));
        pixman_region32_translate(&now_, -t.ox, -t.oy);
        dirty_ = false;
        set_ = false;
    }

    // Composites `src` (its pixel p + (sx, sy) at device pixel p) into the
    // current target over `box`, inside the current region (and `within`, in
    // the source's pixels, when given).
    void composite(pixman_op_t how, pixman_image_t* src, pixman_image_t* mask, const PixelBox& box, int sx, int sy,
                   const pixman_region32_t* within = nullptr)
    {
        const PixelBox r = box.clipped(clips_.back());
        if (r.empty()) return;
        const Level& t = targets_.back();
        clipNow(t);
        if (within) {
            if (!pixman_region32_not_empty(within)) return;
            pixman_region32_copy(&only_, within);
            pixman_region32_translate(&only_, -sx - t.ox, -sy - t.oy);
            pixman_region32_intersect(&only_, &only_, &now_);
            pixman_image_set_clip_region32(t.image, &only_);
            set_ = false;
        } else if (!set_) {
            pixman_image_set_clip_region32(t.image, &now_);
            set_ = true;
        }
        draw(how, src, mask, r, sx, sy);
    }

    // The composite itself, over `r` (device pixels) inside the target's clip region as it is.
    void draw(pixman_op_t how, pixman_image_t* src, pixman_image_t* mask, const PixelBox& r, int sx, int sy)
    {
        const Level& t = targets_.back();
        pixman_image_composite32(how, src, mask, t.image, r.x0 + sx, r.y0 + sy, 0, 0, r.x0 - t.ox, r.y0 - t.oy,
                                 r.x1 - r.x0, r.y1 - r.y0);
    }

    const std::vector<Op>& ops_;
    bool clear_;
    bool ownSampling_; // images drawn through a transform by our own code
    std::vector<Point> reach_;     // where such an image's pixels lie, reused
    std::vector<uint32_t> scratch_; // its row's column values, reused
    std::vector<PixelBox> boxes_;   // the boxes it draws, reused
    const std::vector<size_t>* hiders_ = nullptr;
    std::vector<std::vector<uint32_t>>& buffers_; // the groups' pixels, by depth
    std::vector<Level> targets_; // the target, and the groups being drawn
    std::vector<PixelBox> clips_; // the area, and the clips and groups it is inside
    PixelBox area_;
    pixman_region32_t base_, now_; // what may be drawn now: in device pixels, and in the target's
    pixman_region32_t only_;       // `now_` where an image may draw
    pixman_region32_t tiles_;      // an image's tiles that are not clear
    pixman_region32_t scaled_;     // what a scaled hider paints opaquely
    std::vector<pixman_box32_t> mapped_; // its boxes, reused
    bool dirty_ = true;            // `now_` is to be worked out again
    bool set_ = false;             // the target's clip is `now_`
};

// Whether an image operation paints every pixel of the area opaquely.
bool paintsOpaquely(const Op& op, const PixelBox& box)
{
    if (op.kind != Op::Kind::Image) return false;
    if (!op.inner.empty() && op.inner.covers(box)) return true;
    if (!op.top || !op.whole || op.raster == nullptr || op.alpha < 1.0 || !op.bounds.covers(box)) return false;
    // By its opaque tiles (those across the area's edge may not count: the area is drawn from below then).
    const int ox = int(op.d.tx), oy = int(op.d.ty);
    pixman_box32_t b{box.x0 - ox, box.y0 - oy, box.x1 - ox, box.y1 - oy};
    return pixman_region32_contains_rectangle(op.raster->tiles.opaque(), &b) == PIXMAN_REGION_IN;
}

} // namespace

void Renderer::drawAreas(const std::vector<Op>& ops, const Target& target, const std::vector<PixelBox>& areas)
{
    Player player(ops, target.image, target.ox, target.oy, target.clear, groupPixels_, ownSampling_ && samplesFast());
    pixman_region32_t hidden;
    pixman_region32_init(&hidden);
    // The images at full strength above the start, whole or smooth and upright
    // (the occluder among them): an image drawn through a transform below one
    // is drawn only around its opaque pixels (a turning flare behind the
    // lobby's buttons, a glow behind a bouncing button).
    std::vector<size_t> hiders;
    for (const PixelBox& box : areas) {
        // Start at the last image that paints the whole area opaquely: nothing below it shows.
        size_t start = 0;
        bool covered = false;
        for (size_t k = 0; k < ops.size(); ++k) {
            const Op& op = ops[k];
            if (op.kind == Op::Kind::PushClip || op.kind == Op::Kind::PushGroup) {
                k = op.end; // only images outside clips and groups cover
                continue;
            }
            if (paintsOpaquely(op, box)) {
                start = k;
                covered = true;
            }
        }
        // The whole image above that start whose opaque blocks spare the most
        // drawing (the pixels they hide, times the operations below it in the
        // area): what lies below it is drawn only around them.
        size_t occluder = SIZE_MAX;
        long best = 0;
        int below = 0;
        hiders.clear();
        for (size_t k = start; occlusion_ && k < ops.size(); ++k) {
            const Op& op = ops[k];
            if (op.kind == Op::Kind::PushClip || op.kind == Op::Kind::PushGroup) {
                if (op.bounds.intersects(box)) ++below; // (counted as one)
                k = op.end;
                continue;
            }
            if (!op.bounds.intersects(box)) continue;
            if (below > 0 && k > start && op.kind == Op::Kind::Image && op.top && op.raster && op.alpha >= 1.0) {
                // Whole, or smooth and upright (hiding where its four samples are opaque).
                if (op.whole || (op.smooth && op.d.b == 0 && op.d.c == 0 && op.d.a > 0 && op.d.d > 0)) hiders.push_back(k);
            }
            if (below > 0 && k > start && op.kind == Op::Kind::Image && op.top && op.whole && op.raster &&
                op.alpha >= 1.0) {
                const int ox = int(op.d.tx), oy = int(op.d.ty);
                const long n = op.raster->tiles.opaqueIn({box.x0 - ox, box.y0 - oy, box.x1 - ox, box.y1 - oy});
                if (n * below > best) {
                    best = n * below;
                    occluder = k;
                }
            }
            ++below;
        }
        if (occluder != SIZE_MAX) {
            const Op& op = ops[occluder];
            pixman_region32_copy(&hidden, op.raster->tiles.opaque());
            pixman_region32_translate(&hidden, int(op.d.tx), int(op.d.ty));
            pixman_region32_intersect_rect(&hidden, &hidden, box.x0, box.y0, unsigned(box.x1 - box.x0),
                                           unsigned(box.y1 - box.y0));
        }
        player.play(box, start, covered, occluder, occluder != SIZE_MAX ? &hidden : nullptr, hiders);
    }
    pixman_region32_fini(&hidden);
}

} // namespace platform
