#pragma once
// Images drawn through a transform by the renderer itself where the processor
// has AVX2 (else pixman draws them): pixman samples a turned image a pixel at
// a time through its general path and a scaled one with four neighbours in
// its bilinear path, five and three plain composites a pixel, which would cost
// the idle lobby (its turning flare and its bouncing bonus button) a composite
// more than its budget (README.md here). Turned images take the source pixel
// under each pixel's centre, upright smooth ones the four around it (weights
// in 1/256ths); each pixel is worked out from its own position alone, so any
// area comes out as in a whole frame.
#include "platform/geometry.hpp"
#include "platform/render/renderer.hpp"

#include <cstdint>
#include <vector>

namespace platform {

// Whether this processor runs `drawSampled` (else pixman draws these images).
bool samplesFast();

// 32-bit premultiplied pixels: `opaque`, their top byte is ignored.
struct PixelRows {
    uint32_t* data = nullptr;
    int width = 0, height = 0, stride = 0; // stride in pixels
    bool opaque = false;
};

// How an image is sampled: `toSource` takes device points to source pixels;
// `smooth` (upright images only: neither turned nor mirrored across) blends
// the four source pixels round each pixel's centre, else the one under it is
// taken; at `alpha` (0..255). Only pixels inside `reach` (a convex polygon of
// device points, holding all the source's pixels that are not clear and, for
// a smooth image, a pixel round them) are visited.
struct Sampling {
    Matrix toSource;
    bool smooth = false;
    uint32_t alpha = 255;
    const Point* reach = nullptr;
    int corners = 0;
};

// Composites `src` OVER the pixels of `dst` in `boxes` (in `dst`'s pixels, the
// device pixel (ox, oy) at its top left; banded as a pixman region's: rows of
// boxes of the same height, left to right). `scratch` is reused.
void drawSampled(const PixelRows& src, const PixelRows& dst, int ox, int oy, const Sampling& how,
                 const std::vector<PixelBox>& boxes, std::vector<uint32_t>& scratch);

} // namespace platform
