// The renderer's covers: the shape over the whole stage that hides all drawn
// before it (a screen's splash), and the art under it rasterised meanwhile.
#include "platform/render/renderer.hpp"
#include "platform/render/renderer_ops.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace platform {

namespace {
constexpr int kCoverSearch = 256;      // objects looked at from the top for a cover
constexpr int kFrameDepth = 3;         // clips inside clips' other frames looked into
constexpr long kBuildCost = 1000;      // an object built to find a frame's art, in pixels of the warming budget
} // namespace

const DisplayObject* Renderer::findCover(const Stage& stage, const Matrix& m)
{
    coverPath_.clear();
    int budget = kCoverSearch;
    const DisplayObject* found = seekCover(stage, m, stage.localMatrix(), budget);
    if (!found) coverPath_.clear();
    coverBox_ = found ? stageBox_ : PixelBox{};
    return found;
}

const DisplayObject* Renderer::seekCover(const DisplayObject& o, const Matrix& parent, const Matrix& local,
                                         int& budget)
{
    // Only what is drawn as itself, whole and plain, can cover: no group,
    // clip or layer on its way down.
    if (--budget < 0 || !o.visible() || o.drawnElsewhere() || o.cachedLayer() || o.alpha() < 1.0 || !o.tint().none())
        return nullptr;
    const Matrix m = parent * local;
    if (o.kind() == DisplayObject::Kind::Container) {
        auto* c = static_cast<const Container*>(&o);
        if (c->clipRect()) return nullptr;
        coverPath_.push_back(&o);
        const auto& kids = c->children();
        for (size_t i = kids.size(); i-- > 0 && budget > 0;) {
            if (const DisplayObject* f = seekCover(*kids[i], m, kids[i]->localMatrix(), budget)) return f;
        }
        coverPath_.pop_back();
        return nullptr;
    }
    if (o.kind() != DisplayObject::Kind::Shape || stageBox_.empty()) return nullptr;
    const auto& art = static_cast<const Shape*>(&o)->art();
    if (!art || std::abs(m.b) > kEps || std::abs(m.c) > kEps || m.a <= 0 || m.d <= 0) return nullptr;
    // Its extent first, so that art too small to cover is not rasterised here.
    if (!boxOf(m.mapRect(art->bounds())).covers(stageBox_)) return nullptr;
    const Raster* r = rasterFor(art);
    if (!r->pixels) return nullptr;
    // Every pixel under the stage opaque (with a pixel to spare round it for
    // smooth sampling's reach, unless drawn pixel for pixel).
    const Placement pl = place(m * scaling(1.0 / sx_, 1.0 / sy_) * translateBy(r->ox, r->oy), false, false);
    const Rect stage{double(stageBox_.x0), double(stageBox_.y0), double(stageBox_.x1 - stageBox_.x0),
                     double(stageBox_.y1 - stageBox_.y0)};
    const PixelBox under = grown(boxOf(pl.d.inverted().mapRect(stage)), pl.whole ? 0 : 1);
    if (!(r->coverAsked == under)) {
        r->coverAsked = under;
        r->covers = r->tiles.covers(r->pixels.get(), under);
    }
    return r->covers ? &o : nullptr;
}

bool Renderer::onCoverPath(const DisplayObject& o) const
{
    return std::find(coverPath_.begin(), coverPath_.end(), &o) != coverPath_.end();
}

void Renderer::warmArt(const std::shared_ptr<const ArtSource>& art, bool spare)
{
    auto it = rasters_.find(Key{art.get(), sx_, sy_});
    if (it != rasters_.end() && !it->second->art.expired()) {
        if (!spare) it->second->lastUsed = frames_; // kept for when the cover lifts
    } else if (warmBudget_ > 0) {
        // Ready to be drawn, and to hide what lies below it pixel for pixel.
        const Raster* r = rasterFor(art, spare);
        if (r && r->pixels) r->tiles.opaqueRuns(r->pixels.get());
        warmBudget_ -= r ? long(r->w) * r->h : 0;
    }
}

