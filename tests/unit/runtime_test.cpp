/*
 * Checks the per-frame runtime, its event queue and the random sources by stepping them by hand,
 * with no real time passing. Most runtime cases register callbacks that append a word to a list,
 * post input, step, and compare the list with the expected order. One step is one sixtieth of a
 * second, and posted input has no effect until a step drains it. The runtime is built on silent
 * services owned by the fixture, so it has to be destroyed before them. The queue and random cases
 * at the end need no runtime and build their own objects.
 */
#include "platform/runtime.hpp"

#include "platform/audio.hpp"
#include "platform/clock.hpp"
#include "platform/event_queue.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Stand-ins for the backend services; none of them is exercised here.
class SilentAudio final : public Audio {
public:
    std::shared_ptr<SoundChannel> play(const std::string&) override { return nullptr; }
    bool hasSound(const std::string&) const override { return false; }
    double duration(const std::string&) const override { return 0; }
    void setGlobalVolume(double v) override { volume_ = v; }
    double globalVolume() const override { return volume_; }
    void poll(double, EventQueue&) override {}

private:
    // Kept so that a volume set through the interface reads back; it starts at full.
    double volume_ = 1;
};

class StillDevice final : public Device {
public:
    std::string processorArchitecture() const override { return "ARM"; }
    void keepAwake() override {}
    void exitApp() override { exit_ = true; }
    bool exitRequested() const override { return exit_; }

private:
    // An exit request is just remembered here, so a test process would carry on after exitApp.
    bool exit_ = false;
};

class SilentDialog final : public NativeDialog {
public:
    void showYesNo(const std::string&, const std::string&, const std::string&, const std::string&,
                   std::function<void(bool)>) override
    {
    }
};

class NoNotifications final : public LocalNotifications {
public:
    bool supported() const override { return false; }
    void registerForNotifications() override {}
    void schedule(const LocalNotification&) override {}
    void cancel(int) override {}
    void onReceived(std::function<void(const LocalNotification&)>) override {}
    std::vector<LocalNotification> scheduled() const override { return {}; }
};

class NoSocial final : public SocialService {
public:
    bool supported() const override { return false; }
    void create() override {}
    bool supportsFacebook() const override { return false; }
    void initFacebook(const std::string&, const std::string&) override {}
};

class NoUrls final : public UrlOpener {
public:
    void openUrl(const std::string&, const std::string&) override {}
};

// Gives a shape a fixed rectangle as its area, which is what lets taps hit or miss it without any
// image being loaded.
class BoxArt final : public ArtSource {
public:
    explicit BoxArt(Rect r) : r_(r) {}
    Rect bounds() const override { return r_; }

private:
    Rect r_;
};

// Owns the services by value and builds a fresh runtime over them for each test. Callbacks in the
// tests capture locals of the test body by reference, so once the body has returned no further
// frame may run; TearDown just destroys the runtime.
class RuntimeTest : public ::testing::Test {
protected:
    SilentAudio audio;
    StillDevice device;
    SilentDialog dialog;
    NoNotifications notifications;
    NoSocial social;
    NoUrls urls;
    Log log;
    ScriptedRandom random{7};
    // The calendar reads the runtime's clock on demand, so both share one source of time. It is
    // constructed before the runtime exists, hence the null check, which gives an offset of 0
    // until then.
    VirtualCalendar calendar{DateTime{1'600'000'000'000}, [this] { return rt ? rt->nowMs() : 0.0; }};
    // Declared last, so that it is also destroyed first should it still exist; it holds plain
    // pointers to the services above.
    std::unique_ptr<Runtime> rt;

