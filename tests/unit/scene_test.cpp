/*
 * Exercises the display tree the game is drawn and tapped through: parent and child links, dotted
 * lookup, stage events, keyed listeners, sizes and rotation, frame clips and the wrapping reel
 * window. The tests build their own objects, mostly from the named containers and fixed-size art
 * of the helpers, and share no state. Events are driven by hand, either through dispatchOwn on a
 * single object or through Stage::tap, which finds the target and bubbles upwards. Clips move only
 * by goto calls and advanceFrame, so the frame sequences are exact and no clock is involved.
 */
#include "platform/scene.hpp"

#include "scene_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace scene_helpers;

// ------------------------------------------------------------------ children

TEST(SceneChildren, AddGoesOnTopAddAtZeroGoesBelowAndReAddMoves)
{
    auto root = container("root");
    auto a = container("a"), b = container("b"), c = container("c");
    root->addChild(a);
    root->addChild(b);
    root->addChildAt(c, 0);
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"c", "a", "b"}));

    root->addChild(c); // already a child: moves to the top, no duplicate
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"a", "b", "c"}));
    root->addChildAt(b, 0);
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"b", "a", "c"}));
    root->addChildAt(a, 99); // past the end: on top
    EXPECT_EQ(childNames(*root), (std::vector<std::string>{"b", "c", "a"}));
    // Moving a child within its parent must leave the parent link set, even if the move is done as
    // a removal followed by an insertion.
    EXPECT_EQ(a->parent(), root.get());
}

// An object has one parent at most. The second addChild has to unlink the child from p1, or it
// would sit in two child lists while parent() names only one of them.
TEST(SceneChildren, AddingToAnotherParentTakesTheChildAway)
{
    auto p1 = container("p1"), p2 = container("p2"), kid = container("kid");
    p1->addChild(kid);
    p2->addChild(kid);
    EXPECT_EQ(p1->numChildren(), 0u);
    EXPECT_EQ(p2->numChildren(), 1u);
    EXPECT_EQ(kid->parent(), p2.get());
}

// The result of removeChild tells whether this container really held the child. A refused call
// must not touch the child's link to its true parent.
TEST(SceneChildren, RemovingWhatIsNotAChildIsHarmless)
{
    auto p1 = container("p1"), p2 = container("p2"), kid = container("kid");
    p1->addChild(kid);
    EXPECT_FALSE(p2->removeChild(kid)); // someone else's child stays where it is
    EXPECT_EQ(kid->parent(), p1.get());
    EXPECT_TRUE(p1->removeChild(kid));
    EXPECT_FALSE(p1->removeChild(kid)); // already gone
    // The cast selects the raw-pointer form of the call; null has to answer false like any other
    // stranger.
    EXPECT_FALSE(p1->removeChild(static_cast<DisplayObject*>(nullptr)));
    EXPECT_EQ(kid->parent(), nullptr);
}

TEST(SceneChildren, NestedLookupByPathAndLibraryName)
{
    // Each step between dots is matched against the children of the object found so far. The
    // library name stands in only for a child that has no name of its own, which is why CoinIcon
    // is found and Hidden is not.
    auto root = container("root");
    auto panel = container("panel");
    auto unnamed = std::make_shared<Container>();
    unnamed->setLibraryName("CoinIcon");
    auto label = container("label");
    root->addChild(panel);
    panel->addChild(unnamed);
    unnamed->addChild(label);
    auto named = container("shown");
    named->setLibraryName("Hidden");
    panel->addChild(named);

    EXPECT_EQ(root->findChild("panel"), panel.get());
    EXPECT_EQ(root->findChild("panel.CoinIcon"), unnamed.get());
    EXPECT_EQ(root->findChild("panel.CoinIcon.label"), label.get());
    EXPECT_EQ(root->find<Container>("panel.CoinIcon.label"), label.get());
    EXPECT_EQ(root->findShared("panel.CoinIcon").get(), unnamed.get());
    EXPECT_EQ(root->findChild("panel.shown"), named.get());
    // A named child does not answer to its library name.
    EXPECT_EQ(root->findChild("panel.Hidden"), nullptr);

    // An empty path, an empty step at either end and a step below a childless object all count as
    // not found. Both lookups must agree on that, since findShared differs only in returning an
    // owning pointer.
    for (const char* missing : {"", "nope", "panel.nope", "panel.CoinIcon.label.deeper", "panel.", ".panel"}) {
        EXPECT_EQ(root->findChild(missing), nullptr) << missing;
        EXPECT_EQ(root->findShared(missing), nullptr) << missing;
    }
    // find adds a type check to the path lookup. The leaf exists but is a Shape, so asking for a
    // Container gives null instead of a pointer of the wrong type.
    auto leaf = art({0, 0, 1, 1}, "leaf");
    label->addChild(leaf);
    EXPECT_EQ(root->find<Container>("panel.CoinIcon.label.leaf"), nullptr); // wrong kind
    EXPECT_EQ(root->find<Shape>("panel.CoinIcon.label.leaf"), leaf.get());
}