void Renderer::warm(const DisplayObject& o, bool strip)
{
    // All the screen holds, shown or not (hidden, faded out, shrunk to nothing:
    // a pop-up before it opens), is made ready for when it shows. What it
    // will add (see Container::showLater) is too, as far as the art budget has
    // room to spare: no other art goes for it (the lobby's, to come back to),
    // and it gives its room back first.
    if (o.drawnElsewhere() && !strip) return;
    switch (o.kind()) {
    case DisplayObject::Kind::Shape:
        if (const auto& art = static_cast<const Shape&>(o).art()) warmArt(art);
        break;
    case DisplayObject::Kind::Reel:
        if (const auto& s = static_cast<const ReelWindow&>(o).strip()) warm(*s, true);
        break;
    case DisplayObject::Kind::Container: {
        auto& c = static_cast<const Container&>(o);
        for (const auto& k : c.children()) warm(*k);
        auto* clip = dynamic_cast<const Clip*>(&o);
        if (const auto* arts = clip && clip->timeline() ? framesArt(*clip->timeline(), 0) : nullptr) warmArts(*arts);
        if (const auto* arts = laterArt(c)) warmArts(*arts, true);
        break;
    }
    default:
        break;
    }
}

void Renderer::warmArts(const ArtList& arts, bool spare)
{
    for (const auto& art : arts) {
        if (auto a = art.lock()) warmArt(a, spare);
    }
}

void Renderer::collectArt(const DisplayObject& d, ArtList& arts, int depth)
{
    warmBudget_ -= kBuildCost;
    if (d.kind() == DisplayObject::Kind::Shape) {
        if (const auto& art = static_cast<const Shape&>(d).art()) arts.push_back(art);
    } else if (d.kind() == DisplayObject::Kind::Reel) {
        if (const auto& s = static_cast<const ReelWindow&>(d).strip()) collectArt(*s, arts, depth);
    } else if (d.kind() == DisplayObject::Kind::Container) {
        for (const auto& k : static_cast<const Container&>(d).children()) collectArt(*k, arts, depth);
        auto* clip = dynamic_cast<const Clip*>(&d);
        if (const auto* more = clip && clip->timeline() ? framesArt(*clip->timeline(), depth + 1) : nullptr) {
            arts.insert(arts.end(), more->begin(), more->end());
        }
    }
}

const Renderer::ArtList* Renderer::framesArt(const Timeline& t, int depth)
{
    auto found = timelineArt_.find(&t);
    if (found != timelineArt_.end()) return &found->second;
    if (warmBudget_ <= 0 || depth >= kFrameDepth) return nullptr;
    // (An empty list while it is made: a timeline inside itself ends there.)
    auto& arts = timelineArt_[&t];
    for (const auto& layer : t.layers) {
        // Only the children of some frames: those of every frame are on the stage already.
        if ((layer.first > 1 || layer.last < t.frames) && layer.make) {
            if (auto built = layer.make()) collectArt(*built, arts, depth);
        }
    }
    return &arts;
}

const Renderer::ArtList* Renderer::laterArt(const Container& c)
{
    const auto& makers = c.shownLater();
    if (makers.empty()) return nullptr;
    auto owner = c.weak_from_this();
    if (owner.expired()) return nullptr;
    Later& later = laterArt_[&c];
    if (later.owner.expired()) later = Later{owner, 0, {}}; // (new, or another container's that was here)
    // A maker at a time, while the budget lasts.
    for (; later.built < makers.size() && warmBudget_ > 0; ++later.built) {
        DisplayObject::Ptr built;
        try {
            built = makers[later.built]();
        } catch (const std::exception&) {
            // (Whatever failed fails again when the container makes it.)
        }
        if (built) collectArt(*built, later.arts, 0);
    }
    return &later.arts;
}

} // namespace platform
