/*
 * Turns the JSON descriptors of an asset directory into symbols, and symbols into clips. The
 * constructor only lists the files; descriptor() parses one on demand, Builder checks it and
 * reduces it to a Timeline whose layers hold maker closures, and create() or build() hands that
 * timeline to a clip. Field checks and placeholder values are used up while a symbol is built, so
 * the closures hold plain values and shared pointers and never go back to the JSON. Parsed
 * descriptors, symbols and art are kept for the library's lifetime. The builder must exist before
 * the first symbol is asked for.
 */
#include "platform/assets.hpp"

#include "platform/asset_reader.hpp"
#include "platform/render/art_parse.hpp"
#include "platform/render/font_engine.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace platform {

using R = DescriptorReader;

// One descriptor file. The constructor fills name, file and path; descriptor() fills the rest on
// first use. The JSON is kept after parsing because Builder walks it again for each new set of
// parameter values.
struct AssetLibrary::Descriptor {
    std::string name;
    std::string file; // shown in messages: "clips/<name>.json"
    std::filesystem::path path;
    bool read = false; // json, defaults and templated are filled
    Json json;
    ParamValues defaults;
    bool templated = false; // holds placeholders anywhere
};

namespace {

using Maker = std::function<DisplayObject::Ptr()>;

// Placement and flags of one child, applied right after it is made.
struct Placement {
    std::string name;
    // An empty optional means the field was not given: apply() then skips the setter and the new
    // object keeps its own value.
    std::optional<double> x, y, scaleX, scaleY, rotation, alpha;
    bool visible = true, mouseEnabled = true, mouseChildren = true, cached = false;
    Tint tint;

    // Meant for a freshly made object. Flags are only switched away from their defaults here,
    // never back, so applying a second placement to the same object would not undo the first.
    void apply(DisplayObject& o) const
    {
        if (!name.empty()) o.setName(name);
        if (x) o.setX(*x);
        if (y) o.setY(*y);
        if (scaleX) o.setScaleX(*scaleX);
        if (scaleY) o.setScaleY(*scaleY);
        if (rotation) o.setRotation(*rotation);
        if (alpha) o.setAlpha(*alpha);
        if (!visible) o.setVisible(false);
        if (!mouseEnabled) o.setMouseEnabled(false);
        if (!mouseChildren) o.setMouseChildren(false);
        if (cached) o.setCachedLayer(true);
        if (!tint.none()) o.setTintValue(tint);
    }
};

// The one place where a symbol becomes a clip, used by create(), build() and nested clip children.
// The timeline is passed as a pointer to const data, so instances of one symbol work from the same
// timeline.
void instantiate(Clip& c, const AssetLibrary::Symbol& s)
{
    c.setLibraryName(s.name);
    c.setNominalBounds(s.nominalBounds);
    c.setTimeline(s.timeline);
}

// Gives no value when the field is absent, which callers treat as "no bounds"; a field that is
// present but malformed fails instead. A zero width or height is accepted, a negative one is not.
std::optional<Rect> readRect4(const Json& obj, const char* name, const R& rd, const std::string& path)
{
    const Json* f = R::field(obj, name);
    if (f == nullptr) return std::nullopt;
    std::string p = R::join(path, name);
    rd.requireArray(*f, p);
    if (f->size() != 4) rd.fail(p, "expected [x, y, w, h]");
    Rect r{rd.number((*f)[0], R::at(p, 0)), rd.number((*f)[1], R::at(p, 1)), rd.number((*f)[2], R::at(p, 2)),
           rd.number((*f)[3], R::at(p, 3))};
    if (r.w < 0.0 || r.h < 0.0) rd.fail(p, "width and height must not be negative");
    return r;
}

} // namespace

// Turns descriptors into symbols, once per (descriptor, params); art is shared
// between symbols whose art lists read the same.
class AssetLibrary::Builder {
public:
    Builder(const AssetLibrary& lib) : lib_(lib) {}