    void SetUp() override
    {
        log.setEcho(false);
        Services s;
        s.audio = &audio;
        s.calendar = &calendar;
        s.random = &random;
        s.device = &device;
        s.dialog = &dialog;
        s.notifications = &notifications;
        s.social = &social;
        s.urls = &urls;
        s.log = &log;
        rt = std::make_unique<Runtime>(s);
    }
    // The runtime goes first because it points at the services. A test may already have reset it,
    // and a second reset does nothing.
    void TearDown() override { rt.reset(); }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) rt->step();
    }

    // Builds a named container with one unnamed shape as its hit area. The container is not moved,
    // so on the stage the rectangle is also in stage coordinates.
    static std::shared_ptr<Container> button(const std::string& name, Rect r)
    {
        auto c = std::make_shared<Container>();
        c->setName(name);
        c->addChild(std::make_shared<Shape>(std::make_shared<BoxArt>(r)));
        return c;
    }
};

} // namespace

// Compares addresses, not values: the runtime must hand out the very objects it was given, or a
// test that changes a service would not affect the runtime.
TEST_F(RuntimeTest, ServicesAreTheOnesGiven)
{
    EXPECT_EQ(&rt->audio(), &audio);
    EXPECT_EQ(&rt->calendar(), &calendar);
    EXPECT_EQ(&rt->random(), &random);
    EXPECT_EQ(&rt->device(), &device);
    EXPECT_EQ(&rt->log(), &log);
    EXPECT_EQ(rt->stage().designWidth(), Runtime::kDesignWidth);
    EXPECT_EQ(rt->stage().designHeight(), Runtime::kDesignHeight);
}

TEST_F(RuntimeTest, FrameClockAndVirtualCalendarMoveTogether)
{
    EXPECT_EQ(rt->nowMs(), 0);
    frames(60);
    EXPECT_EQ(rt->frameCount(), 60);
    EXPECT_DOUBLE_EQ(rt->nowMs(), 1000);
    EXPECT_EQ(calendar.now().epochMs, 1'600'000'001'000);
    // The 61st frame brings the clock to 1016.67 ms; the calendar counts whole milliseconds and
    // drops the fraction, giving 1016.
    frames(1);
    EXPECT_EQ(calendar.now().epochMs, 1'600'000'001'016);
    // Moving the start keeps the elapsed time, so the calendar now reads 0 + 1016.
    calendar.setStart(DateTime{0});
    EXPECT_EQ(calendar.now().epochMs, 1016);
}

// Fixes the order of the phases within a frame. Each phase has one callback that logs its name,
// and all of them are due in the first step.
TEST_F(RuntimeTest, FrameRunsInputTimersTweensListenersThenTimelines)
{
    std::vector<std::string> order;
    rt->addPoller([&] { order.push_back("poll"); });

    auto btn = button("btn", {0, 0, 50, 50});
    btn->onTap("log", [&](Event&) { order.push_back("tap"); });
    rt->stage().addChild(btn);
    rt->addKeyListener(btn, "log", [&](KeyEvent&) { order.push_back("key"); });

    // One tick after 1 ms, well inside the first frame of 16.67 ms, so it fires in that step and
    // not again.
    auto timer = rt->createTimer(1, 1);
    timer->onTick("log", [&](Timer&) { order.push_back("timer"); });
    timer->start();

    // A tween of zero length completes in the first step that reaches it.
    rt->tweens().to(btn, 0, TweenProps{}.setAlpha(0.5)).onComplete([&] { order.push_back("tween"); });
    rt->addEnterFrame(btn, "log", [&] { order.push_back("enterFrame"); });

    // A clip whose every frame builds a new child, so each timeline step shows in the log.
    auto tl = std::make_shared<Timeline>();
    tl->frames = 2;
    tl->autoplay = true;
    for (int f = 1; f <= 2; ++f) {
        Timeline::Layer layer;
        // Each layer spans a single frame, so moving the playhead drops one child and has the next
        // one built.
        layer.first = layer.last = f;
        layer.make = [&order] {
            order.push_back("timeline");
            return std::make_shared<Container>();
        };
        tl->layers.push_back(layer);
    }
    auto clip = std::make_shared<Clip>();
    clip->setTimeline(tl);
    // Without this the clip would spend the first step showing its start frame, and "timeline"
    // would be missing from that step's log.
    clip->takeStartHold(); // as if it had started playing a frame earlier
    // Setting the clip up may already have built its first child, so the log is emptied before
    // anything is measured.
    order.clear();
    rt->stage().addChild(clip);

    rt->postTap({10, 10});
    rt->postKey({Key::Back, 4});
    EXPECT_TRUE(order.empty()); // posted input waits for the frame
    rt->step();
    EXPECT_EQ(order, (std::vector<std::string>{"poll", "tap", "key", "timer", "tween", "enterFrame", "timeline"}));
    order.clear();
    rt->step();
    // Tap, key, timer and tween were used up in the first step. The poller, the enter-frame
    // listener and the looping two-frame clip go on.
    EXPECT_EQ(order, (std::vector<std::string>{"poll", "enterFrame", "timeline"}));
}

