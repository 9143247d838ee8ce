#pragma once
// The scene graph: display objects, containers, clips with timelines, text
// fields and vector art. Display objects are shared-owned: a parent owns its
// children; running tweens, timers and per-frame listeners keep their objects
// alive (see runtime.hpp); a parent pointer never owns.
#include "platform/geometry.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Container;
class Stage;
class DisplayObject;

enum class EventType { Tap, AddedToStage, RemovedFromStage };

// An event as a handler sees it. `target` is the object the event is about
// (the tapped object); `currentTarget` is the object whose listener runs.
struct Event {
    EventType type;
    DisplayObject* target = nullptr;
    DisplayObject* currentTarget = nullptr;
    Point stagePoint{};
};

using EventHandler = std::function<void(Event&)>;

// Something that can be drawn and hit-tested: vector art from the asset library.
// The renderer knows the concrete kinds; the scene only needs the bounds.
class ArtSource {
public:
    virtual ~ArtSource() = default;
    virtual Rect bounds() const = 0;
};

// Measures text for text fields; implemented by the font engine.
struct TextFormat {
    std::string font = "sans-bold"; // a font name known to the font engine
    double size = 20.0;
    unsigned color = 0xFFFFFF;
    enum class Align { Left, Center, Right } align = Align::Left;
    friend bool operator==(const TextFormat&, const TextFormat&) = default;
};

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // Rendered size of `text` in design units.
    virtual Point measure(const std::string& text, const TextFormat& format) const = 0;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    using Ptr = std::shared_ptr<DisplayObject>;

    // What an object is, for the renderer's walk (cheaper than a cast per object).
    enum class Kind : uint8_t { Other, Container, Shape, Text, Reel };

    DisplayObject() = default;
    explicit DisplayObject(Kind k) : kind_(k) {}
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;
    virtual ~DisplayObject();

    // Instance name (may be empty) and the library name it was created from.
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& libraryName() const { return libraryName_; }
    void setLibraryName(std::string n) { libraryName_ = std::move(n); }
    // The instance name, else the library name: how paths name this object.
    const std::string& pathName() const { return name_.empty() ? libraryName_ : name_; }

    Container* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    bool onStage() const { return stage_ != nullptr; }

    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    // Rotation in degrees, clockwise, kept in (-180, 180].
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v) { x_ = v; }
    void setY(double v) { y_ = v; }
    void setPosition(double px, double py) { x_ = px; y_ = py; }
    void setScaleX(double v) { scaleX_ = v; }
    void setScaleY(double v) { scaleY_ = v; }
    void setScale(double v) { scaleX_ = scaleY_ = v; }
    void setRotation(double degrees);
    void setAlpha(double v) { alpha_ = v; }
    void setVisible(bool v) { visible_ = v; }

    // Size of the object's bounds in its parent's units (bounds times scale).
    double width() const;
    double height() const;
    // Sets the scale so that the bounds reach this size (no-op for empty bounds).
    void setWidth(double w);
    void setHeight(double h);

    // Bounds in the object's own units. Containers unite their children's bounds
    // unless the asset declared nominal bounds.
    virtual Rect localBounds() const = 0;
    // Bounds in the stage's units.
    Rect stageBounds() const;
    Matrix localMatrix() const;
    Matrix stageMatrix() const;
    Point localToStage(Point p) const { return stageMatrix().apply(p); }
    Point stageToLocal(Point p) const { return stageMatrix().inverted().apply(p); }

    // Colour tint over this object and everything inside it.
    const Tint& tint() const { return tint_; }
    void setTint(unsigned rgb, double amount = 1.0) { tint_ = {rgb & 0xFFFFFFu, amount}; }
    void setTintValue(const Tint& t) { tint_ = {t.rgb & 0xFFFFFFu, t.amount}; }
    void clearTint() { tint_ = {tint_.rgb, 0.0}; }

    // Input enabling: whether this object can be a tap target, and whether its
    // children can. An object with both off lets taps through to what lies below.
    bool mouseEnabled() const { return mouseEnabled_; }
    bool mouseChildren() const { return mouseChildren_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }
    // Visible, input-enabled, on stage and not inside a hidden or
    // children-disabled ancestor: the object can receive taps.
    bool takesTaps() const;

    // Listeners. Registering the same key twice for one event type is one
    // registration. A listener added while an event is dispatched does not get
    // that event; one removed during dispatch is not called any more.
    void addListener(EventType type, const std::string& key, EventHandler handler);
    void removeListener(EventType type, const std::string& key);
    bool hasListener(EventType type, const std::string& key) const;
    bool hasListeners(EventType type) const;
    // Shorthand for taps.
    void onTap(const std::string& key, EventHandler handler) { addListener(EventType::Tap, key, std::move(handler)); }
    void removeTaps() { removeAllListeners(EventType::Tap); }
    void removeAllListeners(EventType type);

    // Calls this object's own listeners for the event.
    void dispatchOwn(Event& event);

    // Set on an object that another object draws (a reel strip inside its
    // window): the normal scene walk neither draws nor hit-tests it.
    bool drawnElsewhere() const { return drawnElsewhere_; }
    void setDrawnElsewhere(bool v) { drawnElsewhere_ = v; }

    // Consecutive siblings marked so are drawn together into one image that the
    // renderer keeps and redraws only where they change: still art above moving
    // art then costs one composite, not one per piece.
    bool cachedLayer() const { return cachedLayer_; }
    void setCachedLayer(bool v) { cachedLayer_ = v; }

    // The child path lookup of containers; plain objects have no children.
    virtual DisplayObject* findChild(const std::string& /*path*/) const { return nullptr; }

    Kind kind() const { return kind_; }

    // A short kind name for scene dumps ("clip", "text", "art", ...).
    virtual const char* kindName() const = 0;

