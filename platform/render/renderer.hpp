#pragma once
// The software renderer: draws a stage's scene tree into a cairo image surface.
// Vector art is rasterised once per (art, output scale) and then only
// composited; texts come from the font engine's cache. Groups (intermediate
// surfaces) are used only for tints and for faded containers with several
// children, and then only over the subtree's area.
#include "platform/render/font_engine.hpp"
#include "platform/scene.hpp"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>

namespace platform {

// An owned ARGB32 (premultiplied) image surface of a fixed pixel size.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Pixel rows, `stride()` bytes apart; flushes pending drawing first.
    unsigned char* data();
    const unsigned char* data() const;
    int stride() const;
    // One pixel as 0xAARRGGBB, premultiplied (0 outside the canvas).
    uint32_t pixel(int x, int y) const;
    bool savePng(const std::filesystem::path& path) const;

private:
    cairo_surface_t* surface_;
    int width_, height_;
};

class Renderer {
public:
    explicit Renderer(std::shared_ptr<FontEngine> fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the target to black and draws the stage, one design unit being
    // (scaleX, scaleY) pixels.
    void render(const Stage& stage, cairo_surface_t* target, double scaleX, double scaleY);

    // Number of rasterised arts held.
    size_t cachedArt() const { return rasters_.size(); }
    // Drops every rasterised art (e.g. after the window's scale changed for good).
    void clearCache();

private:
    struct Raster;
    struct Key {
        const ArtSource* art;
        double sx, sy;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    const Raster* rasterFor(const std::shared_ptr<const ArtSource>& art);
    void drawObject(const DisplayObject& o, const Matrix& parent, double alpha, bool crisp, const Matrix* local = nullptr);
    void drawContent(const DisplayObject& o, const Matrix& parent, const Matrix& m, double alpha, bool crisp);
    void drawReel(const ReelWindow& w, const Matrix& parent, double alpha, bool crisp);
    // Composites an image. Pixel-aligned unscaled draws use nearest filtering,
    // others bilinear; `crisp` (a reel without smoothing) is nearest always, and
    // `snap` rounds an unscaled draw to whole pixels.
    void drawImage(cairo_pattern_t* pattern, int w, int h, const Matrix& toDevice, double alpha, bool crisp,
                   bool snap = false);
    Rect deviceExtent(const DisplayObject& o, const Matrix& parent, const Matrix* local = nullptr) const;
    void prune();

    std::shared_ptr<FontEngine> fonts_;
    std::unordered_map<Key, std::unique_ptr<Raster>, KeyHash> rasters_;
    // Copies of images with a transparency baked in, for turned draws: a turned
    // image with a transparency mask takes pixman's slow path, a plain one doesn't.
    struct Faded;
    cairo_pattern_t* fadedPattern(cairo_pattern_t* source, double alpha);
    std::unordered_map<cairo_surface_t*, std::unique_ptr<Faded>> faded_;
    cairo_t* cr_ = nullptr;
    double sx_ = 1.0, sy_ = 1.0;
    int targetW_ = 0, targetH_ = 0;
    unsigned frames_ = 0;
};

} // namespace platform