// The drain handles what was waiting when it began. The tap handler posts a key during the drain,
// so that key lands in the second frame; otherwise handlers that post to each other could keep one
// frame from ending.
TEST_F(RuntimeTest, WorkPostedWhileDrainingWaitsForTheNextFrame)
{
    std::vector<std::string> order;
    auto btn = button("btn", {0, 0, 50, 50});
    rt->stage().addChild(btn);
    btn->onTap("k", [&](Event&) {
        order.push_back("tap");
        rt->postKey({});
    });
    rt->addKeyListener(btn, "k", [&](KeyEvent&) { order.push_back("key"); });
    // Pollers run before the drain, so what they post is handled in the same frame.
    bool once = true;
    rt->addPoller([&] {
        // Posts a single tap; one in each frame would log a second "tap" and leave another key
        // waiting in the queue at the end.
        if (once) rt->postTap({1, 1});
        once = false;
    });
    rt->step();
    EXPECT_EQ(order, (std::vector<std::string>{"tap"}));
    rt->step();
    EXPECT_EQ(order, (std::vector<std::string>{"tap", "key"}));
    EXPECT_TRUE(rt->queue().empty());
}

TEST_F(RuntimeTest, TimersRunOnTheFrameClock)
{
    // A repeat count of 0 means no limit. 42 frames are 700 ms, and 700 / 7 gives 100 ticks, so a
    // frame has to deliver two or three ticks when the delay is shorter than the frame.
    auto t = rt->createTimer(7, 0);
    int ticks = 0;
    t->onTick("k", [&](Timer&) { ++ticks; });
    t->start();
    frames(42);
    EXPECT_DOUBLE_EQ(rt->nowMs(), 700);
    EXPECT_EQ(ticks, 100);
}

// An enter-frame registration owns its object: it survives the inner scope with no other owner and
// dies when the registration is removed.
TEST_F(RuntimeTest, EnterFrameKeepsItsObjectAliveOffStage)
{
    std::weak_ptr<DisplayObject> weak;
    int calls = 0;
    {
        auto o = std::make_shared<Container>();
        weak = o;
        rt->addEnterFrame(o, "k", [&] { ++calls; });
        rt->addEnterFrame(o, "k", [&] { calls += 100; }); // same object and key: one registration
        EXPECT_TRUE(rt->hasEnterFrame(o.get(), "k"));
    }
    frames(3);
    // The first callback stays and the duplicate is dropped; had the second replaced it, this
    // would be 300.
    EXPECT_EQ(calls, 3);
    ASSERT_FALSE(weak.expired());
    // The temporary from lock() keeps the object alive until the end of this statement, so removal
    // works on a live object and the weak pointer expires right after.
    rt->removeEnterFrame(weak.lock().get(), "k");
    EXPECT_TRUE(weak.expired());
    frames(1);
    EXPECT_EQ(calls, 3);
}

