/*
 * Implements the display tree: placement, listeners, parent and stage links, timeline clips, reel
 * windows and tap handling. Parents own their children through shared pointers, while children
 * point back with raw pointers that attach, remove and the container destructor keep in step. A
 * tap is hit-tested from the topmost child down, and the event then bubbles from the target up to
 * the stage. Handlers may change the tree or the listener lists at any of these points, so
 * dispatches work on captured slots and hold the objects they visit. Clips use the same attach and
 * remove calls to match their children to the current frame.
 */
#include "platform/scene.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace platform {

// ---------------------------------------------------------------- DisplayObject

DisplayObject::~DisplayObject() = default;

void DisplayObject::setRotation(double degrees)
{
    // Normalises to the range above -180 up to and including 180: 270 becomes -90, 540 becomes 180
    // and -180 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) r -= 360.0;
    if (r <= -180.0) r += 360.0;
    rotation_ = r;
}

Matrix DisplayObject::localMatrix() const
{
    if (rotation_ == 0.0) return {scaleX_, 0.0, 0.0, scaleY_, x_, y_}; // the usual case, exactly
    double rad = rotation_ * std::numbers::pi / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    // Scale is applied first, then rotation, then position. At 90 degrees with scaleX 2, the local
    // point (1, 0) lands 2 units along y from the object's position.
    return {cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, x_, y_};
}

Matrix DisplayObject::stageMatrix() const
{
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p != nullptr; p = p->parent_) {
        // Each parent multiplies from the left, so a point passes through the object's own matrix
        // first and the outermost ancestor's last.
        m = p->localMatrix() * m;
    }
    return m;
}

Rect DisplayObject::stageBounds() const { return stageMatrix().mapRect(localBounds()); }

// Scale is included and rotation is not, so this is the size before turning.
double DisplayObject::width() const { return localBounds().w * std::abs(scaleX_); }
double DisplayObject::height() const { return localBounds().h * std::abs(scaleY_); }

void DisplayObject::setWidth(double w)
{
    Rect b = localBounds();
    // Only the magnitude of w counts: a local width of 50 at scaleX -1 set to 100 gives -2.
    // Without any local width there is no usable ratio, and the scale stays as it is.
    if (b.w > 0.0) scaleX_ = std::copysign(w / b.w, scaleX_); // a flipped object stays flipped
}

void DisplayObject::setHeight(double h)
{
    Rect b = localBounds();
    if (b.h > 0.0) scaleY_ = std::copysign(h / b.h, scaleY_);
}

bool DisplayObject::takesTaps() const
{
    if (!onStage() || !visible_ || !mouseEnabled_) return false;
    for (const DisplayObject* p = parent_; p != nullptr; p = p->parent_) {
        // Ancestors must be visible and let their children take input. Their own mouseEnabled does
        // not matter here.
        if (!p->visible_ || !p->mouseChildren_) return false;
    }
    return true;
}

void DisplayObject::addListener(EventType type, const std::string& key, EventHandler handler)
{
    // A second registration under the same type and key is ignored, so the first handler stays in
    // place.
    if (hasListener(type, key)) return;
    listeners_.push_back({type, key, std::make_shared<Slot>(Slot{std::move(handler)})});
}

void DisplayObject::removeListener(EventType type, const std::string& key)
{
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->type == type && it->key == key) {
            it->slot->removed = true; // a dispatch in progress skips it
            listeners_.erase(it);
            return;
        }
    }
}

void DisplayObject::removeAllListeners(EventType type)
{
    // Slots are marked before the entries are erased, because a running dispatch holds the slots
    // and can learn of the removal only through the flag.
    for (auto& l : listeners_) {
        if (l.type == type) l.slot->removed = true;
    }
    std::erase_if(listeners_, [type](const Listener& l) { return l.type == type; });
}

bool DisplayObject::hasListener(EventType type, const std::string& key) const
{
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Listener& l) { return l.type == type && l.key == key; });
}

bool DisplayObject::hasListeners(EventType type) const
{
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; });
}

std::vector<std::shared_ptr<DisplayObject::Slot>> DisplayObject::slotsFor(EventType type) const
{
    std::vector<std::shared_ptr<Slot>> out;
    for (auto& l : listeners_) {
        if (l.type == type) out.push_back(l.slot);
    }
    return out;
}

void DisplayObject::callSlots(const std::vector<std::shared_ptr<Slot>>& slots, Event& event)
{
    if (slots.empty()) return;
    // A handler may release the last other reference to this object. This requires the object to
    // be owned by a shared pointer.
    auto keep = shared_from_this();
    for (auto& s : slots) {
        // Tested right before each call, since an earlier handler in the same loop may have
        // removed this one.
        if (s->removed) continue;
        event.currentTarget = this;
        s->fn(event);
    }
}