// ------------------------------------------------------------------ stage events

TEST(SceneStageEvents, AddedAndRemovedReachEveryDescendant)
{
    auto stage = std::make_shared<Stage>(480, 800);
    auto outer = container("outer"), inner = container("inner");
    auto leaf = art({0, 0, 1, 1}, "leaf");
    outer->addChild(inner);
    inner->addChild(leaf);

    std::vector<std::string> log;
    // The handlers capture raw pointers: an object that held a shared pointer to itself in its own
    // listener would never be freed.
    for (DisplayObject* o : std::vector<DisplayObject*>{outer.get(), inner.get(), leaf.get()}) {
        o->addListener(EventType::AddedToStage, "t", [&log, o](Event& e) {
            EXPECT_EQ(e.target, o);
            // The suffix appears only if onStage() disagrees with the event. The plain names
            // expected below therefore also prove that the state is already switched when a
            // handler runs: on for added, off for removed.
            log.push_back("+" + o->name() + (o->onStage() ? "" : "(off)"));
        });
        o->addListener(EventType::RemovedFromStage, "t", [&log, o](Event&) {
            log.push_back("-" + o->name() + (o->onStage() ? "(on)" : ""));
        });
    }

    auto offStage = container("off");
    offStage->addChild(outer); // not on the stage: nothing
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(leaf->onStage());

    // Only the top container is attached, yet each descendant hears of it, parents before
    // children. The container named off has no listener and so leaves no entry in the log.
    stage->addChild(offStage);
    EXPECT_EQ(log, (std::vector<std::string>{"+outer", "+inner", "+leaf"}));
    EXPECT_EQ(leaf->stage(), stage.get());

    log.clear();
    stage->removeChild(offStage);
    EXPECT_EQ(log, (std::vector<std::string>{"-outer", "-inner", "-leaf"}));
    EXPECT_EQ(leaf->stage(), nullptr);
}

// The test's own pointers keep outer and inner alive past their stage. The parent link is a raw
// pointer, so the dying stage has to clear it or parent() would point at freed memory.
TEST(SceneStageEvents, ChildrenKeptAfterTheStageGoesAreOffStage)
{
    auto stage = std::make_shared<Stage>(480, 800);
    auto outer = container("outer"), inner = container("inner");
    outer->addChild(inner);
    stage->addChild(outer);
    ASSERT_TRUE(inner->onStage());
    stage.reset();
    EXPECT_EQ(outer->parent(), nullptr);
    EXPECT_FALSE(outer->onStage());
    EXPECT_FALSE(inner->onStage());
}

// ------------------------------------------------------------------ listeners