protected:
    friend class Container;
    friend void bubble(DisplayObject& target, Event& event);
    virtual void setStage(Stage* s);

private:
    // A registered handler. A dispatch holds the slots it will call, so a
    // handler removed during the dispatch (even by itself) stays intact until the
    // dispatch ends; `removed` makes the dispatch skip it.
    struct Slot {
        EventHandler fn;
        bool removed = false;
    };
    struct Listener {
        EventType type;
        std::string key;
        std::shared_ptr<Slot> slot;
    };
    std::vector<std::shared_ptr<Slot>> slotsFor(EventType type) const;
    void callSlots(const std::vector<std::shared_ptr<Slot>>& slots, Event& event);

    std::string name_;
    std::string libraryName_;
    Container* parent_ = nullptr;
    Stage* stage_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool mouseChildren_ = true;
    bool drawnElsewhere_ = false;
    bool cachedLayer_ = false;
    Kind kind_ = Kind::Other;
    Tint tint_{};
    std::vector<Listener> listeners_;
};

// An object with an ordered list of children; the last child is drawn on top.
class Container : public DisplayObject {
public:
    using Ptr = std::shared_ptr<Container>;

    Container() : DisplayObject(Kind::Container) {}
    ~Container() override;

    // Adds on top (or moves to the top when already a child).
    void addChild(const DisplayObject::Ptr& child);
    // Adds at an index (0 = bottom).
    void addChildAt(const DisplayObject::Ptr& child, size_t index);
    // Removes a child; returns false, harmlessly, when it is not a child.
    bool removeChild(DisplayObject* child);
    bool removeChild(const DisplayObject::Ptr& child) { return removeChild(child.get()); }
    void removeAllChildren();
    bool contains(const DisplayObject* child) const;

