// Asset library: load errors name the file and field, timelines behave as
// their descriptors say, instances share what they can.
#include "platform/assets.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/vector_art.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A temporary asset directory that tests write descriptors into.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "assets_test_XXXXXX").string();
        // mkdtemp() replaces the XXXXXX inside the string itself, so it needs a writable buffer.
        // dir_ is set only after the null check, because the name is of no use when the call
        // fails.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "clips");
        fs::create_directories(dir_ / "screens");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The name becomes the file's stem and must equal the "name" field inside the JSON, or the
    // library refuses to load it.
    void clip(const std::string& name, const std::string& json) { write("clips/" + name + ".json", json); }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next load. The folder in rel must already exist.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }

    // Builds a new library on each call, so it sees the files as they are now. Descriptors written
    // after this call need another load.
    std::unique_ptr<AssetLibrary> load() { return std::make_unique<AssetLibrary>(dir_, fonts()); }

    // The load error, or "" when it loads.
    std::string loadError()
    {
        // Only std::runtime_error is turned into text. An exception of another type leaves the
        // function and fails the test.
        try {
            load();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return {};
    }

    static std::shared_ptr<FontEngine> fonts()
    {
        // The local static is built on the first call and then shared by all tests, so the fonts
        // are not set up again for each library.
        static auto engine = std::make_shared<FontEngine>();
        return engine;
    }

    fs::path dir_;
};

// One broken library. The map takes file stems to JSON texts, so a case can hold several clips
// that refer to each other.
struct ErrorCase {
    const char* what;
    std::map<std::string, std::string> clips;
    const char* expected; // a part of the message: "<file>: <path>: <problem>"
};