// Removal takes effect at once, so b is skipped although its turn was still to come, while an
// addition waits for the next frame.
TEST_F(RuntimeTest, EnterFrameChangesDuringTheFrame)
{
    auto a = std::make_shared<Container>(), b = std::make_shared<Container>();
    std::vector<std::string> order;
    rt->addEnterFrame(a, "k", [&] {
        order.push_back("a");
        rt->removeEnterFrame(b.get(), "k");
        rt->addEnterFrame(a, "late", [&] { order.push_back("late"); });
    });
    rt->addEnterFrame(b, "k", [&] { order.push_back("b"); });
    rt->step();
    EXPECT_EQ(order, (std::vector<std::string>{"a"}));
    rt->step();
    // In the second step a registers "late" again, but that object and key are already taken, so
    // "late" runs just once.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a", "late"}));
}

// A per-frame listener that removes itself must still be able to use its captures.
TEST_F(RuntimeTest, EnterFrameThatRemovesItselfKeepsItsCaptures)
{
    auto o = std::make_shared<Container>();
    std::string label(64, 'e');
    std::string seen;
    Runtime* r = rt.get();
    DisplayObject* self = o.get();
    // The label is copied into the callback and read after the removal. If removal destroyed the
    // running callback, that read would touch freed memory.
    rt->addEnterFrame(o, "once", [r, self, label, &seen] {
        r->removeEnterFrame(self, "once");
        seen = label;
    });
    // Leaves the runtime as the sole owner, so the removal inside the callback also drops the last
    // registration holding the object.
    o.reset();
    rt->step();
    EXPECT_EQ(seen, label);
}

// Unlike enter-frame listeners, key listeners do not extend their owner's life. The owner can be
// any shared object, here a plain int, and is identified by its address and a key.
TEST_F(RuntimeTest, KeyListenersHoldOwnersWeakly)
{
    std::vector<std::string> got;
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    rt->addKeyListener(a, "k", [&](KeyEvent& e) {
        got.push_back("a");
        e.preventDefault();
    });
    rt->addKeyListener(a, "k", [&](KeyEvent&) { got.push_back("a again"); }); // one registration
    rt->addKeyListener(b, "k", [&](KeyEvent& e) { got.push_back(e.defaultPrevented ? "b saw prevented" : "b"); });
    EXPECT_EQ(rt->keyListenerCount(), 2u);
    rt->postKey({Key::Back, 4});
    rt->step();
    // Preventing the default does not stop delivery: later listeners still get the same event and
    // can see the flag.
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b saw prevented"}));

    got.clear();
    std::weak_ptr<int> weakA = a;
    a.reset(); // the runtime does not keep it
    EXPECT_TRUE(weakA.expired());
    // A listener whose owner has died no longer counts, even before another key is delivered.
    EXPECT_EQ(rt->keyListenerCount(), 1u);
    rt->postKey({});
    rt->step();
    EXPECT_EQ(got, (std::vector<std::string>{"b"}));

    got.clear();
    rt->removeKeyListener(b.get(), "k");
    rt->postKey({});
    rt->step();
    EXPECT_TRUE(got.empty());
}

// A key listener that removes itself must still be able to use its captures.
TEST_F(RuntimeTest, KeyListenerThatRemovesItselfKeepsItsCaptures)
{
    auto owner = std::make_shared<int>(0);
    std::string label(64, 'k');
    std::string seen;
    Runtime* r = rt.get();
    const void* id = owner.get();
    rt->addKeyListener(owner, "once", [r, id, label, &seen](KeyEvent&) {
        r->removeKeyListener(id, "once");
        seen = label;
    });
    rt->postKey({});
    rt->step();
    EXPECT_EQ(seen, label);
    EXPECT_EQ(rt->keyListenerCount(), 0u);
}

// The same rule as for enter-frame listeners: the key being delivered goes to those registered
// when it began. On the second key "late" runs once, since adding it again under the same owner
// and key changes nothing.
TEST_F(RuntimeTest, KeyListenerAddedDuringAKeyWaitsForTheNextKey)
{
    auto owner = std::make_shared<int>(0);
    std::vector<std::string> got;
    rt->addKeyListener(owner, "first", [&](KeyEvent&) {
        got.push_back("first");
        rt->addKeyListener(owner, "late", [&](KeyEvent&) { got.push_back("late"); });
    });
    rt->postKey({});
    rt->step();
    EXPECT_EQ(got, (std::vector<std::string>{"first"}));
    rt->postKey({});
    rt->step();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "first", "late"}));
}