TEST(SceneListeners, SameKeyTwiceIsOneRegistration)
{
    auto o = container("o");
    int calls = 0;
    // A registration is identified by event type and key together. Both tap handlers do the same
    // thing, so the count proves that just one is kept, not which of them.
    o->onTap("k", [&](Event&) { ++calls; });
    o->onTap("k", [&](Event&) { ++calls; });
    // The step of 100 makes a mix-up of types visible: a tap that also reached this handler would
    // leave 101 instead of 1.
    o->addListener(EventType::AddedToStage, "k", [&](Event&) { calls += 100; }); // other type: its own
    Event e{EventType::Tap};
    o->dispatchOwn(e);
    EXPECT_EQ(calls, 1);
    o->removeListener(EventType::Tap, "k");
    EXPECT_FALSE(o->hasListener(EventType::Tap, "k"));
    EXPECT_TRUE(o->hasListener(EventType::AddedToStage, "k"));
    o->dispatchOwn(e);
    EXPECT_EQ(calls, 1);
}

// A dispatch runs the listeners present at its start, minus those removed on the way. In the
// second pass the first handler registers late again under its old key; that must not make it
// count as new, so it still runs.
TEST(SceneListeners, AddedDuringDispatchWaitsRemovedDuringDispatchIsSkipped)
{
    auto o = container("o");
    std::vector<std::string> log;
    o->onTap("first", [&](Event&) {
        log.push_back("first");
        o->onTap("late", [&](Event&) { log.push_back("late"); });
        o->removeListener(EventType::Tap, "second");
    });
    o->onTap("second", [&](Event&) { log.push_back("second"); });
    Event e{EventType::Tap};
    o->dispatchOwn(e);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    o->dispatchOwn(e);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

// The same waiting rule holds across objects. The button's handler adds a listener to the parent
// before the tap has bubbled there, so the parent's listeners must be settled before the button's
// handlers run. The first tap leaves the count at 0, the second brings it to 1.
TEST(SceneListeners, AncestorListenerAddedWhileTapBubblesWaitsForTheNextTap)
{
    auto stage = std::make_shared<Stage>(480, 800);
    auto parent = container("parent");
    auto btn = button("btn", {0, 0, 50, 50});
    parent->addChild(btn);
    stage->addChild(parent);
    int parentCalls = 0;
    btn->onTap("k", [&](Event&) { parent->onTap("k", [&](Event&) { ++parentCalls; }); });
    stage->tap({10, 10});
    EXPECT_EQ(parentCalls, 0);
    stage->tap({10, 10});
    EXPECT_EQ(parentCalls, 1);
}

// A handler that removes itself must still be able to use what it captured.
TEST(SceneListeners, HandlerThatRemovesItselfKeepsItsCaptures)
{
    auto o = container("o");
    std::string seen;
    std::string label(64, 'x'); // long enough to live on the heap
    DisplayObject* self = o.get();
    o->onTap("once", [self, label, &seen](Event&) {
        // The removal comes before the capture is read on purpose. If it destroyed the running
        // closure, label would be gone by the next statement; the dispatch has to keep the handler
        // alive until it returns.
        self->removeListener(EventType::Tap, "once");
        seen = label;
    });
    // This covers the bulk removal in the same way. It still runs although the handler before it
    // has just left the list, hence two labels in the result.
    o->onTap("all", [self, label, &seen](Event&) {
        self->removeTaps();
        seen += label;
    });
    Event e{EventType::Tap};
    o->dispatchOwn(e);
    EXPECT_EQ(seen, label + label);
    EXPECT_FALSE(o->hasListeners(EventType::Tap));
}
// ------------------------------------------------------------------ geometry

TEST(SceneGeometry, WidthAndHeightUseNominalBoundsAndScale)
{
    // Size is the width or height of the bounds times the absolute scale, and nominal bounds
    // replace the measured ones. Here 100 * 2 gives 200 and 50 * 0.5 gives 25 despite the negative
    // scale. Setting a size works backwards through the scale: 50 / 100 = 0.5.
    auto c = container("c");
    c->addChild(art({10, 20, 30, 40}));
    EXPECT_DOUBLE_EQ(c->width(), 30);
    EXPECT_DOUBLE_EQ(c->height(), 40);
    c->setNominalBounds(Rect{0, 0, 100, 50});
    EXPECT_DOUBLE_EQ(c->width(), 100);
    c->setScaleX(2);
    c->setScaleY(-0.5);
    EXPECT_DOUBLE_EQ(c->width(), 200);
    EXPECT_DOUBLE_EQ(c->height(), 25);
    c->setWidth(50);
    c->setHeight(150);
    EXPECT_DOUBLE_EQ(c->scaleX(), 0.5);
    EXPECT_DOUBLE_EQ(c->width(), 50);
    EXPECT_DOUBLE_EQ(c->height(), 150);

    // Without bounds the width is 0, and dividing by it would give an infinite scale. The setter
    // must leave the scale at 1.
    auto empty = container("empty");
    empty->setWidth(100); // no bounds: nothing to scale
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
    EXPECT_DOUBLE_EQ(empty->width(), 0);
}

TEST(SceneGeometry, ContainerBoundsUniteTransformedChildren)
{
    // Child a spans x -5 to 5 and y 0 to 10. Child b is doubled before it is moved, so it spans x
    // 20 to 40 and y 30 to 50. The union runs from -5 to 40 and from 0 to 50, hence 45 by 50.
    auto c = container("c");
    auto a = art({0, 0, 10, 10});
    a->setPosition(-5, 0);
    auto b = art({0, 0, 10, 10});
    b->setPosition(20, 30);
    b->setScale(2);
    c->addChild(a);
    c->addChild(b);
    Rect r = c->localBounds();
    EXPECT_DOUBLE_EQ(r.x, -5);
    EXPECT_DOUBLE_EQ(r.y, 0);
    EXPECT_DOUBLE_EQ(r.w, 45);
    EXPECT_DOUBLE_EQ(r.h, 50);
}

// Angles are folded into the range above -180 up to and including 180, so a half turn has a single
// form: -180 and 540 both read as 180. For 1e6 the remainder by 360 is 280, which folds to -80.
TEST(SceneGeometry, RotationIsKeptInHalfOpenRange)
{
    struct Case {
        double in, out;
    };
    const Case cases[] = {{0, 0},     {90, 90},     {180, 180},   {-180, 180}, {181, -179}, {-181, 179},
                          {360, 0},   {540, 180},   {-540, 180},  {725, 5},    {-725, -5},  {270, -90},
                          {-270, 90}, {179.5, 179.5}, {1e6, std::fmod(1e6, 360.0) - 360.0}};
    auto o = container("o");
    for (auto& c : cases) {
        o->setRotation(c.in);
        EXPECT_NEAR(o->rotation(), c.out, 1e-9) << c.in;
        EXPECT_GT(o->rotation(), -180.0) << c.in;
        EXPECT_LE(o->rotation(), 180.0) << c.in;
    }
}

// ------------------------------------------------------------------ clips

namespace {

// Five frames: "idle" at 1, "win" at 3 with a stop at 4. Layer "a" lives on
// frames 1-2, layer "b" on frames 3-5 and moves from x 0 (frame 3) to 100 (frame 5).
std::shared_ptr<Timeline> sampleTimeline(int* makes = nullptr)
{
    auto t = std::make_shared<Timeline>();
    t->frames = 5;
    t->labels = {{"idle", 1}, {"win", 3}};
    // The second member is the target frame of the goto kinds. A stop makes no jump: playback
    // rests on frame 4.
    t->actions[4] = {Timeline::Action::Kind::Stop, 1};
    Timeline::Layer a;
    a.first = 1;
    a.last = 2;
    // The counter tells a reused child from a rebuilt one. The lambda keeps only the pointer, so
    // the caller's int must outlive the timeline.
    a.make = [makes] {
        if (makes) ++*makes;
        return art({0, 0, 10, 10}, "a");
    };
    Timeline::Layer b;
    b.first = 3;
    b.last = 5;
    b.make = [] { return art({0, 0, 10, 10}, "b"); };
    Timeline::Key k3;
    k3.frame = 3;
    k3.x = 0.0;
    k3.alpha = 0.5;
    // This key sets x but no alpha. Each property follows its own keys, so x moves between the two
    // while alpha holds the 0.5 of frame 3.
    Timeline::Key k5;
    k5.frame = 5;
    k5.x = 100.0;
    b.keys = {k3, k5};
    t->layers = {a, b};
    return t;
}

} // namespace

// A refused goto must have no side effect at all: the frame stays, and a failed gotoAndPlay does
// not set the clip running. Valid frames are 1 to 5, so 0 and 6 test both edges.
TEST(SceneClip, MissingLabelOrFrameChangesNothing)
{
    auto clip = std::make_shared<Clip>();
    clip->setTimeline(sampleTimeline());
    ASSERT_TRUE(clip->gotoAndStop("win"));
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(clip->currentLabel(), "win");
    EXPECT_FALSE(clip->gotoAndStop("nope"));
    EXPECT_FALSE(clip->gotoAndPlay("nope"));
    EXPECT_FALSE(clip->gotoAndStop(0));
    EXPECT_FALSE(clip->gotoAndStop(6));
    EXPECT_FALSE(clip->gotoAndPlay(-1));
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());

    // A clip without a timeline behaves as a single frame with no labels.
    Clip bare; // no timeline at all
    EXPECT_FALSE(bare.gotoAndStop("idle"));
    EXPECT_TRUE(bare.gotoAndStop(1));
    EXPECT_FALSE(bare.gotoAndStop(2));
}