    const std::vector<DisplayObject::Ptr>& children() const { return children_; }
    size_t numChildren() const { return children_.size(); }
    // A rectangle in the container's own units outside which its children are
    // neither drawn nor hit (none: no clipping).
    void setClipRect(std::optional<Rect> r) { clipRect_ = r; }
    const std::optional<Rect>& clipRect() const { return clipRect_; }
    DisplayObject* childAt(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    // Direct child by instance name (first match), or null.
    DisplayObject* childByName(const std::string& name) const;
    // Nested lookup: instance names joined by dots; a child without an instance
    // name answers to its library name. Returns null for a missing child.
    DisplayObject* findChild(const std::string& path) const override;
    template <class T> T* find(const std::string& path) const { return dynamic_cast<T*>(findChild(path)); }
    // Shared owner of a child found by path (null when missing).
    DisplayObject::Ptr findShared(const std::string& path) const;

    // Declared bounds override the children's union (set from asset data).
    void setNominalBounds(std::optional<Rect> r) { nominal_ = r; }
    const std::optional<Rect>& nominalBounds() const { return nominal_; }
    Rect localBounds() const override;
    const char* kindName() const override { return "container"; }

    // What the container adds only when it shows it (a pop-up, a win's
    // overlay), as makers of it, the likeliest first: a renderer may build each
    // once off the stage, to make its art ready beforehand (under a screen's
    // entry cover, for a container a shared pointer owns). Nothing else runs them.
    using Maker = std::function<DisplayObject::Ptr()>;
    void showLater(Maker make) { later_.push_back(std::move(make)); }
    const std::vector<Maker>& shownLater() const { return later_; }

protected:
    void setStage(Stage* s) override;

private:
    std::optional<Rect> clipRect_;
    std::vector<Maker> later_;
    void attach(const DisplayObject::Ptr& child, size_t index);
    std::vector<DisplayObject::Ptr> children_;
    std::optional<Rect> nominal_;
};

// Vector art from the asset library: a leaf that draws and blocks taps.
class Shape : public DisplayObject {
public:
    explicit Shape(std::shared_ptr<const ArtSource> art) : DisplayObject(Kind::Shape), art_(std::move(art)) {}
    const std::shared_ptr<const ArtSource>& art() const { return art_; }
    Rect localBounds() const override { return art_ ? art_->bounds() : Rect{}; }
    const char* kindName() const override { return "art"; }

private:
    std::shared_ptr<const ArtSource> art_;
};

// A fixed-size, single-line text field. Text fields never take taps.
class TextField : public DisplayObject {
public:
    TextField(std::shared_ptr<const TextMetrics> metrics, double boxWidth, double boxHeight);

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }
    const TextFormat& format() const { return format_; }
    // Applies the format to the field's whole text.
    void setFormat(const TextFormat& f) { format_ = f; }
    void setTextColor(unsigned rgb) { format_.color = rgb & 0xFFFFFFu; }
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    // Rendered size of the current text in the current format.
    double textWidth() const;
    double textHeight() const;
    Point textSize() const; // both at once
    Rect localBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    const char* kindName() const override { return "text"; }

private:
    std::shared_ptr<const TextMetrics> metrics_;
    double boxWidth_, boxHeight_;
    std::string text_;
    TextFormat format_;
};

// How a clip's timeline is laid out: frame count, labels, frame actions and the
// children that exist on ranges of frames. Shared by every clip of one library
// symbol. Frames are numbered from 1.
struct Timeline {
    // An action run when the playhead enters a frame while playing.
    struct Action {
        enum class Kind { Stop, GotoAndPlay, GotoAndStop } kind = Kind::Stop;
        int frame = 1;
    };
    // Property keys of a layer's child, interpolated linearly between frames.
    struct Key {
        int frame = 1;
        std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    };
    // A child that exists from frame `first` to frame `last`, made by `make`.
    struct Layer {
        int first = 1, last = 1;
        std::function<DisplayObject::Ptr()> make;
        std::vector<Key> keys;
    };

    int frames = 1;
    std::map<std::string, int> labels;
    std::map<int, Action> actions;
    std::vector<Layer> layers; // bottom to top
    bool loop = true;          // after the last frame: back to 1, else stop
    bool autoplay = false;     // starts playing when created
};