TEST_F(RuntimeTest, ActivationListenersFollowTheSameRules)
{
    std::vector<std::string> got;
    auto owner = std::make_shared<int>(0);
    auto gone = std::make_shared<int>(0);
    rt->addActivateListener(owner, "k", [&] { got.push_back("on"); });
    rt->addDeactivateListener(owner, "k", [&] { got.push_back("off"); });
    rt->addDeactivateListener(gone, "k", [&] { got.push_back("gone"); });
    gone.reset();
    rt->postActivation(false);
    rt->postActivation(true);
    rt->step();
    // The changes arrive in the order they were posted, and the listener whose owner is gone is
    // skipped.
    EXPECT_EQ(got, (std::vector<std::string>{"off", "on"}));
    rt->removeActivateListener(owner.get(), "k");
    rt->postActivation(true);
    rt->step();
    EXPECT_EQ(got.size(), 2u);
}

// Three clips share one timeline but have their own playheads. Being on the stage is what counts,
// at any depth: the nested clip advances inside a plain container, whereas a registration alone
// does not move the third clip.
TEST_F(RuntimeTest, TimelinesAdvanceOnlyOnStage)
{
    auto tl = std::make_shared<Timeline>();
    tl->frames = 10;
    tl->autoplay = true;
    auto onStage = std::make_shared<Clip>();
    onStage->setTimeline(tl);
    auto nested = std::make_shared<Clip>();
    nested->setTimeline(tl);
    auto holder = std::make_shared<Container>();
    holder->addChild(nested);
    rt->stage().addChild(onStage);
    rt->stage().addChild(holder);
    auto offStage = std::make_shared<Clip>();
    offStage->setTimeline(tl);
    rt->addEnterFrame(offStage, "k", [] {}); // alive, but not on stage
    frames(3);
    // The first frame is shown once before the timeline moves on.
    EXPECT_EQ(onStage->currentFrame(), 3);
    EXPECT_EQ(nested->currentFrame(), 3);
    EXPECT_EQ(offStage->currentFrame(), 1);
}

// The queue is drained before timelines advance. Without a hold on the start frame, a jump to 5
// made in the drain would move to 6 in the same step and frame 5 would not be shown.
TEST_F(RuntimeTest, AClipStartedInAFrameShowsItsStartFrameInThatFrame)
{
    auto tl = std::make_shared<Timeline>();
    tl->frames = 10;
    auto clip = std::make_shared<Clip>();
    clip->setTimeline(tl);
    rt->stage().addChild(clip);
    rt->queue().post([&] { clip->gotoAndPlay(5); });
    rt->step();
    EXPECT_EQ(clip->currentFrame(), 5); // rendered after this step
    rt->step();
    EXPECT_EQ(clip->currentFrame(), 6);
    // Playing on from a stop also shows the frame it stopped on once more.
    clip->stop();
    clip->play();
    rt->step();
    EXPECT_EQ(clip->currentFrame(), 6);
    rt->step();
    EXPECT_EQ(clip->currentFrame(), 7);
}

TEST_F(RuntimeTest, TapReachesTheTargetThroughTheQueue)
{
    auto btn = button("btn", {100, 100, 50, 50});
    std::vector<std::string> got;
    // The hit lands on the unnamed shape inside, yet the event names the button that carries the
    // listener.
    btn->onTap("k", [&](Event& e) { got.push_back(e.target->name()); });
    rt->stage().addChild(btn);
    rt->postTap({120, 120});
    rt->postTap({10, 10}); // misses
    rt->step();
    EXPECT_EQ(got, (std::vector<std::string>{"btn"}));
}

