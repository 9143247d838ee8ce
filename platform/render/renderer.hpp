#pragma once
// The software renderer: draws a stage's scene tree into a cairo image surface.
// Vector art is rasterised once per (art, output scale) and then only
// composited; texts come from the font engine's cache.
#include "platform/render/font_engine.hpp"
#include "platform/scene.hpp"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>
#include <algorithm>

typedef union pixman_image pixman_image_t;

namespace platform {

class VectorArt;

// A pixman image shared by the records that draw it; the last one lets it go.
using Pixels = std::shared_ptr<pixman_image_t>;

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

// The software renderer (README.md here tells how it works). Each render
// records the frame as a list of drawing operations, compares it with the last
// frame drawn into the same target and draws again only the areas whose
// operations appeared, vanished, changed or changed order (nothing when the
// stage looks the same), compositing with pixman. Runs of siblings marked
// `cachedLayer` are kept in images of their own, redrawn only where they
// change; what opaque images and a cover over the stage hide is not drawn.
class Renderer {
public:
    explicit Renderer(std::shared_ptr<FontEngine> fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage over a black screen into the target (an image surface),
    // one design unit being (scaleX, scaleY) pixels; the stage's top-left corner
    // is the target's, and what lies outside the stage (a banner's strip) is
    // drawn too. The target must keep what the last render drew into it (call
    // `invalidate` otherwise). Returns whether any pixel may have changed;
    // `lastDrawn` lists the areas drawn.
    bool render(const Stage& stage, cairo_surface_t* target, double scaleX, double scaleY);

    // Whether a render may draw only what changed (on by default); off, every
    // render draws the whole target.
    void setPartialRedraw(bool on) { partial_ = on; }
    // Whether images drawn through a transform (turned, or smooth and upright)
    // are sampled by the renderer's own code where the processor runs it fast
    // (on by default; see sampled.hpp), else by pixman. Either way a partial
    // frame equals a whole one.
    void setOwnSampling(bool on) { ownSampling_ = on; }
    // Off: what opaque images and covers hide is drawn too (the pixels come out
    // the same; for comparing).
    void setOcclusion(bool on) { occlusion_ = on; }
    // The next render draws the whole target (its pixels were lost or replaced).
    void invalidate() { valid_ = false; }
    // The device areas the last render drew (empty when nothing changed).
    const std::vector<PixelBox>& lastDrawn() const { return drawn_; }

    // Rasterised art is kept while its art is on the stage (shown or not) and
    // beyond, up to this many bytes of pixels; past it, what the stage does not
    // hold goes, the least recently drawn first.
    void setArtBudget(size_t bytes) { artBudget_ = bytes; }
    static constexpr size_t kDefaultArtBudget = size_t(64) << 20;

    // Number of cached layers held (runs of siblings marked `cachedLayer`).
    size_t cachedLayers() const { return layers_.size(); }
    // Number of rasterised arts held, and their pixels' bytes.
    size_t cachedArt() const { return rasters_.size(); }
    size_t cachedArtBytes() const { return artBytes_; }
    // How many times art has been rasterised since the renderer was made.
    unsigned long rasterisations() const { return rasterisations_; }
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

    // Paints the art into the image, its top-left pixel at (x0, y0) in scaled art units.
    void paintArt(const VectorArt& art, pixman_image_t* into, int x0, int y0) const;
    // The art's raster at the current scale, made if it has none. `spare`: only
    // in room the budget has to spare (else null), and as never drawn (the
    // first to go when room is needed) until it is.
    const Raster* rasterFor(const std::shared_ptr<const ArtSource>& art, bool spare = false);
    // Lets go of art past the budget (see setArtBudget), `room` bytes more to come.
    void keepWithinBudget(const Stage& stage, size_t room = 0);
    // Marks as used this render the rasters of the art a subtree holds, shown or
    // not (and what its clips' other frames show, as far as warming found it).
    void markHeld(const DisplayObject& o);

    // ---- recording (renderer_record.cpp): the scene walk turns the stage into operations.
    void recordObject(const DisplayObject& o, const Matrix& parent, double alpha, bool crisp,
                      const Matrix* local = nullptr);
    void recordContent(const DisplayObject& o, const Matrix& parent, const Matrix& m, double alpha, bool crisp);
    void recordReel(const ReelWindow& w, const Matrix& parent, double alpha, bool crisp);
    void recordChildren(const Container& c, const Matrix& m, double alpha, bool crisp);
    // A span (a clip or a group) around what `inside` records; returns false,
    // recording nothing, when it is off the target.
    template <class F> bool recordSpan(Op open, uint64_t hash, F&& inside);
    // An image composite (see `place`); `raster` gives its tile map and reach.
    void recordImage(const Pixels& pixels, const Raster* raster, int w, int h, const Matrix& toDevice, double alpha,
                     bool crisp, bool snap = false);
    // A run of siblings marked `cachedLayer`, recorded into its layers, but for
    // the members that change while the rest stays still (see drawnApart).
    void recordRun(const Container& parent, size_t first, size_t last, const Matrix& m, double alpha, bool crisp);
    // One layer of siblings [first, last), brought up to date; one image
    // operation composites it.
    void recordLayer(const Container& parent, size_t first, size_t last, const Matrix& m, double alpha, bool crisp);
    Rect deviceExtent(const DisplayObject& o, const Matrix& parent, const Matrix* local = nullptr) const;
    uint64_t context() const { return context_.empty() ? 0 : context_.back(); }

    // ---- covers (renderer_cover.cpp)
    // The topmost shape that paints the whole stage opaquely, at full strength
    // and outside groups, clips and layers (a screen's splash), looked for
    // among the top objects; its containers go to `coverPath_`. What is drawn
    // before it shows nowhere: not inside the stage, nor outside (a banner's strip).
    const DisplayObject* findCover(const Stage& stage, const Matrix& m);
    const DisplayObject* seekCover(const DisplayObject& o, const Matrix& parent, const Matrix& local, int& budget);
    // Whether an object is one of the cover's containers (what is drawn
    // before the cover and is not one of them lies under it).
    bool onCoverPath(const DisplayObject& o) const;
    // Rasterises, within `warmBudget_`, the art a hidden subtree holds: its
    // shapes shown or not, its reels' strips (`strip`: `o` is one), its clips'
    // other frames and, in the art budget's spare room, what its containers
    // will add.
    using ArtList = std::vector<std::weak_ptr<const ArtSource>>;
    void warm(const DisplayObject& o, bool strip = false);
    void warmArt(const std::shared_ptr<const ArtSource>& art, bool spare = false);
    void warmArts(const ArtList& arts, bool spare = false);
    // Adds the art a subtree built off the stage holds, its clips' other frames' too.
    void collectArt(const DisplayObject& d, ArtList& arts, int depth);
    // The art a timeline's frames show beyond what every frame shows, found
    // once by building them (null while the warming budget is spent).
    const ArtList* framesArt(const Timeline& t, int depth);
    // The art of what a container will add (see Container::showLater), found
    // by building it once, a maker at a time while the warming budget lasts
    // (null for a container no shared pointer owns).
    const ArtList* laterArt(const Container& c);

    // ---- playback (renderer_playback.cpp)
    // Where operations are drawn: an image whose top-left pixel is device
    // pixel (ox, oy), which starts black (the screen) or clear (a layer).
    struct Target {
        pixman_image_t* image;
        int ox, oy;
        bool clear;
    };
    // Draws the areas anew in the target.
    void drawAreas(const std::vector<Op>& ops, const Target& target, const std::vector<PixelBox>& areas);
    // The areas of `screen` to draw again: where `ops` differ from `previous`,
    // with `extra` added, merged into a few boxes.
    static std::vector<PixelBox> changedAreas(const std::vector<Op>& ops, const std::vector<Op>& previous,
                                              const PixelBox& screen, const std::vector<PixelBox>& extra);

    std::shared_ptr<FontEngine> fonts_;
    std::unordered_map<Key, std::unique_ptr<Raster>, KeyHash> rasters_;
    size_t artBytes_ = 0, artBudget_ = kDefaultArtBudget;
    unsigned long rasterisations_ = 0, serials_ = 0;
    // What warming found in the other frames of clips, by their timeline: it
    // counts as held by the stage while a clip of that timeline is on it.
    std::unordered_map<const void*, ArtList> timelineArt_;
    // What warming found of what containers will add, by container (it goes
    // with its container).
    struct Later {
        std::weak_ptr<const DisplayObject> owner;
        size_t built = 0; // the makers built so far
        ArtList arts;
    };
    std::unordered_map<const Container*, Later> laterArt_;

    std::vector<Op> ops_, previous_;     // this frame's operations and the last drawn frame's
    std::vector<std::vector<uint32_t>> groupPixels_; // the playback's groups' pixels, kept for the next frames
    std::vector<uint64_t> context_;      // hashes of the enclosing clips and groups
    std::vector<PixelBox> clipBoxes_;    // device areas of the enclosing clips and groups
    std::vector<PixelBox> drawn_;
    // Cached layers by the first object of their run, and the areas they
    // redrew this frame (the screen draws those again).
    struct Layer;
    std::unordered_map<const DisplayObject*, std::unique_ptr<Layer>> layers_;
    std::vector<std::shared_ptr<std::vector<uint32_t>>> spareStores_; // memory of layers let go
    std::vector<PixelBox> layerChanges_;
    std::vector<Op> layerOps_; // a layer's operations while it is recorded
    bool inLayer_ = false;
    int spans_ = 0; // the clips and groups around the object being recorded
    // While recording: the cover (until it is reached), its box and its
    // containers; the last frame's cover, and what may be rasterised under it this frame.
    const DisplayObject* cover_ = nullptr;
    const DisplayObject* lastCover_ = nullptr;
    bool inCoverClip_ = false; // recording, without occlusion, what lies under it inside the stage
    PixelBox coverBox_;
    std::vector<const DisplayObject*> coverPath_;
    long warmBudget_ = 0;
    cairo_surface_t* lastTarget_ = nullptr;
    const Stage* stage_ = nullptr; // the stage being drawn, while it is
    bool partial_ = true;
    bool occlusion_ = true;
    bool ownSampling_ = true;
    bool valid_ = false;
    double sx_ = 1.0, sy_ = 1.0;
    int targetW_ = 0, targetH_ = 0;
    PixelBox stageBox_; // the stage's device pixels inside the target
    unsigned frames_ = 0;
};

} // namespace platform