// A goto swaps the layer children before it returns, so callers may look them up at once. Leaving
// a layer's frames drops its child and coming back makes a new one, so a pointer kept from the
// earlier visit does not name the new child.
TEST(SceneClip, LayerChildrenExistRightAfterTheGoTo)
{
    int makes = 0;
    auto clip = std::make_shared<Clip>();
    clip->setTimeline(sampleTimeline(&makes));
    EXPECT_NE(clip->findChild("a"), nullptr); // frame 1 is built by setTimeline
    EXPECT_EQ(clip->findChild("b"), nullptr);
    clip->gotoAndStop(2);
    EXPECT_EQ(makes, 1); // same layer child across frames 1-2
    clip->gotoAndStop("win");
    EXPECT_EQ(clip->findChild("a"), nullptr);
    ASSERT_NE(clip->findChild("b"), nullptr);
    EXPECT_EQ(clip->numChildren(), 1u);
    clip->gotoAndStop("idle");
    EXPECT_NE(clip->findChild("a"), nullptr);
    EXPECT_EQ(makes, 2);
}

TEST(SceneClip, KeysInterpolateBetweenFrames)
{
    auto clip = std::make_shared<Clip>();
    clip->setTimeline(sampleTimeline());
    struct Case {
        int frame;
        double x;
    };
    // Frame 4 lies halfway between the keys: 0 + 100 * (4 - 3) / (5 - 3) = 50. The jump back to
    // frame 3 shows that the value is worked out from the frame and not accumulated.
    for (Case c : {Case{3, 0}, Case{4, 50}, Case{5, 100}, Case{3, 0}}) {
        clip->gotoAndStop(c.frame);
        auto* b = clip->findChild("b");
        ASSERT_NE(b, nullptr);
        EXPECT_DOUBLE_EQ(b->x(), c.x) << c.frame;
        EXPECT_DOUBLE_EQ(b->alpha(), 0.5) << c.frame; // one key: held
    }
}