TEST_F(AssetsTest, LoadErrorsNameFileAndFieldPath)
{
    const std::string rect = R"({"type": "rect", "w": 10, "h": 10, "fill": "#ff0000"})";
    // A path points at the exact spot, with list positions counted from 0. For the cycle, loading
    // goes from a to b and then meets a again, so the error names the reference in b.json that
    // closes the ring. A parameter of the wrong type is reported where it is used, with the place
    // that passed it added in brackets.
    const ErrorCase cases[] = {
        {"unknown top field", {{"a", R"({"name": "a", "colour": 1})"}}, "clips/a.json: colour: unknown field"},
        {"unknown child field", {{"a", R"({"name": "a", "layers": [{"art": [], "wat": 1}]})"}},
         "clips/a.json: layers[0].wat: unknown field"},
        {"unknown primitive field", {{"a", R"({"name": "a", "layers": [{"art": [{"type": "rect", "w": 1, "h": 1, "rr": 2}]}]})"}},
         "clips/a.json: layers[0].art[0].rr: unknown field"},
        {"wrong type", {{"a", R"({"name": "a", "frames": "two"})"}}, "clips/a.json: frames: expected a number"},
        {"wrong type in art", {{"a", R"({"name": "a", "layers": [{"art": [{"type": "rect", "w": "wide", "h": 1}]}]})"}},
         "clips/a.json: layers[0].art[0].w: expected a number"},
        {"wrong type of flag", {{"a", R"({"name": "a", "layers": [{"art": [], "visible": 1}]})"}},
         "clips/a.json: layers[0].visible: expected true or false"},
        {"missing reference", {{"a", R"({"name": "a", "layers": [{"clip": "ghost"}]})"}},
         "clips/a.json: layers[0].clip: no clip named \"ghost\""},
        {"cycle",
         {{"a", R"({"name": "a", "layers": [{"clip": "b"}]})"},
          {"b", R"({"name": "b", "layers": [{"group": [{"clip": "a"}]}]})"}},
         "clips/b.json: layers[0].group[0].clip: reference cycle a -> b -> a"},
        {"self reference", {{"a", R"({"name": "a", "layers": [{"clip": "a"}]})"}}, "reference cycle a -> a"},
        {"bad colour", {{"a", R"({"name": "a", "layers": [{"art": [{"type": "rect", "w": 1, "h": 1, "fill": "#ff00"}]}]})"}},
         "clips/a.json: layers[0].art[0].fill: bad colour \"#ff00\""},
        {"bad gradient stop colour",
         {{"a", R"({"name": "a", "layers": [{"art": [{"type": "rect", "w": 1, "h": 1,
            "fill": {"linear": [0, 0, 1, 1], "stops": [[0, "#ff0000"], [1, "red"]]}}]}]})"}},
         "clips/a.json: layers[0].art[0].fill.stops[1][1]: bad colour"},
        {"unknown placeholder",
         {{"a", R"({"name": "a", "layers": [{"text": {"w": 10, "h": 10, "text": "HI ${who}"}}]})"}},
         "clips/a.json: layers[0].text.text: unknown placeholder ${who}"},
        {"unknown instance param",
         {{"a", R"({"name": "a", "layers": [{"clip": "b", "params": {"nope": 1}}]})"},
          {"b", R"({"name": "b", "params": {"title": "x"}})"}},
         "clips/a.json: layers[0].params.nope: \"b\" has no parameter \"nope\""},
        {"instance param of the wrong type",
         {{"a", R"({"name": "a", "layers": [{"clip": "b", "params": {"px": "left"}}]})"},
          {"b", R"({"name": "b", "params": {"px": 1}, "layers": [{"x": "${px}", "art": [)" + rect + R"(]}]})"}},
         "clips/b.json: layers[0].x: expected a number, got \"left\" (params from clips/a.json: layers[0])"},
        {"name differs from file", {{"a", R"({"name": "b"})"}}, "clips/a.json: name: \"b\" must equal the file name"},
        {"two kinds", {{"a", R"({"name": "a", "layers": [{"art": [], "group": []}]})"}},
         "clips/a.json: layers[0]: a child needs exactly one of clip, art, text or group"},
        {"label outside frames", {{"a", R"({"name": "a", "frames": 2, "labels": {"end": 3}})"}},
         "clips/a.json: labels.end: frame 3 is outside 1..2"},
        {"action to a missing label", {{"a", R"({"name": "a", "frames": 2, "actions": {"2": {"gotoAndPlay": "intro"}}})"}},
         "clips/a.json: actions.2.gotoAndPlay: no label \"intro\""},
        {"bad path data", {{"a", R"({"name": "a", "layers": [{"art": [{"type": "path", "d": "M 0 0 L 10 X"}]}]})"}},
         "clips/a.json: layers[0].art[0].d: bad path data"},
        {"unknown font", {{"a", R"({"name": "a", "layers": [{"text": {"w": 1, "h": 1, "font": "comic"}}]})"}},
         "clips/a.json: layers[0].text.font: unknown font"},
        {"bad json", {{"a", R"({"name": "a", )"}}, "clips/a.json: invalid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder keeps files of the previous case out of this one. The cycle case,
        // for example, leaves a b.json that a case with only an "a" would not overwrite.
        fs::remove_all(dir_ / "clips");
        fs::create_directories(dir_ / "clips");
        for (const auto& [name, text] : c.clips) clip(name, text);
        std::string err = loadError();
        // If the library loads after all, err is empty, the search finds nothing and the case
        // fails under its SCOPED_TRACE name.
        EXPECT_NE(err.find(c.expected), std::string::npos) << "message: " << err;
    }
}

TEST_F(AssetsTest, LabelsAndPerFrameChildren)
{
    // Frame ranges count from 1, include both ends and accept labels or numbers. The padlock's
    // "locked" to "locked" is frame 1 alone, and "open" covers frames 2 and 3.
    clip("lock", R"({
        "name": "lock", "frames": 3, "labels": {"locked": 1, "unlocked": 2, "gone": 3},
        "layers": [
          {"name": "base", "art": [{"type": "rect", "w": 10, "h": 10, "fill": "#808080"}]},
          {"name": "padlock", "frames": ["locked", "locked"], "art": [{"type": "rect", "w": 4, "h": 4}]},
          {"name": "open", "frames": [2, 3], "group": [{"name": "inner", "art": [{"type": "ellipse", "r": 2}]}]}
        ]})");
    auto lib = load();
    auto c = lib->create("lock");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->libraryName(), "lock");
    EXPECT_EQ(c->currentFrame(), 1);
    // Without "autoplay" a new clip rests on frame 1 until it is told to move.
    EXPECT_FALSE(c->isPlaying());
    EXPECT_NE(c->findChild("padlock"), nullptr);
    // A child outside its frame range is not in the tree at all, rather than merely invisible.
    // Callers must expect null from findChild() on such frames.
    EXPECT_EQ(c->findChild("open"), nullptr);

    ASSERT_TRUE(c->gotoAndStop("unlocked"));
    EXPECT_EQ(c->currentFrame(), 2);
    EXPECT_EQ(c->findChild("padlock"), nullptr);
    EXPECT_NE(c->findChild("open.inner"), nullptr);
    EXPECT_EQ(c->childAt(0)->name(), "base"); // layer order kept

    ASSERT_TRUE(c->gotoAndStop(1));
    EXPECT_NE(c->findChild("padlock"), nullptr);
    // An unknown label gives false and no exception, so the caller has to look at the result.
    EXPECT_FALSE(c->gotoAndStop("missing"));
}

