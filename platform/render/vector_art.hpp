#pragma once
// Vector art: the primitives of one `art` list, parsed once per descriptor and
// parameters and shared by every Shape that shows it. The renderer rasterises
// it once per output scale; `paint` draws it with cairo in art units.
#include "platform/render/font_engine.hpp"
#include "platform/scene.hpp"

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A fill or stroke source: a solid colour or a gradient, colours as 0xAARRGGBB.
struct ArtPaint {
    enum class Kind { Solid, Linear, Radial } kind = Kind::Solid;
    unsigned argb = 0xFF000000u;
    double geom[4] = {0, 0, 0, 0}; // linear: x1 y1 x2 y2; radial: cx cy r
    std::vector<std::pair<double, unsigned>> stops;
};

// A drop shadow under a primitive, blurred by roughly `blur` units.
struct ArtShadow {
    double dx = 0, dy = 0, blur = 0;
    unsigned argb = 0x80000000u;
};

// One primitive. Shapes (rect, ellipse, polygon, star, path, line) keep their
// outline as a cairo path built at load; labels keep their text; groups keep
// their items, transform and optional clip outline.
struct ArtPrimitive {
    enum class Kind { Shape, Label, Group } kind = Kind::Shape;

    std::shared_ptr<cairo_path_t> path; // Shape outline, or a Group's clip (may be null)
    std::optional<ArtPaint> fill, stroke;
    double strokeWidth = 1.0;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    double alpha = 1.0;
    std::optional<ArtShadow> shadow;

    // Label: anchored at (x, y): x is the left edge, centre or right edge per
    // the alignment, y the top of the line box. Colour is the format's.
    std::string text;
    TextFormat format;
    std::optional<TextOutline> outline;
    double x = 0, y = 0;
    Rect textBox; // the line box, measured with the art

    // Group
    std::vector<ArtPrimitive> items;
    Matrix transform;

    // Filled in by VectorArt: the drawn area in the parent's units, without
    // and with the shadow.
    Rect body, extent;
};

// Makes a cairo path from drawing calls on a scratch context (shared owner).
std::shared_ptr<cairo_path_t> makeArtPath(const std::function<void(cairo_t*)>& draw);

class VectorArt : public ArtSource {
public:
    // `declaredBounds` (the descriptor's hit area) overrides the drawn extent as
    // bounds(). The primitives' drawn areas are worked out when first needed (a
    // screen made under a splash does not wait for them), labels measured with
    // `metrics` (without: labels measure nothing).
    VectorArt(std::vector<ArtPrimitive> items, std::optional<Rect> declaredBounds = std::nullopt,
              std::shared_ptr<const TextMetrics> metrics = nullptr);

    // The hit area and layout bounds: the declared bounds, else the extent.
    Rect bounds() const override { return declared_ ? *declared_ : extent(); }
    // Everything painting may touch, including strokes and shadows.
    Rect extent() const
    {
        measure();
        return extent_;
    }
    const std::vector<ArtPrimitive>& items() const
    {
        measure();
        return items_;
    }

    // Paints the art in art units under the context's current transform.
    void paint(cairo_t* cr, const FontEngine& fonts) const;

private:
    void measure() const; // fills in the primitives' areas and the extent, once

    mutable std::vector<ArtPrimitive> items_;
    std::optional<Rect> declared_;
    std::shared_ptr<const TextMetrics> metrics_;
    mutable Rect extent_;
    mutable bool measured_ = false;
};

} // namespace platform
