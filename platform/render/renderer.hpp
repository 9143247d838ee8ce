#pragma once
// The software renderer: draws a stage's scene tree into a cairo image surface.
// Vector art is rasterised once per (art, output scale) and then only
// composited; texts come from the font engine's cache. Groups (intermediate
// surfaces) are used only for tints and for faded containers with several
// children, and then only over the subtree's area.
#include "platform/render/font_engine.hpp"
#include "platform/render/sampler.hpp"
#include "platform/scene.hpp"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>
#include <algorithm>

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

// A rectangle of whole device pixels, [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    bool intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool covers(const PixelBox& o) const { return x0 <= o.x0 && y0 <= o.y0 && x1 >= o.x1 && y1 >= o.y1; }
    PixelBox united(const PixelBox& o) const;
    PixelBox clipped(const PixelBox& o) const;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The software renderer. Each render first records the frame as a list of
// draw operations (composites with their device transforms, clips and groups),
// then compares it with the list of the last frame drawn into the same target:
// only the pixels under operations that appeared, vanished, changed or changed
// order are drawn again, and nothing at all when the stage looks the same. An
// opaque image covering a redrawn area starts that area's drawing, so what lies
// below it is neither blended nor cleared. Runs of siblings marked
// `cachedLayer` are drawn into kept images of their own the same way, and
// composited as one image each.
class Renderer {
public:
    explicit Renderer(std::shared_ptr<FontEngine> fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage over a black screen into the target, one design unit being
    // (scaleX, scaleY) pixels. The target must keep what the last render drew
    // into it (call `invalidate` otherwise). Returns whether any pixel may have
    // changed; `lastDrawn` lists the areas drawn.
    bool render(const Stage& stage, cairo_surface_t* target, double scaleX, double scaleY);

    // Whether a render may draw only what changed (on by default); off, every
    // render draws the whole target.
    void setPartialRedraw(bool on) { partial_ = on; }
    // Whether images are composited by the renderer's own samplers, straight
    // into the target's pixels (on where the processor runs them fast), or all
    // by cairo. Either way a partial frame equals a whole one.
    void setOwnSamplers(bool on) { ownSamplers_ = on; }
    // Off: what opaque images hide is drawn too (the pixels come out the same;
    // for comparing).
    void setOcclusion(bool on) { occlusion_ = on; }
    // The next render draws the whole target (its pixels were lost or replaced).
    void invalidate() { valid_ = false; }
    // The device areas the last render drew (empty when nothing changed).
    const std::vector<PixelBox>& lastDrawn() const { return drawn_; }

    // Number of cached layers held (runs of siblings marked `cachedLayer`).
    size_t cachedLayers() const { return layers_.size(); }
    // Number of rasterised arts held.
    size_t cachedArt() const { return rasters_.size(); }
    // Drops every rasterised art (e.g. after the window's scale changed for good).
    void clearCache();

    struct Op;
    struct Raster;

private:
    struct Key {
        const ArtSource* art;
        double sx, sy;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    const Raster* rasterFor(const std::shared_ptr<const ArtSource>& art);
    // Recording: the scene walk turns the stage into operations.
    // The topmost shape that paints the whole target opaquely, at full strength
    // and outside groups, clips and layers (a screen's splash), looked for
    // among the top objects; its containers go to `coverPath_`.
    const DisplayObject* findCover(const Stage& stage, const Matrix& m);
    const DisplayObject* seekCover(const DisplayObject& o, const Matrix& parent, const Matrix& local, int& budget);
    // Whether every pixel of a raster's `box` is opaque.
    static bool opaqueOver(const Raster& r, const PixelBox& box);
    // Whether an object is drawn before the cover and so hidden by it.
    bool underCover(const DisplayObject& o) const;
    // Rasterises the art of a hidden subtree within `warmBudget_`, and keeps
    // what it already has.
    void warm(const DisplayObject& o, const Matrix& parent);
    void recordObject(const DisplayObject& o, const Matrix& parent, double alpha, bool crisp,
                      const Matrix* local = nullptr);
    void recordContent(const DisplayObject& o, const Matrix& parent, const Matrix& m, double alpha, bool crisp);
    void recordReel(const ReelWindow& w, const Matrix& parent, double alpha, bool crisp);
    void recordChildren(const Container& c, const Matrix& m, double alpha, bool crisp);
    // An image composite. Pixel-aligned unscaled draws use nearest filtering,
    // others bilinear; `crisp` (a reel without smoothing) is nearest always, and
    // `snap` rounds an unscaled draw to whole pixels.
    void recordImage(cairo_pattern_t* pattern, std::shared_ptr<const void> keepAlive, const Raster* raster, int w,
                     int h, const Matrix& toDevice, double alpha, bool crisp, bool snap = false);
    void pushContext(uint64_t h);
    void popContext();
    // A run of siblings marked `cachedLayer`, recorded into its layer: the layer
    // is brought up to date and one image operation composites it.
    void recordLayer(const Container& parent, size_t first, size_t last, const Matrix& m, double alpha, bool crisp);
    // Playback of recorded operations into one cairo context: the screen's
    // (which starts black) or a layer's (which starts clear).
    struct Pass {
        cairo_t* cr;
        const std::vector<Op>& ops;
        bool clear;
    };
    // Draws one device area anew, from the last image that covers it.
    void drawArea(const Pass& p, const PixelBox& box);
    // Plays the operations inside one area from operation `start`; `covered`:
    // that operation paints the whole area opaquely (it is copied, nothing is cleared).
    // Below operation `occluder` (if any) only what `open_` (`openRows_` for our
    // own compositing) leaves is drawn.
    void replay(const Pass& p, const PixelBox& box, size_t start, bool covered, size_t occluder);
    // An image our own samplers composite (`Op::direct`), inside the area (and
    // the parts `openRows_` leaves when below the occluder) and the innermost of
    // `clipRects_`; false if cairo must draw it instead (the target is not a
    // plain image surface).
    bool drawDirect(const Pass& p, const Op& op, const PixelBox& box, bool underOccluder);
    // The parts of `box` a whole-pixel image's opaque tiles leave open, as
    // rectangles into `open`; returns how many pixels of `box` those tiles hide.
    long openAround(const Op& op, const PixelBox& box, std::vector<PixelBox>& open);
    // Whether an image can hide what lies below it: a whole-pixel one, or a
    // smooth upright one our own samplers draw at full strength.
    static bool hidesBelow(const Op& op);
    // About how many pixels of the area an image hides: by its opaque tiles, a
    // scaled one's by its blocks of eight opaque pixels.
    long tilesHiding(const Op& op, const PixelBox& box) const;
    // The same to the pixel row, for what our own samplers draw below such an
    // image: `open` (in the pass's target pixels) from the blocks of eight
    // pixels that are opaque in every source row its samples read. Returns
    // how many pixels of `box` it hides.
    long openRowsAround(const Pass& p, const Op& op, const PixelBox& box, OpenRows& open);
    // Whether an image operation paints every pixel of the area opaquely.
    bool paintsOpaquely(const Op& op, const PixelBox& box) const;
    // An image composited straight into a plain image surface's pixels: the
    // target and source, the target's device offset, the image's top-left
    // pixel, and (below an occluder) the boxes it may draw in.
    struct Direct {
        cairo_surface_t* target = nullptr;
        PixelView dst, src;
        int sx = 0, sy = 0, left = 0, top = 0;
        const OpenRows* open = nullptr;
        // A whole-pixel image's pixels inside `b` (device pixels), blended or copied.
        void composite(const PixelBox& b, bool copy) const;
    };
    // Whether the pass's target and the image's source are plain image surfaces
    // our own compositing can write and read (filling `d`).
    bool directTarget(const Pass& p, const Op& op, Direct& d) const;
    // An unturned whole-pixel image, painted only where its tiles are not clear
    // (straight into the pixels with `direct`, else through cairo).
    void paintTiles(const Pass& p, const Op& op, const PixelBox& box, const Direct* direct = nullptr);
    // The areas of `screen` to draw again: where `ops` differ from `previous`,
    // with `extra` added, merged into a few boxes.
    static std::vector<PixelBox> changedAreas(const std::vector<Op>& ops, const std::vector<Op>& previous,
                                              const PixelBox& screen, const std::vector<PixelBox>& extra);
    Rect deviceExtent(const DisplayObject& o, const Matrix& parent, const Matrix* local = nullptr) const;
    void prune();

    std::shared_ptr<FontEngine> fonts_;
    std::unordered_map<Key, std::unique_ptr<Raster>, KeyHash> rasters_;
    // Copies of images with a transparency baked in, for turned draws: a turned
    // image with a transparency mask takes pixman's slow path, a plain one doesn't.
    struct Faded;
    cairo_pattern_t* fadedPattern(cairo_pattern_t* source, double alpha);
    std::unordered_map<cairo_surface_t*, std::unique_ptr<Faded>> faded_;

    std::vector<Op> ops_, previous_;     // this frame's operations and the last drawn frame's
    std::vector<uint64_t> context_;      // hashes of the enclosing clips and groups
    std::vector<PixelBox> clipBoxes_;    // device areas of the enclosing clips and groups
    std::vector<PixelBox> drawn_;
    // Cached layers by the first object of their run, and the areas they
    // redrew this frame (the screen draws those again).
    struct Layer;
    std::unordered_map<const DisplayObject*, std::unique_ptr<Layer>> layers_;
    std::vector<PixelBox> layerChanges_;
    std::vector<PixelBox> open_;  // the area's parts an occluder leaves open, by its tiles (for cairo)
    OpenRows openRows_;           // the same by its opaque blocks (for our own samplers)
    std::vector<uint64_t> rowBits_; // blocks opaque in several source rows, reused
    std::vector<std::pair<int, int>> spans_;    // a band's open runs, reused
    // The clips a replay is inside, as device rectangles (each within the one
    // before; a turned clip's is its bounding box, which direct images never meet).
    std::vector<Rect> clipRects_;
    std::vector<PixelBox> rects_; // paintTiles' rectangles, reused
    bool inLayer_ = false;
    // While recording: the cover (until it is reached) and its containers;
    // the last frame's cover, and what may be rasterised under it this frame.
    const DisplayObject* cover_ = nullptr;
    const DisplayObject* lastCover_ = nullptr;
    std::vector<const DisplayObject*> coverPath_;
    long warmBudget_ = 0;
    // While recording: the groups, clips and turned clips around the object.
    int recordGroups_ = 0, recordClips_ = 0, recordTurnedClips_ = 0;
    // Counts a clip with device matrix `m` in `recordClips_` (and
    // `recordTurnedClips_`) while it lives.
    struct ClipScope {
        Renderer& r;
        bool turned;
        ClipScope(Renderer& renderer, const Matrix& m);
        ~ClipScope();
    };
    cairo_surface_t* lastTarget_ = nullptr;
    bool partial_ = true;
    bool ownSamplers_ = fastSamplers();
    bool occlusion_ = true;
    bool valid_ = false;
    double sx_ = 1.0, sy_ = 1.0;
    int targetW_ = 0, targetH_ = 0;
    unsigned frames_ = 0;
};

} // namespace platform