    std::shared_ptr<const Symbol> symbol(const Descriptor& d, const ParamValues& params, const std::string& note)
    {
        // The key decides what is shared. A descriptor without placeholders reads the same for any
        // params, so its name is enough. A templated one adds the params as JSON text; they come
        // from a sorted map, so equal values give equal text. A clip "button" used with label
        // "Yes" and label "No" therefore yields two symbols, and a second "Yes" reuses the first.
        std::string key = d.name;
        if (d.templated) key += '\n' + Json(params).dump();
        if (auto it = symbols_.find(key); it != symbols_.end()) return it->second;
        // The reader keeps a pointer to params, so it must not outlive this call. The note about
        // who supplied the params is dropped for untemplated descriptors, where params cannot be
        // the cause of an error.
        R rd(d.file, &params, d.templated ? note : std::string());
        auto sym = read(d, rd);
        // Stored only after a complete read: a descriptor that throws leaves no half-built symbol
        // behind. It also means a symbol still being built is not found here, which is why
        // clipChild() has to detect cycles itself.
        symbols_.emplace(key, sym);
        return sym;
    }

    std::vector<std::string> stack; // names being built, for cycle checks

private:
    // What frameRef() needs to check a frame: the timeline's length and its labels. The labels
    // pointer is borrowed from the Timeline being built and must be set before frameRef() is
    // called with a label.
    struct Frames {
        int count = 1;
        const std::map<std::string, int>* labels = nullptr;
    };

    // Reads in dependency order: the frame count first, as labels are checked against it, then
    // labels, then actions and layers, which may both refer to frames by label. Moving labels
    // later would make valid references fail.
    std::shared_ptr<const Symbol> read(const Descriptor& d, const R& rd)
    {
        const Json& j = d.json;
        rd.onlyFields(j, "", {"name", "params", "bounds", "frames", "labels", "actions", "loop", "autoplay", "layers"});
        auto tl = std::make_shared<Timeline>();
        auto sym = std::make_shared<Symbol>();
        sym->name = d.name;
        sym->nominalBounds = readRect4(j, "bounds", rd, "");
        tl->frames = R::field(j, "frames") ? rd.integer(j["frames"], "frames") : 1;
        if (tl->frames < 1) rd.fail("frames", "must be at least 1");
        tl->loop = rd.boolean(j, "loop", "", true);
        tl->autoplay = rd.boolean(j, "autoplay", "", false);
        Frames fr{tl->frames, &tl->labels};
        if (auto* labels = R::field(j, "labels")) {
            rd.requireObject(*labels, "labels");
            for (auto it = labels->begin(); it != labels->end(); ++it) {
                std::string p = R::join("labels", it.key());
                int f = rd.integer(*it, p);
                if (f < 1 || f > tl->frames) rd.fail(p, "frame " + std::to_string(f) + " is outside 1.." + std::to_string(tl->frames));
                tl->labels[it.key()] = f;
            }
        }
        if (auto* actions = R::field(j, "actions")) readActions(*actions, rd, fr, *tl);
        // Marks this clip as in progress while its layers are read, since a layer may build
        // another clip through clipChild() and symbol(). It is taken off once the layers are done,
        // so two sibling layers may use the same clip without looking like a cycle.
        stack.push_back(d.name);
        if (auto* layers = R::field(j, "layers")) {
            rd.requireArray(*layers, "layers");
            for (size_t i = 0; i < layers->size(); ++i) {
                std::string p = R::at("layers", i);
                Timeline::Layer layer;
                // A layer spans the whole timeline unless child() finds a "frames" field and
                // narrows it through the layer pointer.
                layer.first = 1;
                layer.last = tl->frames;
                layer.make = child((*layers)[i], rd, p, &fr, &layer);
                tl->layers.push_back(std::move(layer));
            }
        }
        stack.pop_back();
        sym->timeline = tl;
        return sym;
    }