TEST_F(AssetsTest, FrameActionsRunWhilePlaying)
{
    // An action runs when its frame is entered. Frame 4 sends the clip to "loopStart", which is
    // frame 2, and frame 6 halts it.
    clip("anim", R"({
        "name": "anim", "frames": 6, "autoplay": true, "labels": {"loopStart": 2},
        "actions": {"4": {"gotoAndPlay": "loopStart"}, "6": "stop"}
    })");
    clip("once", R"({"name": "once", "frames": 3, "autoplay": true, "loop": false})");
    auto lib = load();
    auto a = lib->create("anim");
    EXPECT_TRUE(a->isPlaying());
    std::vector<int> seen;
    // The clip starts on 1, so the first advance reads 2. Frame 4 never shows up in the list,
    // because its jump happens within the same advanceFrame() call.
    for (int i = 0; i < 5; ++i) {
        a->advanceFrame();
        seen.push_back(a->currentFrame());
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 2, 3, 2})); // entering 4 jumps back to 2
    // Starting from 5 steps over the jump on frame 4. The next advance then enters frame 6, and
    // its stop ends the playing state.
    a->gotoAndPlay(5);
    a->advanceFrame();
    EXPECT_EQ(a->currentFrame(), 6);
    EXPECT_FALSE(a->isPlaying());

    auto o = lib->create("once");
    // Five advances are more than the three frames allow. With "loop" false the clip holds its
    // last frame and stops instead of wrapping to 1.
    for (int i = 0; i < 5; ++i) o->advanceFrame();
    EXPECT_EQ(o->currentFrame(), 3);
    EXPECT_FALSE(o->isPlaying());
}

TEST_F(AssetsTest, KeysInterpolateBetweenFrames)
{
    // The keys are listed with the last frame first, and the values below still run from frame 1
    // to 5, so the order in the file does not matter.
    clip("fade", R"({
        "name": "fade", "frames": 5,
        "layers": [{"name": "dot", "x": 7, "art": [{"type": "ellipse", "r": 5, "fill": "#ffffff"}],
                    "keys": [{"frame": 5, "alpha": 1, "y": 100, "scale": 2}, {"frame": 1, "alpha": 0, "y": 0, "scale": 1}]}]
    })");
    auto lib = load();
    auto c = lib->create("fade");
    auto* dot = c->findChild("dot");
    ASSERT_NE(dot, nullptr);
    // The key of frame 1 is applied as soon as the clip is created, before any frame change.
    EXPECT_DOUBLE_EQ(dot->alpha(), 0.0);
    c->gotoAndStop(3);
    // Frame 3 lies at (3 - 1) / (5 - 1) = 0.5 between the keys. That gives alpha 0.5, y = 0.5 *
    // 100 = 50 and scale = 1 + 0.5 * (2 - 1) = 1.5.
    EXPECT_DOUBLE_EQ(dot->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(dot->y(), 50.0);
    EXPECT_DOUBLE_EQ(dot->scaleX(), 1.5);
    EXPECT_DOUBLE_EQ(dot->scaleY(), 1.5);
    EXPECT_DOUBLE_EQ(dot->x(), 7.0); // not keyed: placement stays
    // dot can be used across these jumps because its layer is present on all five frames.
    c->gotoAndStop(5);
    EXPECT_DOUBLE_EQ(dot->alpha(), 1.0);
}