TEST(SceneClip, StopActionStopsPlayback)
{
    auto clip = std::make_shared<Clip>();
    clip->setTimeline(sampleTimeline());
    ASSERT_TRUE(clip->gotoAndPlay(1));
    std::vector<int> frames;
    for (int i = 0; i < 6; ++i) {
        clip->advanceFrame();
        frames.push_back(clip->currentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 4, 4, 4}));
    EXPECT_FALSE(clip->isPlaying());
    // Resuming on a stop frame must move on. If the stop of frame 4 were applied again before the
    // step, play() could never get past it.
    clip->play();
    clip->advanceFrame();
    EXPECT_EQ(clip->currentFrame(), 5);
}

TEST(SceneClip, LoopsOrStopsAtTheEnd)
{
    for (bool loop : {true, false}) {
        // The clip starts on frame 1, so the first advance already reports 2. Past frame 3 it
        // wraps to 1 or stays on 3 and stops playing.
        auto t = std::make_shared<Timeline>();
        t->frames = 3;
        t->loop = loop;
        t->autoplay = true;
        auto clip = std::make_shared<Clip>();
        clip->setTimeline(t);
        EXPECT_TRUE(clip->isPlaying());
        std::vector<int> frames;
        for (int i = 0; i < 5; ++i) {
            clip->advanceFrame();
            frames.push_back(clip->currentFrame());
        }
        if (loop) {
            EXPECT_EQ(frames, (std::vector<int>{2, 3, 1, 2, 3}));
            EXPECT_TRUE(clip->isPlaying());
        } else {
            EXPECT_EQ(frames, (std::vector<int>{2, 3, 3, 3, 3}));
            EXPECT_FALSE(clip->isPlaying());
        }
    }
}