    // Turns a label or a 1-based number into a checked frame. With 10 frames and the label "open"
    // at 4, "open" gives 4, 10 gives 10, and 0 or 11 fail. A placeholder is resolved first, so a
    // numeric parameter counts as a frame number. Any string is looked up as a label, even "4".
    int frameRef(const Json& v, const R& rd, const std::string& path, const Frames& fr)
    {
        const Json& r = rd.resolve(v, path);
        int f = 0;
        if (r.is_string()) {
            std::string label = rd.string(r, path);
            auto it = fr.labels->find(label);
            if (it == fr.labels->end()) rd.fail(path, "no label \"" + label + "\"");
            f = it->second;
        } else {
            f = rd.integer(r, path);
        }
        if (f < 1 || f > fr.count) rd.fail(path, "frame " + std::to_string(f) + " is outside 1.." + std::to_string(fr.count));
        return f;
    }

    void readActions(const Json& actions, const R& rd, const Frames& fr, Timeline& tl)
    {
        rd.requireObject(actions, "actions");
        for (auto it = actions.begin(); it != actions.end(); ++it) {
            std::string p = R::join("actions", it.key());
            // A key is a frame number or a label.
            const std::string& k = it.key();
            // JSON keys are strings, so a key of digits is converted to a number before frameRef()
            // sees it. At most nine digits are converted: 999999999 still fits a 32-bit int. A
            // longer key, or an empty one, is looked up as a label.
            bool digits = !k.empty() && k.size() < 10 && k.find_first_not_of("0123456789") == std::string::npos;
            int frame = frameRef(digits ? Json(std::atoi(k.c_str())) : Json(k), rd, p, fr);
            Timeline::Action a;
            if (it->is_string()) {
                if (rd.string(*it, p) != "stop") rd.fail(p, "expected \"stop\", {\"gotoAndPlay\": f} or {\"gotoAndStop\": f}");
                a.kind = Timeline::Action::Kind::Stop;
            } else {
                rd.onlyFields(*it, p, {"gotoAndPlay", "gotoAndStop"});
                // With unknown fields already refused, a size of one means that exactly one of the
                // two is present. The lookup below relies on this, because reading a missing key
                // from a const JSON object is not allowed.
                if (it->size() != 1) rd.fail(p, "expected one of gotoAndPlay or gotoAndStop");
                bool play = it->contains("gotoAndPlay");
                a.kind = play ? Timeline::Action::Kind::GotoAndPlay : Timeline::Action::Kind::GotoAndStop;
                const char* field = play ? "gotoAndPlay" : "gotoAndStop";
                a.frame = frameRef((*it)[field], rd, R::join(p, field), fr);
            }
            // One action per frame: if a number and a label name the same frame, the key visited
            // later replaces the earlier action.
            tl.actions[frame] = a;
        }
    }

    Placement placement(const Json& c, const R& rd, const std::string& path)
    {
        Placement pl;
        pl.name = rd.string(c, "name", path, "");
        pl.x = rd.optNumber(c, "x", path);
        pl.y = rd.optNumber(c, "y", path);
        // "scale" sets both axes and the axis fields override it whatever their order in the file:
        // scale 2 with scaleX 3 gives 3 across and 2 down.
        if (auto s = rd.optNumber(c, "scale", path)) pl.scaleX = pl.scaleY = s;
        if (auto s = rd.optNumber(c, "scaleX", path)) pl.scaleX = s;
        if (auto s = rd.optNumber(c, "scaleY", path)) pl.scaleY = s;
        pl.rotation = rd.optNumber(c, "rotation", path);
        pl.alpha = rd.optNumber(c, "alpha", path);
        if (pl.alpha && (*pl.alpha < 0.0 || *pl.alpha > 1.0)) rd.fail(R::join(path, "alpha"), "must be within 0..1");
        pl.visible = rd.boolean(c, "visible", path, true);
        pl.mouseEnabled = rd.boolean(c, "mouseEnabled", path, true);
        pl.mouseChildren = rd.boolean(c, "mouseChildren", path, true);
        pl.cached = rd.boolean(c, "cached", path, false);
        if (auto* t = R::field(c, "tint")) {
            std::string tp = R::join(path, "tint");
            rd.onlyFields(*t, tp, {"color", "amount"});
            // colour() returns 0xAARRGGBB and the mask drops the alpha byte, so "#FF8000" becomes
            // 0xFF8000. An alpha given in the colour has no effect; the strength of the tint comes
            // from "amount", which is 1 when absent.
            pl.tint.rgb = rd.colour(rd.required(*t, "color", tp), R::join(tp, "color")) & 0xFFFFFFu;
            pl.tint.amount = rd.number(*t, "amount", tp, 1.0);
            if (pl.tint.amount < 0.0 || pl.tint.amount > 1.0) rd.fail(R::join(tp, "amount"), "must be within 0..1");
        }
        return pl;
    }