TEST_F(AssetsTest, ParamsSubstitutePerInstance)
{
    // A placeholder that makes up the whole value keeps the parameter's type, so "${px}" gives x
    // the number 4. Inside a longer text it is pasted in, so "${title}!" becomes "PLAY!".
    clip("button", R"({
        "name": "button", "params": {"title": "PLAY", "px": 4, "color": "#ff0000"},
        "layers": [
          {"name": "label", "x": "${px}", "text": {"w": 100, "h": 30, "color": "${color}", "text": "${title}!"}},
          {"name": "bg", "art": [{"type": "rect", "w": 100, "h": 30, "fill": "${color}"}]}
        ]})");
    // Substitution works from the outside in. The panel's level 3 turns the passed title into
    // "LEVEL 3", and the button then adds its own mark to make "LEVEL 3!". Instance a passes
    // nothing and keeps the button's defaults.
    clip("panel", R"({
        "name": "panel", "params": {"level": 3},
        "layers": [
          {"name": "a", "clip": "button"},
          {"name": "b", "clip": "button", "params": {"title": "LEVEL ${level}", "px": 12, "color": "#00ff00"}},
          {"name": "c", "clip": "button", "params": {"title": "LEVEL ${level}", "px": 12, "color": "#00ff00"}}
        ]})");
    auto lib = load();
    auto p = lib->create("panel");
    auto* a = p->find<TextField>("a.label");
    auto* b = p->find<TextField>("b.label");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text(), "PLAY!");
    EXPECT_EQ(b->text(), "LEVEL 3!");
    EXPECT_DOUBLE_EQ(a->x(), 4.0);
    EXPECT_DOUBLE_EQ(b->x(), 12.0);
    EXPECT_EQ(a->format().color, 0xFF0000u);
    EXPECT_EQ(b->format().color, 0x00FF00u);

    // Same params share the timeline and the art; other params do not.
    auto* ca = p->find<Clip>("a");
    auto* cb = p->find<Clip>("b");
    auto* cc = p->find<Clip>("c");
    // These compare pointers, not contents. Instances b and c were given equal parameters and hold
    // the same timeline object, so a change made through one would show in the other.
    EXPECT_EQ(cb->timeline(), cc->timeline());
    EXPECT_NE(ca->timeline(), cb->timeline());
    EXPECT_EQ(p->find<Shape>("b.bg")->art(), p->find<Shape>("c.bg")->art());
    EXPECT_NE(p->find<Shape>("a.bg")->art(), p->find<Shape>("b.bg")->art());
    // Sharing also reaches across separate create() calls: a button made on its own uses the
    // defaults, just like instance a.
    EXPECT_EQ(lib->create("button")->timeline(), ca->timeline());
}

TEST_F(AssetsTest, NominalBoundsDriveWidth)
{
    // The declared bounds are much larger than the 10 by 10 drawing. Scale follows the bounds: 200
    // / 100 = 2 and 25 / 50 = 0.5, where the drawing would have given 20 and 2.5.
    clip("sized", R"({"name": "sized", "bounds": [0, 0, 100, 50],
        "layers": [{"art": [{"type": "rect", "w": 10, "h": 10, "fill": "#ffffff"}]}]})");
    clip("unsized", R"({"name": "unsized",
        "layers": [{"x": 10, "art": [{"type": "rect", "w": 30, "h": 20, "fill": "#ffffff"}]},
                   {"name": "hit", "y": 40, "art": [{"type": "rect", "w": 500, "h": 500, "fill": "#ffffff"}], "bounds": [0, 0, 5, 5]}]})");
    auto lib = load();
    auto s = lib->create("sized");
    s->setWidth(200);
    s->setHeight(25);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2.0);
    EXPECT_DOUBLE_EQ(s->scaleY(), 0.5);

    auto u = lib->create("unsized");
    Rect b = u->localBounds(); // union of children; the hit area counts, not its drawing
    // The first layer covers x 10 to 40 and y 0 to 20, and "hit" covers x 0 to 5 and y 40 to 45.
    // Together they run from 0 to 40 and from 0 to 45.
    EXPECT_DOUBLE_EQ(b.x, 0.0);
    EXPECT_DOUBLE_EQ(b.w, 40.0);
    EXPECT_DOUBLE_EQ(b.h, 45.0);
}