TEST(SceneClip, GotoActionsJump)
{
    auto t = std::make_shared<Timeline>();
    t->frames = 6;
    // The jump happens within the advance that reaches its frame. Callers see 2 and then 1, never
    // 3; likewise one advance from 4 reaches 5 and ends on 2, stopped.
    t->actions[3] = {Timeline::Action::Kind::GotoAndPlay, 1};
    t->actions[5] = {Timeline::Action::Kind::GotoAndStop, 2};
    auto clip = std::make_shared<Clip>();
    clip->setTimeline(t);
    clip->gotoAndPlay(1);
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        clip->advanceFrame();
        frames.push_back(clip->currentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 1, 2, 1}));
    clip->gotoAndPlay(4);
    clip->advanceFrame();
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_FALSE(clip->isPlaying());
}

// ------------------------------------------------------------------ reel window

TEST(SceneReelWindow, DrawOffsetsCoverTheWindow)
{
    // The window spans y 100 to 350 and the strip repeats every 300. At y 0 it takes copies at 0
    // and 300; at y 100 a single copy reaches 400 and is enough. The positions include whole
    // multiples of 300, their neighbours and far values, where rounding could drop a copy or add
    // one too many.
    const double wrap = 300;
    const Rect rect{0, 100, 120, 250};
    const double ys[] = {-1000, -900, -600, -301, -300, -299.5, -1, -0.0, 0, 0.25, 1, 100, 299, 300,
                         350,   400,  600,  601,  900,  3000,   1e6,  100 + 3 * wrap, 100 - 7 * wrap};
    for (double windowH : {rect.h, 700.0}) { // a window taller than the strip needs several copies
        Rect r = rect;
        r.h = windowH;
        for (double y : ys) {
            auto strip = container("strip");
            strip->addChild(art({0, 0, 120, wrap}));
            strip->setY(y);
            ReelWindow window(strip, r, wrap);
            auto offs = window.drawOffsets();
            ASSERT_FALSE(offs.empty()) << y;
            // The sweep goes down from the window's top edge, so the offsets must come in rising
            // order. A copy that starts below what is covered so far leaves a gap.
            double covered = r.y; // everything above this is covered
            for (double o : offs) {
                double k = (o - y) / wrap;
                EXPECT_NEAR(k, std::round(k), 1e-9) << "offset " << o << " is not the strip moved by whole lengths, y " << y;
                EXPECT_LT(o, r.y + r.h) << "copy below the window, y " << y;
                EXPECT_GT(o + wrap, r.y) << "copy above the window, y " << y;
                EXPECT_LE(o, covered + 1e-9) << "gap above " << o << ", y " << y;
                covered = std::max(covered, o + wrap);
            }
            EXPECT_GE(covered, r.y + r.h) << "bottom not covered, y " << y << " h " << windowH;
        }
    }
}

// While a window exists it draws the strip itself, and the flag keeps the normal pass from drawing
// it too. The inner scope ends the window's life before the last check, because its destructor
// must clear the flag.
TEST(SceneReelWindow, StripGoesBackToNormalDrawingWhenTheWindowGoes)
{
    auto strip = container("strip");
    {
        ReelWindow w(strip, {0, 0, 10, 10}, 100);
        EXPECT_TRUE(strip->drawnElsewhere());
        EXPECT_FALSE(w.takesTaps());
    }
    EXPECT_FALSE(strip->drawnElsewhere());
}