void DisplayObject::dispatchOwn(Event& event) { callSlots(slotsFor(event.type), event); }

void DisplayObject::setStage(Stage* s) { stage_ = s; }

void bubble(DisplayObject& target, Event& event)
{
    // Every listener along the path is taken before the first one runs, so a
    // listener added to an ancestor during the dispatch waits for the next event.
    std::vector<std::pair<DisplayObject::Ptr, std::vector<std::shared_ptr<DisplayObject::Slot>>>> path;
    // The path runs from the target up to the root. Holding shared pointers keeps these objects
    // alive, and the route stays fixed even if a handler moves the target elsewhere.
    for (DisplayObject* o = &target; o != nullptr; o = o->parent()) {
        path.emplace_back(o->shared_from_this(), o->slotsFor(event.type));
    }
    event.target = &target;
    for (auto& [o, slots] : path) {
        o->callSlots(slots, event);
    }
}

// ------------------------------------------------------------------- Container

Container::~Container()
{
    for (auto& c : children_) {
        // Children can outlive the container through other owners, so their raw parent pointer
        // must be cleared. No RemovedFromStage event is sent on this route.
        c->parent_ = nullptr;
        if (c->stage_ != nullptr) c->setStage(nullptr); // only when the stage itself goes
    }
}

namespace {
void dispatchTree(DisplayObject& obj, EventType type)
{
    Event e{type, &obj, &obj, {}};
    obj.dispatchOwn(e);
    if (auto* c = dynamic_cast<Container*>(&obj)) {
        auto kids = c->children(); // snapshot: handlers may change the list
        for (auto& k : kids) {
            // An earlier handler may have moved or removed this child, in which case it is no
            // longer part of this subtree's dispatch.
            if (k->parent() == c) dispatchTree(*k, type);
        }
    }
}
} // namespace

void Container::setStage(Stage* s)
{
    DisplayObject::setStage(s);
    for (auto& c : children_) {
        c->setStage(s);
    }
}

void Container::attach(const DisplayObject::Ptr& child, size_t index)
{
    if (!child || child.get() == this) return;
    auto keep = child;
    if (child->parent_ != nullptr) {
        // Moving within the same parent changes the order and sends no stage events. The index
        // counts positions after removal: in A, B, C, attaching A at 1 gives B, A, C.
        if (child->parent_ == this) {
            auto it = std::find(children_.begin(), children_.end(), child);
            children_.erase(it);
            // The list is one shorter now. Calling addChild on a child of three passes index 3,
            // which is cut to 2 and still means the end.
            index = std::min(index, children_.size());
            children_.insert(children_.begin() + static_cast<long>(index), child);
            return;
        }
        // Leaving the old parent sends RemovedFromStage if the child was on stage, so a move
        // between parents produces a removal followed by an addition. `keep` holds the child in
        // between.
        child->parent_->removeChild(child.get());
    }
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), child);
    child->parent_ = this;
    if (stage() != nullptr) {
        // The stage pointer is set on the whole subtree before the first handler runs, so handlers
        // find the relatives already on stage.
        child->setStage(stage());
        dispatchTree(*child, EventType::AddedToStage);
    }
}

void Container::addChild(const DisplayObject::Ptr& child) { attach(child, children_.size()); }

void Container::addChildAt(const DisplayObject::Ptr& child, size_t index) { attach(child, index); }

bool Container::removeChild(DisplayObject* child)
{
    if (child == nullptr || child->parent_ != this) return false;
    auto it = std::find_if(children_.begin(), children_.end(), [&](const DisplayObject::Ptr& p) { return p.get() == child; });
    if (it == children_.end()) return false;
    // The list may hold the last reference, and the child is still needed for the event below.
    DisplayObject::Ptr keep = *it;
    children_.erase(it);
    child->parent_ = nullptr;
    if (child->stage_ != nullptr) {
        child->setStage(nullptr);
        // Handlers run after detaching: the removed child has no parent, and the subtree no longer
        // has a stage.
        dispatchTree(*child, EventType::RemovedFromStage);
    }
    return true;
}

void Container::removeAllChildren()
{
    // Handlers may change the list during a removal, so the end is looked up afresh each time.
    while (!children_.empty()) {
        removeChild(children_.back().get());
    }
}