// An object that holds its own running timer, as screens do, outliving the runtime.
TEST_F(RuntimeTest, RunningTimerLetsGoOfItsOwnerWhenTheRuntimeGoes)
{
    // Forms an ownership cycle on purpose: the screen holds the timer, and the running timer holds
    // the screen through the owner passed to onTick.
    struct Screen {
        std::shared_ptr<Timer> timer;
    };
    auto screen = std::make_shared<Screen>();
    screen->timer = rt->createTimer(10, 0);
    screen->timer->onTick("k", [](Timer&) {}, screen);
    screen->timer->start();
    rt->step();
    std::weak_ptr<Screen> weak = screen;
    // Destroying the runtime has to stop the timer and release the owner it holds, which breaks
    // the cycle; otherwise the screen would stay alive after its last outside reference is
    // dropped.
    rt.reset();
    EXPECT_FALSE(screen->timer->running());
    screen->timer->stop(); // harmless now
    screen.reset();
    EXPECT_TRUE(weak.expired());
}

// ------------------------------------------------------------------ event queue

TEST(EventQueue, DrainsInArrivalOrderAndDefersWhatIsPostedMeanwhile)
{
    EventQueue q;
    std::vector<int> order;
    q.post([&] {
        order.push_back(1);
        q.post([&] { order.push_back(3); });
    });
    q.post([&] { order.push_back(2); });
    EXPECT_FALSE(q.empty());
    q.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(q.empty());
    q.drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(q.empty());
}

// ------------------------------------------------------------------ random

TEST(Random, SeededDrawsAreRepeatableAndInRange)
{
    SeededRandom a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        double x = a.next();
        EXPECT_EQ(x, b.next());
        differs = differs || x != c.next();
        EXPECT_GE(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, ScriptedDrawsComeFirstThenTheSeededOnes)
{
    ScriptedRandom r(5);
    SeededRandom reference(5);
    r.push(0.25);
    r.push(0.999);
    EXPECT_EQ(r.pending(), 2u);
    EXPECT_EQ(r.next(), 0.25);
    EXPECT_EQ(r.next(), 0.999);
    // Scripted draws do not use up the seeded sequence: the third draw equals the first one of a
    // fresh source with the same seed. The draw count covers both kinds.
    EXPECT_EQ(r.next(), reference.next());
    EXPECT_EQ(r.drawCount(), 3u);
    EXPECT_EQ(r.pending(), 0u);
}

// A consumer takes the draws kept for it, then the shared ones, then the
// seeded ones; a seeded source gives the same sequence whoever draws.
TEST(Random, AimedDrawsGoToTheirConsumerFirst)
{
    ScriptedRandom r(5);
    SeededRandom reference(5);
    r.push(0.5);
    r.push(0.1, "machine");
    r.push(0.2, "machine");
    r.push(0.3, "lobby");
    EXPECT_EQ(r.pending(), 4u);
    EXPECT_EQ(r.pending("machine"), 2u);
    // An empty name counts just the shared draws; calling with no name counts them all, 1 + 2 + 1
    // = 4.
    EXPECT_EQ(r.pending(""), 1u);
    EXPECT_EQ(r.next("lobby"), 0.3);
    // The lobby's own draw is spent, so it takes the shared 0.5.
    EXPECT_EQ(r.next("lobby"), 0.5);
    // The two draws still kept for the machine are not given to others, so this one falls through
    // to the first seeded value.
    EXPECT_EQ(r.next("tournament"), reference.next());
    EXPECT_EQ(r.next(), reference.next());
    EXPECT_EQ(r.next("machine"), 0.1);
    EXPECT_EQ(r.next("machine"), 0.2);
    // The third value of the seeded sequence: its position is shared by all consumers, and two
    // values went to the draws above.
    EXPECT_EQ(r.next("machine"), reference.next());
    EXPECT_EQ(r.pending(), 0u);
    EXPECT_EQ(r.drawCount(), 7u);

    SeededRandom a(9), b(9);
    for (const char* who : {"machine", "lobby", "", "tournament"}) EXPECT_EQ(a.next(who), b.next());
}