TEST_F(AssetsTest, PlacementFlagsAndTextFormat)
{
    // Both "scaleX" and "scale" are given on purpose. The general value fills in the axis that has
    // none of its own, so the result is 3 across and 2 down.
    clip("bits", R"({"name": "bits", "layers": [
        {"name": "hidden", "visible": false, "mouseEnabled": false, "mouseChildren": false, "cached": true, "rotation": 270,
         "tint": {"color": "#102030", "amount": 0.25}, "scaleX": 3, "scale": 2, "group": []},
        {"name": "score", "alpha": 0.5, "text": {"w": 120, "h": 24, "font": "mono", "size": 18, "align": "right", "text": "100"}}
    ]})");
    auto lib = load();
    auto c = lib->create("bits");
    auto* h = c->findChild("hidden");
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->visible());
    EXPECT_FALSE(h->mouseEnabled());
    EXPECT_FALSE(h->mouseChildren());
    EXPECT_TRUE(h->cachedLayer());
    // Rotation is stored in its equivalent form: 270 - 360 = -90. Code that compares angles must
    // not expect to read back the number in the descriptor.
    EXPECT_DOUBLE_EQ(h->rotation(), -90.0);
    EXPECT_DOUBLE_EQ(h->scaleX(), 3.0);
    EXPECT_DOUBLE_EQ(h->scaleY(), 2.0);
    EXPECT_EQ(h->tint(), (Tint{0x102030, 0.25}));
    auto* t = c->find<TextField>("score");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format().font, "mono");
    EXPECT_DOUBLE_EQ(t->format().size, 18.0);
    EXPECT_EQ(t->format().align, TextFormat::Align::Right);
    EXPECT_DOUBLE_EQ(t->boxWidth(), 120.0);
    // The descriptor says nothing about the mouse here, so this is the default for text: a label
    // does not take the pointer.
    EXPECT_FALSE(t->mouseEnabled());
    EXPECT_GT(t->textWidth(), 0.0);
    EXPECT_DOUBLE_EQ(t->alpha(), 0.5);
    EXPECT_FALSE(t->cachedLayer());
}

// A C++ screen class fills itself from its descriptor.
class LobbyScreen : public Clip {
public:
    // build() runs inside the constructor, before the shared pointer to the screen exists, so it
    // has to work from the plain reference alone.
    explicit LobbyScreen(const AssetLibrary& lib) { lib.build(*this, "lobby"); }
};

TEST_F(AssetsTest, ScreensBuildIntoExistingClips)
{
    clip("coin", R"({"name": "coin", "layers": [{"art": [{"type": "ellipse", "r": 10, "fill": "#ffcc00"}]}]})");
    // Screens sit in their own folder but share one set of names with the clips, which is why
    // names() below lists both together.
    write("screens/lobby.json", R"({"name": "lobby", "bounds": [0, 0, 480, 800],
        "layers": [{"name": "coin", "clip": "coin", "x": 20}]})");
    auto lib = load();
    EXPECT_TRUE(lib->has("lobby"));
    EXPECT_TRUE(lib->has("coin"));
    EXPECT_FALSE(lib->has("ghost"));
    EXPECT_EQ(lib->names(), (std::vector<std::string>{"coin", "lobby"}));
    EXPECT_EQ(lib->create("ghost"), nullptr);
    // Unlike create(), which answers an unknown name with null, build() throws, as it has no
    // result through which to report the failure.
    EXPECT_THROW(lib->build(*std::make_shared<Clip>(), "ghost"), std::runtime_error);

    auto screen = std::make_shared<LobbyScreen>(*lib);
    EXPECT_EQ(screen->libraryName(), "lobby");
    // The width comes from the screen's bounds, not from the small coin that is its only child.
    EXPECT_DOUBLE_EQ(screen->width(), 480.0);
    auto* coin = screen->find<Clip>("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->libraryName(), "coin");
    EXPECT_DOUBLE_EQ(coin->x(), 20.0);
    // Text is measured by the same object that holds the fonts, so layout and drawing work from
    // one set of font data.
    EXPECT_EQ(lib->textMetrics().get(), lib->fonts().get());
}

TEST_F(AssetsTest, InstancesOutliveTheLibrary)
{
    // The child exists only on frame 2, so it has not been made when create() returns. That forces
    // the clip to build a leaf after the library is gone.
    clip("pair", R"({"name": "pair", "frames": 2, "layers": [{"name": "late", "frames": [2, 2], "clip": "leaf"}]})");
    clip("leaf", R"({"name": "leaf", "layers": [{"art": [{"type": "rect", "w": 1, "h": 1, "fill": "#ffffff"}]}]})");
    auto lib = load();
    auto c = lib->create("pair");
    // This drops the only pointer to the library. From here on the clip depends on whatever it
    // keeps alive itself.
    lib.reset();
    ASSERT_TRUE(c->gotoAndStop(2)); // the layer maker still works
    EXPECT_NE(c->findChild("late"), nullptr);
}

} // namespace