    // Appends the keyframes to the layer. A key stores only the properties it names; the others
    // stay empty, so they can be told apart from a property keyed to 0.
    void readKeys(const Json& keys, const R& rd, const std::string& path, const Frames& fr, Timeline::Layer& layer)
    {
        rd.requireArray(keys, path);
        for (size_t i = 0; i < keys.size(); ++i) {
            std::string kp = R::at(path, i);
            const Json& k = keys[i];
            rd.onlyFields(k, kp, {"frame", "x", "y", "scaleX", "scaleY", "scale", "rotation", "alpha"});
            Timeline::Key key;
            key.frame = frameRef(rd.required(k, "frame", kp), rd, R::join(kp, "frame"), fr);
            key.x = rd.optNumber(k, "x", kp);
            key.y = rd.optNumber(k, "y", kp);
            if (auto s = rd.optNumber(k, "scale", kp)) key.scaleX = key.scaleY = s;
            if (auto s = rd.optNumber(k, "scaleX", kp)) key.scaleX = s;
            if (auto s = rd.optNumber(k, "scaleY", kp)) key.scaleY = s;
            key.rotation = rd.optNumber(k, "rotation", kp);
            key.alpha = rd.optNumber(k, "alpha", kp);
            layer.keys.push_back(key);
        }
        // Keys may be written in any order in the descriptor but leave here in ascending frame
        // order. The stable sort keeps keys on the same frame in the order they were written.
        std::stable_sort(layer.keys.begin(), layer.keys.end(),
                         [](const Timeline::Key& a, const Timeline::Key& b) { return a.frame < b.frame; });
    }