bool Container::contains(const DisplayObject* child) const
{
    // Walks up from the child, so an object contains itself and a null pointer is contained
    // nowhere.
    for (const DisplayObject* o = child; o != nullptr; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

DisplayObject* Container::childByName(const std::string& name) const
{
    // If several children share a name, the lowest in the stacking order is returned.
    for (auto& c : children_) {
        if (c->pathName() == name) return c.get();
    }
    return nullptr;
}

DisplayObject* Container::findChild(const std::string& path) const
{
    if (path.empty()) return nullptr;
    auto dot = path.find('.');
    // Resolves one step and hands the rest on: "a.b.c" looks up "a" here and then asks it for
    // "b.c". Without a dot, npos makes substr return the whole path.
    DisplayObject* first = childByName(path.substr(0, dot));
    if (first == nullptr || dot == std::string::npos) return first;
    return first->findChild(path.substr(dot + 1));
}

DisplayObject::Ptr Container::findShared(const std::string& path) const
{
    DisplayObject* o = findChild(path);
    return o ? o->shared_from_this() : nullptr;
}

Rect Container::localBounds() const
{
    // Nominal bounds replace the measured ones entirely. Otherwise the children's boxes are joined
    // in this container's units, hidden children included.
    if (nominal_) return *nominal_;
    Rect r{};
    for (auto& c : children_) {
        Rect b = c->localBounds();
        if (b.empty()) continue;
        r = r.united(c->localMatrix().mapRect(b));
    }
    return r;
}

// ------------------------------------------------------------------- TextField

TextField::TextField(std::shared_ptr<const TextMetrics> metrics, double boxWidth, double boxHeight)
    : DisplayObject(Kind::Text), metrics_(std::move(metrics)), boxWidth_(boxWidth), boxHeight_(boxHeight)
{
    setMouseEnabled(false);
}

double TextField::textWidth() const { return metrics_ ? metrics_->measure(text_, format_).x : 0.0; }
double TextField::textHeight() const { return metrics_ ? metrics_->measure(text_, format_).y : 0.0; }
Point TextField::textSize() const { return metrics_ ? metrics_->measure(text_, format_) : Point{}; }

// ------------------------------------------------------------------------ Clip

void Clip::setTimeline(std::shared_ptr<const Timeline> t)
{
    // Only children made by the old timeline are removed. Those added by code stay.
    for (auto& c : layerChildren_) {
        if (c) removeChild(c.get());
    }
    timeline_ = std::move(t);
    layerChildren_.assign(timeline_ ? timeline_->layers.size() : 0, nullptr);
    frame_ = 1;
    // Called directly instead of through showFrame, so an action on frame 1 is not run when the
    // timeline is set.
    syncLayers();
    playing_ = timeline_ && timeline_->autoplay && timeline_->frames > 1;
    holdOneStep_ = playing_;
}

bool Clip::hasLabel(const std::string& label) const
{
    return timeline_ && timeline_->labels.count(label) != 0;
}

std::string Clip::currentLabel() const
{
    if (!timeline_) return {};
    for (auto& [name, f] : timeline_->labels) {
        if (f == frame_) return name;
    }
    return {};
}

bool Clip::gotoAndStop(int frame)
{
    // Frames count from 1. An invalid frame changes nothing, so a playing clip goes on playing.
    if (frame < 1 || frame > totalFrames()) return false;
    playing_ = false;
    // The target frame's action is not run, so it cannot send the clip elsewhere.
    showFrame(frame, false);
    return true;
}

bool Clip::gotoAndStop(const std::string& label)
{
    if (!hasLabel(label)) return false;
    return gotoAndStop(timeline_->labels.at(label));
}

bool Clip::gotoAndPlay(int frame)
{
    if (frame < 1 || frame > totalFrames()) return false;
    // Set before the frame is shown, because that frame's own action may stop the clip again.
    playing_ = totalFrames() > 1;
    holdOneStep_ = playing_;
    showFrame(frame, true);
    return true;
}

bool Clip::gotoAndPlay(const std::string& label)
{
    if (!hasLabel(label)) return false;
    return gotoAndPlay(timeline_->labels.at(label));
}

void Clip::play()
{
    // The hold is set only when playback starts from rest, so repeated calls on a playing clip do
    // not delay it.
    if (!playing_) holdOneStep_ = totalFrames() > 1;
    playing_ = totalFrames() > 1;
}

void Clip::advanceFrame()
{
    if (!playing_) return;
    int next = frame_ + 1;
    // After frame 10 of 10, a looping clip goes to frame 1. Others stop and keep showing frame 10.
    if (next > totalFrames()) {
        if (!timeline_ || !timeline_->loop) {
            playing_ = false;
            return;
        }
        next = 1;
    }
    showFrame(next, true);
}

void Clip::showFrame(int frame, bool runActions)
{
    frame_ = frame;
    syncLayers();
    if (!runActions || !timeline_) return;
    auto it = timeline_->actions.find(frame);
    if (it == timeline_->actions.end()) return;
    const auto& a = it->second;
    switch (a.kind) {
    case Timeline::Action::Kind::Stop:
        playing_ = false;
        break;
    // Jumps set the frame directly instead of calling showFrame again, so the destination's action
    // is not run. Two frames that point at each other therefore cannot recurse.
    case Timeline::Action::Kind::GotoAndStop:
        playing_ = false;
        if (a.frame >= 1 && a.frame <= totalFrames()) {
            frame_ = a.frame;
            syncLayers();
        }
        break;
    case Timeline::Action::Kind::GotoAndPlay:
        // The playing state is left alone here. A jump to the current frame needs no second sync.
        if (a.frame >= 1 && a.frame <= totalFrames() && a.frame != frame) {
            frame_ = a.frame;
            syncLayers();
        }
        break;
    }
}

namespace {
// Linear interpolation of one property over the layer's keys at a frame.
std::optional<double> keyValue(const std::vector<Timeline::Key>& keys, int frame,
                               std::optional<double> Timeline::Key::*field)
{
    const Timeline::Key* before = nullptr;
    const Timeline::Key* after = nullptr;
    // Expects keys in ascending frame order: `before` ends as the last key at or before the frame,
    // `after` is the first at or after it. Keys that do not set this property are skipped.
    for (auto& k : keys) {
        if (!(k.*field)) continue;
        if (k.frame <= frame) before = &k;
        if (k.frame >= frame && after == nullptr) after = &k;
    }
    if (before == nullptr && after == nullptr) return std::nullopt;
    // Outside the keyed range the nearest key's value holds.
    if (before == nullptr) return *(after->*field);
    if (after == nullptr || after->frame == before->frame) return *(before->*field);
    // With x = 0 at frame 1 and x = 100 at frame 11, frame 4 gives t = 0.3 and x = 30. The
    // equal-frame case has returned above, so the divisor is not zero.
    double t = double(frame - before->frame) / double(after->frame - before->frame);
    return *(before->*field) + (*(after->*field) - *(before->*field)) * t;
}
} // namespace

void Clip::syncLayers()
{
    if (!timeline_) return;
    const auto& layers = timeline_->layers;
    size_t z = 0; // index where the next present layer child belongs
    for (size_t i = 0; i < layers.size(); ++i) {
        const auto& layer = layers[i];
        // Both ends of the range are inclusive.
        bool present = frame_ >= layer.first && frame_ <= layer.last;
        auto& inst = layerChildren_[i];
        if (!present) {
            if (inst) {
                removeChild(inst.get());
                // The instance is dropped, so a layer that returns later starts with a newly made
                // object.
                inst.reset();
            }
            continue;
        }
        if (inst && inst->parent() != this) {
            inst.reset(); // code took it away; the timeline makes a new one
        }
        if (!inst) {
            inst = layer.make ? layer.make() : nullptr;
            // A layer that yields no object does not advance z, so the next one takes its
            // position. Creation is tried again at the next sync.
            if (!inst) continue;
            addChildAt(inst, z);
        }
        // Keyed properties are overwritten at each sync, including values set by code. Properties
        // without keys keep what they have.
        if (!layer.keys.empty()) {
            using K = Timeline::Key;
            if (auto v = keyValue(layer.keys, frame_, &K::x)) inst->setX(*v);
            if (auto v = keyValue(layer.keys, frame_, &K::y)) inst->setY(*v);
            if (auto v = keyValue(layer.keys, frame_, &K::scaleX)) inst->setScaleX(*v);
            if (auto v = keyValue(layer.keys, frame_, &K::scaleY)) inst->setScaleY(*v);
            if (auto v = keyValue(layer.keys, frame_, &K::rotation)) inst->setRotation(*v);
            if (auto v = keyValue(layer.keys, frame_, &K::alpha)) inst->setAlpha(*v);
        }
        ++z;
    }
}

// ------------------------------------------------------------------ ReelWindow

ReelWindow::ReelWindow(std::shared_ptr<DisplayObject> strip, Rect rect, double wrapLength, unsigned fillArgb,
                       bool smoothing)
    : DisplayObject(Kind::Reel), strip_(std::move(strip)), rect_(rect), wrap_(wrapLength), fill_(fillArgb),
      smoothing_(smoothing)
{
    setMouseEnabled(false);
    // The strip is drawn through this window, so the flag takes it out of hit testing at its own
    // place in the tree. The destructor clears it again.
    if (strip_) strip_->setDrawnElsewhere(true);
}

ReelWindow::~ReelWindow()
{
    if (strip_) strip_->setDrawnElsewhere(false);
}

std::vector<double> ReelWindow::drawOffsets() const
{
    if (!strip_) return {};
    // Without a wrap length there is one copy, at the strip's own position.
    if (wrap_ <= 0.0) return {strip_->y()};
    // Wrapped so that the strip's top lies within one length above the window's top.
    double rel = std::fmod(strip_->y() - rect_.y, wrap_);
    // fmod keeps the sign of its first operand, so this brings the offset into the range above
    // -wrap_ up to 0. For a window at y = 100 of height 300, wrap 200 and strip y 150, the offset
    // 50 becomes -150 and the copies start at -50, 150 and 350.
    if (rel > 0.0) rel -= wrap_;
    double base = rect_.y + rel;
    std::vector<double> out;
    for (double y = base; y < rect_.y + rect_.h; y += wrap_) {
        out.push_back(y);
    }
    return out;
}

// ----------------------------------------------------------------------- Stage

Stage::Stage(double designWidth, double designHeight) : w_(designWidth), h_(designHeight)
{
    // The stage is its own stage, so whatever is attached below it counts as on stage at once.
    DisplayObject::setStage(this);
}

namespace {
// Unclaimed means that something was hit but no container has taken it yet. The containers around
// it decide on the way back up.
enum class HitKind { Miss, Unclaimed, Claimed };
struct Hit {
    HitKind kind = HitKind::Miss;
    DisplayObject* target = nullptr;
};

// Hit test rule: plain art reports a hit without a target; the nearest
// input-enabled container around it becomes the target. A container whose
// children are disabled takes their hits as its own. A hit that reaches a
// container that is not input-enabled, with no target yet, passes through.
Hit hitObject(const DisplayObject& obj, Point parentPoint)
{
    if (!obj.visible() || obj.drawnElsewhere()) return {};
    if (dynamic_cast<const ReelWindow*>(&obj) != nullptr) {
        // The reel's rectangle is tested with the parent's point, without applying the object's
        // matrix.
        return obj.localBounds().contains(parentPoint) ? Hit{HitKind::Unclaimed, nullptr} : Hit{};
    }
    const Matrix m = obj.localMatrix();
    // A zero determinant, for example from scaleX 0, has no inverse, so this must come before the
    // inversion.
    if (m.a * m.d - m.b * m.c == 0.0) return {}; // scaled to nothing: covers no point
    Point p = m.inverted().apply(parentPoint);
    if (dynamic_cast<const TextField*>(&obj) != nullptr) return {};
    if (auto* shape = dynamic_cast<const Shape*>(&obj)) {
        if (!shape->mouseEnabled()) return {};
        // Tests the bounding box, so a tap in the empty corner of a round shape still counts.
        return shape->localBounds().contains(p) ? Hit{HitKind::Unclaimed, nullptr} : Hit{};
    }
    auto* c = dynamic_cast<const Container*>(&obj);
    if (c == nullptr) return {};
    if (c->clipRect() && !c->clipRect()->contains(p)) return {};
    const auto& kids = c->children();
    // Later children are drawn on top, so the search runs backwards and the topmost hit wins.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Hit h = hitObject(**it, p);
        if (h.kind == HitKind::Miss) continue;
        // An existing target passes through unchanged if children may take input. Otherwise this
        // container takes the hit itself if it is enabled, whether the hit was claimed or not.
        if (h.kind == HitKind::Claimed && c->mouseChildren()) return h;
        if (c->mouseEnabled()) return {HitKind::Claimed, const_cast<Container*>(c)};
        // Passes through this container: objects below may still take it.
    }
    return {};
}
} // namespace

DisplayObject* Stage::hitTest(Point p) const
{
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        Hit h = hitObject(**it, p);
        if (h.kind == HitKind::Claimed) return h.target;
        // Art that no container claimed falls to the stage itself. The result is null when nothing
        // at this point reports a hit.
        if (h.kind == HitKind::Unclaimed) return const_cast<Stage*>(this);
    }
    return nullptr;
}

DisplayObject* Stage::tap(Point p)
{
    DisplayObject* target = hitTest(p);
    if (target == nullptr) return nullptr;
    // The event carries the point in stage units, not in those of the target.
    Event e{EventType::Tap, target, target, p};
    bubble(*target, e);
    return target;
}

} // namespace platform
