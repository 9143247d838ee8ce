#pragma once
// The renderer's own samplers for images drawn through a transform, written
// straight into an image surface's pixels: nearest (turned art) and bilinear
// (scaled art and art at fractional positions). Each device pixel is worked
// out from its own position alone, so it comes out the same whatever area
// around it is drawn; where the processor has wide vector units they do the
// work, with the very pixels of the one-at-a-time path.
#include "platform/geometry.hpp"

#include <algorithm>

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {

// Whether this processor runs the samplers' wide vector paths (elsewhere cairo's
// own composites are faster than one pixel at a time).
bool fastSamplers();

// Pixels of one premultiplied 32-bit image (cairo's ARGB32, or RGB24 when
// `opaque`: its top byte is then ignored).
struct PixelView {
    uint8_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
    bool opaque = false;
};

// An octagon in source pixels holding every pixel of an image that is not
// clear: x, y, x + y and x - y each between two bounds. A turned round glow's
// octagon is far smaller than its turned square.
struct SourceHull {
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minSum = 0, maxSum = 0, minDiff = 0, maxDiff = 0;
    // The octagon of `src`'s pixels that are not clear (empty: all bounds 0).
    static SourceHull of(const PixelView& src);
    // Its corners, each within its bounding box.
    void corners(Point out[8]) const;
};

// The parts of some pixel rows an occluder leaves to be drawn: row y0 + k's
// runs [x0, x1), in order, are runs[first[k]] up to runs[first[k + 1]]. Rows
// it does not hold are open whole.
struct OpenRows {
    int y0 = 0;
    std::vector<uint32_t> first;
    std::vector<std::pair<int, int>> runs;
    // Calls fn(a, b) for each open part [a, b) of [x0, x1) on row y.
    template <class F> void each(int y, int x0, int x1, F&& fn) const
    {
        const int k = y - y0;
        if (k < 0 || size_t(k) + 1 >= first.size()) {
            fn(x0, x1);
            return;
        }
        for (uint32_t i = first[size_t(k)]; i < first[size_t(k) + 1]; ++i) {
            const int a = std::max(x0, runs[i].first), b = std::min(x1, runs[i].second);
            if (a < b) fn(a, b);
        }
    }
};

// Composites `src` OVER `dst` through `toDevice` (source pixels to `dst`
// pixels), inside the device rectangle [x0, x1) x [y0, y1): each pixel takes
// the source pixel under its centre; with a `hull`, only pixels that land in it
// are visited (the others would take clear ones). `scalarOnly` forces the
// one-at-a-time path, as on processors without wide vector units; with `open`,
// only its open parts of each row are drawn.
void compositeNearest(const PixelView& src, const PixelView& dst, const Matrix& toDevice, int x0, int y0, int x1,
                      int y1, const SourceHull* hull = nullptr, bool scalarOnly = false,
                      const OpenRows* open = nullptr);

// Shares of a rectangle's first and last column and row that a clip with
// fractional edges covers (a single column or row takes `left` or `top`).
struct EdgeCover {
    double left = 1, right = 1, top = 1, bottom = 1;
};

// The same with bilinear sampling (the four source pixels around the pixel's
// centre, weighted in 1/256ths; outside the source is clear), at a strength of
// `strength` / 255, less on edges that `edges` covers in part. Fast for images
// moved or scaled, not turned or mirrored across (those go one pixel at a
// time); a `hull` spares the visits to clear parts as for `compositeNearest`.
void compositeBilinear(const PixelView& src, const PixelView& dst, const Matrix& toDevice, double strength, int x0,
                       int y0, int x1, int y1, const EdgeCover* edges = nullptr, const SourceHull* hull = nullptr,
                       bool scalarOnly = false, const OpenRows* open = nullptr);

// Composites `src` placed with its top-left pixel at (left, top) of `dst`,
// pixel for pixel (no sampling), inside [x0, x1) x [y0, y1): blended OVER, or
// copied where `copy` (for pixels known to be opaque).
void compositeAligned(const PixelView& src, const PixelView& dst, int left, int top, int x0, int y0, int x1, int y1,
                      bool copy, bool scalarOnly = false, const OpenRows* open = nullptr);

} // namespace platform