// A container with a timeline. It shows one frame at a time and, while playing,
// advances one frame per logical frame (the runtime drives it while on stage).
class Clip : public Container {
public:
    using Ptr = std::shared_ptr<Clip>;

    Clip() = default;
    // Installs a timeline and shows its frame 1 (building that frame's children).
    void setTimeline(std::shared_ptr<const Timeline> t);
    const std::shared_ptr<const Timeline>& timeline() const { return timeline_; }

    int currentFrame() const { return frame_; }
    int totalFrames() const { return timeline_ ? timeline_->frames : 1; }
    bool isPlaying() const { return playing_; }
    bool hasLabel(const std::string& label) const;
    // Label of the current frame if one starts here, else "".
    std::string currentLabel() const;

    // Go-tos return false, changing nothing, for a frame or label the clip lacks.
    bool gotoAndStop(int frame);
    bool gotoAndStop(const std::string& label);
    bool gotoAndPlay(int frame);
    bool gotoAndPlay(const std::string& label);
    void play();
    void stop() { playing_ = false; }

    // One timeline step; called by the runtime for playing clips on stage.
    // The runtime skips the step once for a clip that has just started playing,
    // so its start frame is shown for one frame: `takeStartHold` says so, once.
    void advanceFrame();
    bool takeStartHold()
    {
        bool h = holdOneStep_;
        holdOneStep_ = false;
        return h;
    }

    const char* kindName() const override { return "clip"; }

private:
    void showFrame(int frame, bool runActions);
    void syncLayers();

    std::shared_ptr<const Timeline> timeline_;
    std::vector<DisplayObject::Ptr> layerChildren_;
    int frame_ = 1;
    bool playing_ = false;
    bool holdOneStep_ = false; // just started: its first frame is shown before it advances
};

// A masked, wrapping window over a tall strip (a reel). The window stays where
// it was made; the strip moves under it and is seen only through it, modulo
// `wrapLength`. The window must be a sibling of its strip; it draws the strip in
// their common parent's units, and multiplies the strip's transparency by its own.
// Outside the strip's picture the window shows `fillArgb`.
class ReelWindow : public DisplayObject {
public:
    ReelWindow(std::shared_ptr<DisplayObject> strip, Rect rect, double wrapLength, unsigned fillArgb = 0x00FFFFFF,
               bool smoothing = true);
    ~ReelWindow() override;
    const std::shared_ptr<DisplayObject>& strip() const { return strip_; }
    const Rect& rect() const { return rect_; }
    double wrapLength() const { return wrap_; }
    unsigned fillArgb() const { return fill_; }
    bool smoothing() const { return smoothing_; }
    // The strip's y offsets, in parent units, at which copies of it are drawn so
    // that the window is covered: the wrapped position and its neighbours.
    std::vector<double> drawOffsets() const;
    Rect localBounds() const override { return rect_; }
    const char* kindName() const override { return "reelWindow"; }

private:
    std::shared_ptr<DisplayObject> strip_;
    Rect rect_;
    double wrap_;
    unsigned fill_;
    bool smoothing_;
};

// The root of the scene. Knows its design size and finds tap targets.
class Stage : public Container {
public:
    Stage(double designWidth, double designHeight);
    double designWidth() const { return w_; }
    double designHeight() const { return h_; }
    Rect localBounds() const override { return {0, 0, w_, h_}; }
    const char* kindName() const override { return "stage"; }

    // The object that a tap at this stage point would reach, or null.
    DisplayObject* hitTest(Point p) const;
    // Finds the target and dispatches the tap to it and its ancestors
    // (listeners snapshot first). Returns the target.
    DisplayObject* tap(Point p);

private:
    double w_, h_;
};

// Dispatches an event to `target` and then to each ancestor's own listeners.
void bubble(DisplayObject& target, Event& event);

} // namespace platform