    // One child; `layer` (with `fr`) is set for timeline layers, null inside groups.
    Maker child(const Json& c, const R& rd, const std::string& path, const Frames* fr, Timeline::Layer* layer)
    {
        rd.onlyFields(c, path, {"name", "frames", "x", "y", "scaleX", "scaleY", "scale", "rotation", "alpha", "visible",
                                "mouseEnabled", "mouseChildren", "cached", "tint", "keys", "clip", "params", "art", "bounds",
                                "text", "group"});
        // Counts the kinds present so that both none and several are refused. The dispatch further
        // down depends on this: it takes the first kind it finds and treats whatever is left as a
        // group.
        int kinds = 0;
        for (auto k : {"clip", "art", "text", "group"}) kinds += R::field(c, k) ? 1 : 0;
        if (kinds != 1) rd.fail(path, "a child needs exactly one of clip, art, text or group");
        if (R::field(c, "params") && !R::field(c, "clip")) rd.fail(R::join(path, "params"), "only a clip child takes params");
        if (R::field(c, "bounds") && !R::field(c, "art") && !R::field(c, "group")) {
            rd.fail(R::join(path, "bounds"), "only art and group children take bounds");
        }
        // Group children have no timeline layer to store a frame range or keys in, and fr is null
        // for them as well, so these fields must be refused before anything could use either
        // pointer.
        if (layer == nullptr) {
            for (auto k : {"frames", "keys"}) {
                if (R::field(c, k)) rd.fail(R::join(path, k), "only timeline layers take frames and keys");
            }
        } else {
            if (auto* f = R::field(c, "frames")) {
                std::string fp = R::join(path, "frames");
                rd.requireArray(*f, fp);
                if (f->size() != 2) rd.fail(fp, "expected [first, last]");
                layer->first = frameRef((*f)[0], rd, R::at(fp, 0), *fr);
                layer->last = frameRef((*f)[1], rd, R::at(fp, 1), *fr);
                if (layer->last < layer->first) rd.fail(fp, "last frame before first");
            }
            if (auto* k = R::field(c, "keys")) readKeys(*k, rd, R::join(path, "keys"), *fr, *layer);
        }
        // Read before the kind is handled, so the placement fields are checked in the same way for
        // all four kinds.
        Placement pl = placement(c, rd, path);

        if (auto* clip = R::field(c, "clip")) return clipChild(c, *clip, rd, path, std::move(pl));
        if (auto* art = R::field(c, "art")) {
            std::optional<Rect> bounds = readRect4(c, "bounds", rd, path);
            // Art is shared by content, not by clip: two children with the same art list and
            // bounds get one parsed VectorArt. Bounds belong in the key because parseArt() takes
            // them too. Params are added only when the art itself holds placeholders, so fixed art
            // inside a templated clip is still shared across its parameter sets.
            std::string key = art->dump() + (bounds ? Json({bounds->x, bounds->y, bounds->w, bounds->h}).dump() : "");
            if (R::hasPlaceholders(*art) && rd.params()) key += '\n' + Json(*rd.params()).dump();
            auto it = arts_.find(key);
            if (it == arts_.end()) {
                it = arts_.emplace(key, parseArt(*art, rd, R::join(path, "art"), lib_.fonts_, bounds)).first;
            }
            std::shared_ptr<const ArtSource> shared = it->second;
            // Each call makes a new Shape with its own placement around the same art.
            return [shared, pl] {
                auto s = std::make_shared<Shape>(shared);
                pl.apply(*s);
                return s;
            };
        }
        if (auto* text = R::field(c, "text")) return textChild(*text, rd, R::join(path, "text"), std::move(pl));
        // The key is known to exist: exactly one kind is present and the other three have returned
        // by now.
        const Json& group = c["group"];
        std::string gp = R::join(path, "group");
        rd.requireArray(group, gp);
        std::vector<Maker> kids;
        // Null for both frame arguments marks the children as group members, at any depth of
        // nesting.
        for (size_t i = 0; i < group.size(); ++i) kids.push_back(child(group[i], rd, R::at(gp, i), nullptr, nullptr));
        std::optional<Rect> bounds = readRect4(c, "bounds", rd, path);
        // The children's makers are built once and run again for each instance, so every group
        // gets its own child objects, added in the order of the descriptor.
        return [kids = std::move(kids), pl, bounds] {
            auto g = std::make_shared<Container>();
            g->setNominalBounds(bounds);
            for (const auto& k : kids) {
                if (auto o = k()) g->addChild(o);
            }
            pl.apply(*g);
            return g;
        };
    }

    Maker clipChild(const Json& c, const Json& ref, const R& rd, const std::string& path, Placement pl)
    {
        std::string cp = R::join(path, "clip");
        std::string target = rd.string(ref, cp);
        const Descriptor* found = lib_.descriptor(target);
        if (found == nullptr) rd.fail(cp, "no clip named \"" + target + "\"");
        // Must come before symbol(), which would otherwise recurse without end. If a holds b and b
        // holds a, the stack is a, b when a is met again, and the message reads "reference cycle a
        // -> b -> a".
        if (std::find(stack.begin(), stack.end(), target) != stack.end()) {
            std::string cycle;
            for (const auto& s : stack) cycle += s + " -> ";
            rd.fail(cp, "reference cycle " + cycle + target);
        }
        const Descriptor& d = *found;
        // Starts from the target's defaults, so a parameter that is not passed keeps its default
        // and the complete set goes into the symbol key. The defaults also serve as the list of
        // names that may be passed.
        ParamValues values = d.defaults;
        if (auto* params = R::field(c, "params")) {
            std::string pp = R::join(path, "params");
            rd.requireObject(*params, pp);
            for (auto p = params->begin(); p != params->end(); ++p) {
                std::string vp = R::join(pp, p.key());
                if (d.defaults.count(p.key()) == 0) rd.fail(vp, "\"" + target + "\" has no parameter \"" + p.key() + "\"");
                // Values are resolved with the outer clip's params, which lets a clip hand its own
                // on: "${level}" with level 3 passes the number 3, not the text "3". Longer
                // strings get their placeholders replaced by rd.string().
                const Json& v = rd.resolve(*p, vp);
                if (v.is_string()) values[p.key()] = rd.string(v, vp);
                else if (v.is_number() || v.is_boolean()) values[p.key()] = v;
                else rd.fail(vp, "a parameter must be a string, number or boolean");
            }
        }
        // The nested symbol is built now, not when the maker runs, so an error inside it shows up
        // while the outer clip is being built. The note tells which file and field supplied the
        // params.
        auto sym = symbol(d, values, " (params from " + rd.file() + ": " + path + ")");
        return [sym, pl] {
            auto clip = std::make_shared<Clip>();
            instantiate(*clip, *sym);
            pl.apply(*clip);
            return clip;
        };
    }

