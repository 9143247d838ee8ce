#pragma once
// A turned or scaled image composited with nearest sampling, written straight
// into an image surface's pixels. Each device pixel takes the source pixel
// under its centre, worked out from the pixel's own position alone, so a pixel
// comes out the same whatever area around it is drawn (cairo's own turned
// composites depend on the extent drawn, and sample far slower).
#include "platform/geometry.hpp"

#include <cstdint>

namespace platform {

// Pixels of one premultiplied 32-bit image (cairo's ARGB32, or RGB24 when
// `opaque`: its top byte is then ignored).
struct PixelView {
    uint8_t* data = nullptr;
    int width = 0, height = 0, stride = 0;
    bool opaque = false;
};

// Composites `src` OVER `dst` through `toDevice` (source pixels to `dst`
// pixels), inside the device rectangle [x0, x1) x [y0, y1). Where the processor
// has wide vector units they do the work, with the same pixels as one at a
// time (`scalarOnly` forces the latter, as on processors without them).
void compositeNearest(const PixelView& src, const PixelView& dst, const Matrix& toDevice, int x0, int y0, int x1,
                      int y1, bool scalarOnly = false);

} // namespace platform