    Maker textChild(const Json& t, const R& rd, const std::string& path, Placement pl)
    {
        rd.onlyFields(t, path, {"w", "h", "font", "size", "color", "align", "text"});
        double w = rd.number(rd.required(t, "w", path), R::join(path, "w"));
        double h = rd.number(rd.required(t, "h", path), R::join(path, "h"));
        if (w < 0.0 || h < 0.0) rd.fail(path, "w and h must not be negative");
        TextFormat f;
        f.font = rd.string(t, "font", path, "sans-bold");
        if (!FontEngine::knownFont(f.font)) rd.fail(R::join(path, "font"), "unknown font \"" + f.font + "\"");
        f.size = rd.number(t, "size", path, 20.0);
        if (f.size <= 0.0) rd.fail(R::join(path, "size"), "must be positive");
        if (auto* col = R::field(t, "color")) {
            unsigned argb = rd.colour(*col, R::join(path, "color"));
            // The top byte is the alpha. "#336699" reads as 0xFF336699 and passes; "#33669980"
            // reads as 0x80336699 and is refused.
            if ((argb >> 24) != 0xFF) rd.fail(R::join(path, "color"), "a text colour is opaque (#RRGGBB)");
            f.color = argb & 0xFFFFFFu;
        }
        std::string align = rd.string(t, "align", path, "left");
        if (align == "left") f.align = TextFormat::Align::Left;
        else if (align == "center") f.align = TextFormat::Align::Center;
        else if (align == "right") f.align = TextFormat::Align::Right;
        else rd.fail(R::join(path, "align"), "expected left, center or right");
        std::string text = rd.string(t, "text", path, "");
        std::shared_ptr<const TextMetrics> metrics = lib_.fonts_;
        return [metrics, w, h, f, text, pl] {
            auto tf = std::make_shared<TextField>(metrics, w, h);
            tf->setFormat(f);
            tf->setText(text);
            pl.apply(*tf);
            // Comes after the placement and holds whatever it says, so "mouseEnabled": true on a
            // text child changes nothing.
            tf->setMouseEnabled(false); // text fields never take taps
            return tf;
        };
    }

    // A plain reference is enough, because the library owns this builder and can be neither copied
    // nor assigned.
    const AssetLibrary& lib_;
    std::map<std::string, std::shared_ptr<const Symbol>> symbols_;
    std::map<std::string, std::shared_ptr<VectorArt>> arts_;
};

namespace {
std::vector<std::filesystem::path> jsonFiles(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    // The error_code form reports a missing folder as "not a directory" instead of throwing, which
    // makes such a folder count as empty.
    if (!std::filesystem::is_directory(dir, ec)) return out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    }
    // Directory iteration has no defined order; sorting gives the same order on each run.
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

AssetLibrary::AssetLibrary(std::filesystem::path assetDir, std::shared_ptr<FontEngine> fonts, Loading loading)
    : fonts_(std::move(fonts))
{
    if (!fonts_) throw std::runtime_error("asset library: no font engine");
    for (const char* folder : {"clips", "screens"}) {
        for (const auto& path : jsonFiles(assetDir / folder)) {
            auto d = std::make_shared<Descriptor>();
            d->file = std::string(folder) + "/" + path.filename().string();
            d->path = path;
            d->name = path.stem().string();
            R rd(d->file, nullptr);
            // Clips and screens share one set of names. Within a folder the fixed extension keeps
            // stems apart, so this catches clips/x.json beside screens/x.json, and names the
            // screens file, as that folder is listed second.
            if (descriptors_.count(d->name)) rd.fail("name", "\"" + d->name + "\" is defined twice");
            descriptors_.emplace(d->name, d);
        }
    }
    builder_ = std::make_unique<Builder>(*this);
    // Building each default symbol also builds the nested clips with the params passed to them, so
    // afterwards create() and build() find their symbols ready and only instantiate them.
    if (loading == Loading::AllAtStart) {
        for (const auto& [name, d] : descriptors_) defaultSymbol(name);
    }
}

// Defined here because Builder is only declared in the header, and the unique_ptr needs the full
// type to destroy it.
AssetLibrary::~AssetLibrary() = default;

// Const for callers although it fills the descriptor on first use; the map holds pointers, so the
// descriptor itself can still be changed. The pointer returned stays valid as long as the library.
const AssetLibrary::Descriptor* AssetLibrary::descriptor(const std::string& name) const
{
    auto found = descriptors_.find(name);
    if (found == descriptors_.end()) return nullptr;
    Descriptor& d = *found->second;
    if (d.read) return &d;
    R rd(d.file, nullptr);
    std::ifstream in(d.path, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty, and empty text is not valid JSON, so
    // that case is reported as a parse error too.
    text << in.rdbuf();
    try {
        d.json = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        throw std::runtime_error(d.file + ": invalid JSON: " + e.what());
    }
    rd.requireObject(d.json, "");
    std::string named = rd.string(rd.required(d.json, "name", ""), "name");
    if (named != d.name) rd.fail("name", "\"" + named + "\" must equal the file name");
    if (auto* params = R::field(d.json, "params")) {
        rd.requireObject(*params, "params");
        for (auto it = params->begin(); it != params->end(); ++it) {
            if (!it->is_string() && !it->is_number() && !it->is_boolean()) {
                rd.fail(R::join("params", it.key()), "a parameter must be a string, number or boolean");
            }
            d.defaults[it.key()] = *it;
        }
    }
    d.templated = R::hasPlaceholders(d.json);
    // Set last, so a descriptor that failed any check above is read from disk again at its next
    // use instead of being taken as complete.
    d.read = true;
    return &d;
}

// Remembers the result by name, which spares create() from building the params key each time. An
// unknown name returns null and is not stored. A failure while building passes through as an
// exception, also without being stored.
std::shared_ptr<const AssetLibrary::Symbol> AssetLibrary::defaultSymbol(const std::string& name) const
{
    if (auto it = defaults_.find(name); it != defaults_.end()) return it->second;
    const Descriptor* d = descriptor(name);
    if (d == nullptr) return nullptr;
    auto sym = builder_->symbol(*d, d->defaults, "");
    defaults_[name] = sym;
    return sym;
}

bool AssetLibrary::has(const std::string& name) const { return descriptors_.count(name) != 0; }

std::vector<std::string> AssetLibrary::names() const
{
    std::vector<std::string> out;
    for (const auto& [name, d] : descriptors_) out.push_back(name);
    return out;
}

std::shared_ptr<Clip> AssetLibrary::create(const std::string& name) const
{
    auto sym = defaultSymbol(name);
    if (!sym) return nullptr;
    auto clip = std::make_shared<Clip>();
    instantiate(*clip, *sym);
    return clip;
}

// The symbol is fetched before the clip is touched, so when the name is unknown or its descriptor
// is bad, the caller's clip is left as it was.
void AssetLibrary::build(Clip& into, const std::string& name) const
{
    auto sym = defaultSymbol(name);
    if (!sym) throw std::runtime_error("asset library: no clip named \"" + name + "\"");
    instantiate(into, *sym);
}

std::shared_ptr<const TextMetrics> AssetLibrary::textMetrics() const { return fonts_; }

} // namespace platform
