/*
 * Checks the easing curves as plain functions of time, then the tween engine one frame at a time.
 * The engine tests share a pattern: a tween is started with a target, a duration and end values,
 * its callbacks write into local variables, and a counted number of steps is run before the target
 * and those variables are compared. Timing is therefore stated in frames of 1/60 s, and many tests
 * stop one frame short of the end to pin down the exact frame of completion. Callbacks capture
 * locals by reference, so those locals must outlive the steps that can fire them.
 */
#include "platform/easing.hpp"
#include "platform/scene.hpp"
#include "platform/tween.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

// ------------------------------------------------------------------ easing

TEST(Easing, CurvesAtKeyPoints)
{
    struct Case {
        Ease ease;
        double t, expected;
    };
    // In units of b1 the first bounce segment is a plain square: half of b1 gives 0.5 * 0.5 = 0.25
    // and b1 itself gives 1. The later segments dip to 0.75, 0.9375 and 0.984375 at 1.5, 2.25 and
    // 2.625 units, and the curve touches 1 again at 2 and 2.5.
    const double b1 = 1 / 2.75; // bounce segment boundaries
    // Expected values come from the closed formulas. Back-in at 0.5 is 0.25 * (2.70158 * 0.5 -
    // 1.70158) = -0.0876975. Back-in-out uses the larger constant 1.70158 * 1.525 = 2.5949095 on
    // the doubled time, so t = 0.25 is worked out with 0.5. The exponential curve at 0.25 is half
    // of 2 to the power -5, which is 0.015625.
    const Case cases[] = {
        {Ease::Linear, 0.5, 0.5},
        {Ease::Linear, 0.25, 0.25},
        {Ease::BackIn, 0.5, -0.0876975},
        {Ease::BackOut, 0.5, 1.0876975},
        {Ease::BackInOut, 0.5, 0.5},
        {Ease::BackInOut, 0.25, 0.5 * 0.25 * (3.5949095 * 0.5 - 2.5949095)},
        {Ease::StrongOut, 0.5, 0.96875},
        {Ease::StrongOut, 0.25, 1 - std::pow(0.75, 5)},
        {Ease::ExpoInOut, 0.5, 0.5},
        {Ease::ExpoInOut, 0.25, 0.015625},
        {Ease::ExpoInOut, 0.75, 0.984375},
        {Ease::BounceOut, 0.5, 0.765625},
        {Ease::BounceOut, 0.5 * b1, 0.25},
        {Ease::BounceOut, 1.0 * b1, 1.0},
        {Ease::BounceOut, 1.5 * b1, 0.75},
        {Ease::BounceOut, 2.0 * b1, 1.0},
        {Ease::BounceOut, 2.25 * b1, 0.9375},
        {Ease::BounceOut, 2.5 * b1, 1.0},
        {Ease::BounceOut, 2.625 * b1, 0.984375},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ease(c.ease, c.t), c.expected, 1e-6) << "ease " << int(c.ease) << " t " << c.t;
    }
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside)
{
    for (Ease e : {Ease::Linear, Ease::BackIn, Ease::BackOut, Ease::BackInOut, Ease::BounceOut, Ease::StrongOut,
                   Ease::ExpoInOut}) {
        // The ends are compared exactly, not within a tolerance. The bare exponential formula
        // gives half of 2 to the power -10, about 0.00049, at t = 0, so evaluating it there is not
        // enough to reach 0.
        EXPECT_EQ(ease(e, 0.0), 0.0) << int(e);
        EXPECT_EQ(ease(e, 1.0), 1.0) << int(e);
        EXPECT_EQ(ease(e, -0.5), 0.0) << int(e);
        EXPECT_EQ(ease(e, 1.5), 1.0) << int(e);
        // Close to the ends the curves are close to the ends too (no jumps).
        EXPECT_NEAR(ease(e, 1e-7), 0.0, 1e-3) << int(e);
        // The tolerance of 1e-3 leaves room for the exponential curve, which is still about
        // 0.00049 away from its end value here; a tighter bound would reject it.
        EXPECT_NEAR(ease(e, 1 - 1e-7), 1.0, 1e-3) << int(e);
    }
}

TEST(Easing, BackOvershootsByAboutTenPercent)
{
    // The extreme of the back-in curve lies at t = 2s / (3(s + 1)).
    const double s = 1.70158, tMin = 2 * s / (3 * (s + 1));
    // With s = 1.70158 the extreme lies at t = 0.4199, where the curve is 0.1763 * (2.70158 *
    // 0.4199 - 1.70158), about -0.1.
    EXPECT_NEAR(ease(Ease::BackIn, tMin), -0.1, 1e-3);
    // Being lower than both neighbours 0.01 away shows that this point is the minimum, which the
    // value alone would not.
    EXPECT_LT(ease(Ease::BackIn, tMin), ease(Ease::BackIn, tMin - 0.01));
    EXPECT_LT(ease(Ease::BackIn, tMin), ease(Ease::BackIn, tMin + 0.01));
    // Back-out is back-in turned about the centre, so its peak sits at 1 - tMin, about 0.58, and
    // rises as far above 1 as back-in falls below 0.
    EXPECT_NEAR(ease(Ease::BackOut, 1 - tMin), 1.1, 1e-3);
    // Back-in-out is point-symmetric about the middle.
    for (double t : {0.1, 0.2, 0.3, 0.45}) {
        EXPECT_NEAR(ease(Ease::BackInOut, t) + ease(Ease::BackInOut, 1 - t), 1.0, 1e-12) << t;
    }
}

TEST(Easing, BounceIsContinuousAcrossItsSegments)
{
    // The slope beside a boundary is at most about 5.5, so across 2e-9 the curve itself moves far
    // less than the 1e-6 allowed. A larger difference means that two segments do not meet.
    for (double b : {1 / 2.75, 2 / 2.75, 2.5 / 2.75}) {
        EXPECT_NEAR(ease(Ease::BounceOut, b - 1e-9), ease(Ease::BounceOut, b + 1e-9), 1e-6) << b;
    }
}

// ------------------------------------------------------------------ tweens

namespace {

// Each test gets its own engine, so no tween carries over from one test to the next. Time moves
// only through frames(), which makes half a second exactly 30 steps.
class Tweens : public ::testing::Test {
protected:
    TweenEngine engine{1.0 / 60.0};

    static std::shared_ptr<Container> object(const std::string& name = "o")
    {
        auto c = std::make_shared<Container>();
        c->setName(name);
        return c;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) engine.step();
    }
};

} // namespace

TEST_F(Tweens, EndValuesAreSetExactly)
{
    // One engine serves all the curves in turn; each pass must have finished its tween, because
    // the callback refers to a counter local to that pass.
    for (Ease e : {Ease::Linear, Ease::BackIn, Ease::BackOut, Ease::BackInOut, Ease::BounceOut, Ease::StrongOut,
                   Ease::ExpoInOut}) {
        auto o = object();
        o->setPosition(0.1, -3);
        const double duration = 0.7;
        TweenProps p;
        // The end values are chosen so that start + (end - start) can miss them. For y, 1.0 / 3.0
        // + 3 drops the low bits of the third, and taking the 3 away again does not bring them
        // back, so the exact comparisons below need the end value itself to be written.
        p.setX(0.3).setY(1.0 / 3.0).setScaleX(0.7).setScaleY(1.9).setRotation(33.3).setAlpha(0.1);
        int completions = 0;
        engine.to(o, duration, p, e).onComplete([&] { ++completions; });
        frames(41); // 0.683 s
        EXPECT_EQ(completions, 0) << int(e);
        // 42 frames make 0.7 s. Rounding in the summed frame times must not push the completion to
        // frame 43.
        frames(1); // 0.7 s
        EXPECT_EQ(completions, 1) << int(e);
        EXPECT_EQ(o->x(), 0.3);
        EXPECT_EQ(o->y(), 1.0 / 3.0);
        EXPECT_EQ(o->scaleX(), 0.7);
        EXPECT_EQ(o->scaleY(), 1.9);
        EXPECT_EQ(o->rotation(), 33.3);
        EXPECT_EQ(o->alpha(), 0.1);
        EXPECT_FALSE(engine.isTweening(o.get()));
    }
}

TEST_F(Tweens, MovesAlongTheCurveAndLeavesOtherPropertiesAlone)
{
    auto o = object();
    o->setY(7);
    engine.to(o, 1.0, TweenProps{}.setX(100), Ease::StrongOut);
    frames(30);
    // Strong-out is already at 0.96875 half way, so x is 96.875 here, well away from the 50 of a
    // linear tween.
    EXPECT_NEAR(o->x(), 100 * ease(Ease::StrongOut, 0.5), 1e-9);
    EXPECT_EQ(o->y(), 7);
    EXPECT_EQ(o->alpha(), 1);
}

TEST_F(Tweens, DelayHoldsTheStartAndStartValuesAreReadAfterIt)
{
    auto o = object();
    int completions = 0;
    engine.to(o, 1.0, TweenProps{}.setX(100)).delay(0.5).onComplete([&] { ++completions; });
    frames(15);
    EXPECT_EQ(o->x(), 0);
    // Had the start been read when the tween was created, x would go from 0 to 100 and stand at 50
    // half way; read after the delay it goes from 50 to 100 and stands at 75.
    o->setX(50); // moved during the delay: the tween starts from here
    frames(15);  // 0.5 s
    EXPECT_NEAR(o->x(), 50, 1e-9);
    frames(30); // half way
    EXPECT_NEAR(o->x(), 75, 1e-9);
    // The delay adds to the duration: 30 + 60 frames, so frame 89 is still running and frame 90
    // completes.
    frames(29);
    EXPECT_EQ(completions, 0);
    frames(1); // 1.5 s
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(o->x(), 100);
}

TEST_F(Tweens, RepeatAndYoyoEndValues)
{
    struct Case {
        int repeat;
        bool yoyo;
        double at1_25s; // x a quarter into the second pass
        double end;
    };
    // A yoyo runs its odd repeats backwards, so a quarter into the second pass x is 75 instead of
    // 25. An even number of passes ends at the start value: repeat 1 and 3 end at 0, repeat 2
    // makes three passes and ends at 100. Without a repeat the tween has ended by then and x rests
    // at 100.
    const Case cases[] = {
        {0, false, 100, 100}, {1, false, 25, 100}, {1, true, 75, 0}, {2, true, 75, 100}, {3, true, 75, 0}, {2, false, 25, 100},
    };
    for (const auto& c : cases) {
        auto o = object();
        int completions = 0;
        engine.to(o, 1.0, TweenProps{}.setX(100)).repeat(c.repeat).yoyo(c.yoyo).onComplete([&] { ++completions; });
        frames(75);
        EXPECT_NEAR(o->x(), c.at1_25s, 1e-9) << c.repeat << c.yoyo;
        const int total = 60 * (c.repeat + 1); // one completion, after the last pass
        // Repeat 0 ends after 60 frames, before the check at frame 75, so there is nothing left to
        // step. Repeat 2 has 180 frames in total and steps 104 more, then the last one.
        if (total > 75) {
            frames(total - 75 - 1);
            EXPECT_EQ(completions, 0) << c.repeat << c.yoyo;
            frames(1);
        }
        EXPECT_EQ(completions, 1) << c.repeat << c.yoyo;
        EXPECT_EQ(o->x(), c.end) << c.repeat << c.yoyo;
    }
}

TEST_F(Tweens, EqualTweensStartedTogetherCompleteInStartOrder)
{
    std::vector<int> order;
    std::vector<std::shared_ptr<Container>> objs;
    for (int i = 0; i < 6; ++i) objs.push_back(object());
    // A longer tween started first must not change the order of the equal ones.
    engine.to(objs[5], 2.0, TweenProps{}.setX(1)).onComplete([&] { order.push_back(5); });
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value because the loop variable is gone by the time the
        // callback runs.
        engine.to(objs[i], 0.5, TweenProps{}.setAlpha(0)).onComplete([&order, i] { order.push_back(i); });
    }
    frames(29);
    EXPECT_TRUE(order.empty());
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(Tweens, KillByTargetStopsDelayedOnesTooWithoutCompletion)
{
    auto o = object();
    auto other = object();
    int completions = 0;
    engine.to(o, 0.5, TweenProps{}.setX(100)).onComplete([&] { ++completions; });
    engine.to(o, 0.5, TweenProps{}.setY(100)).delay(1.0).onComplete([&] { ++completions; });
    // Adding 100 tells the unrelated tween's completion from the two that must not happen: a
    // single leak would give 101.
    engine.to(other, 0.5, TweenProps{}.setX(100)).onComplete([&] { completions += 100; });
    frames(10);
    EXPECT_TRUE(engine.isTweening(o.get()));
    double xAtKill = o->x();
    engine.killTweensOf(o.get());
    EXPECT_FALSE(engine.isTweening(o.get()));
    // The delayed tween would have ended at 1.5 s, frame 90; stepping to frame 130 goes well past
    // that.
    frames(120);
    EXPECT_EQ(completions, 100);
    EXPECT_EQ(o->x(), xAtKill);
    EXPECT_EQ(o->y(), 0);
}

TEST_F(Tweens, KillingOneTweenFromAnotherCompletionInTheSameFrame)
{
    auto a = object(), b = object();
    int bDone = 0;
    Tween* tb = nullptr;
    engine.to(a, 0.5, TweenProps{}.setX(1)).onComplete([&] { tb->kill(); });
    // The pointer is filled in after the first callback has captured it by reference, which works
    // because no callback runs before the first step. Both tweens end in frame 30, and the first
    // one's completion kills the second before its own turn.
    tb = &engine.to(b, 0.5, TweenProps{}.setX(1)).onComplete([&] { ++bDone; });
    frames(40);
    EXPECT_EQ(bDone, 0);
}

// Tweens that ended in the same frame have all ended: an overwrite started by
// the first completion must not swallow the completion of the second.
TEST_F(Tweens, TweensThatEndTogetherAllCompleteEvenWhenOneOverwrites)
{
    auto o = object();
    std::vector<std::string> done;
    engine.to(o, 0.5, TweenProps{}.setAlpha(1)).onComplete([&] {
        done.push_back("alpha");
        // The last argument asks for overwrite, so this call kills the target's other tweens while
        // the scale tween, ended in the same frame, still has its completion to deliver.
        engine.to(o, 0.5, TweenProps{}.setX(5), Ease::Linear, true);
    });
    engine.to(o, 0.5, TweenProps{}.setScale(1)).onComplete([&] { done.push_back("scale"); });
    frames(30);
    EXPECT_EQ(done, (std::vector<std::string>{"alpha", "scale"}));
    EXPECT_TRUE(engine.isTweening(o.get()));
}

TEST_F(Tweens, OverwriteKillsEarlierTweensOfTheTarget)
{
    auto o = object();
    std::vector<std::string> done;
    engine.to(o, 1.0, TweenProps{}.setX(100)).onComplete([&] { done.push_back("x"); });
    engine.to(o, 1.0, TweenProps{}.setAlpha(0)).delay(2).onComplete([&] { done.push_back("alpha"); });
    frames(30);
    double xNow = o->x();
    engine.to(o, 0.5, TweenProps{}.setY(10), Ease::Linear, true).onComplete([&] { done.push_back("y"); });
    // Four seconds go past the end of the delayed alpha tween at 3 s, so its silence shows that
    // overwrite also kills tweens still waiting.
    frames(240);
    EXPECT_EQ(done, (std::vector<std::string>{"y"}));
    EXPECT_EQ(o->x(), xNow);
    EXPECT_EQ(o->alpha(), 1);
    EXPECT_EQ(o->y(), 10);

    // Without overwrite both run.
    done.clear();
    engine.to(o, 0.5, TweenProps{}.setX(0)).onComplete([&] { done.push_back("x"); });
    engine.to(o, 0.5, TweenProps{}.setY(0)).onComplete([&] { done.push_back("y"); });
    frames(30);
    EXPECT_EQ(done, (std::vector<std::string>{"x", "y"}));
}

TEST_F(Tweens, RunningTweenKeepsItsTargetAlive)
{
    std::weak_ptr<Container> weak;
    bool completed = false;
    {
        auto o = object();
        weak = o;
        engine.to(o, 0.5, TweenProps{}.setX(10)).onComplete([&] { completed = true; });
    }
    // The local pointer is gone, so the tween holds the only reference to the object until it
    // completes at frame 30.
    frames(10);
    EXPECT_FALSE(weak.expired());
    frames(20);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(weak.expired());

    // A killed tween lets go too.
    {
        auto o = object();
        weak = o;
        engine.to(o, 0.5, TweenProps{}.setX(10));
    }
    // The temporary from lock() lives to the end of this statement and keeps the object valid
    // during the call. The check comes after one more step, not straight after the kill.
    engine.killTweensOf(weak.lock().get());
    frames(1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(Tweens, CompletionKeepAliveIsReleased)
{
    auto keep = std::make_shared<int>(1);
    std::weak_ptr<int> weak = keep;
    bool ran = false;
    auto o = object();
    // The second argument is held along with the callback. The callback looks it up through the
    // weak pointer, so it sees whether the object is still there while it runs.
    engine.to(o, 0.25, TweenProps{}.setX(1)).onComplete([&] { ran = weak.lock() != nullptr; }, keep);
    keep.reset();
    frames(5);
    EXPECT_FALSE(weak.expired());
    frames(15);
    EXPECT_TRUE(ran); // alive while the completion runs
    EXPECT_TRUE(weak.expired());

    auto keep2 = std::make_shared<int>(2);
    std::weak_ptr<int> weak2 = keep2;
    // The second half covers the kill: the held object must be released although the callback
    // never runs.
    engine.to(o, 1, TweenProps{}.setX(2)).onComplete([] {}, keep2);
    keep2.reset();
    frames(2);
    engine.killTweensOf(o.get());
    frames(1);
    EXPECT_TRUE(weak2.expired());
}

TEST_F(Tweens, TintFromNoneToAColourAndBackToNone)
{
    auto o = object();
    ASSERT_TRUE(o->tint().none());
    engine.to(o, 1.0, TweenProps{}.setTint(0xFF0000));
    frames(30);
    EXPECT_EQ(o->tint().rgb, 0xFF0000u); // the colour is there at once, only the amount grows
    EXPECT_NEAR(o->tint().amount, 0.5, 1e-9);
    frames(30);
    EXPECT_EQ(o->tint(), (Tint{0xFF0000, 1.0}));

    engine.to(o, 1.0, TweenProps{}.setTint(0x0000FF));
    frames(15);
    // Red is 255 * 0.75 = 191.25, which is 0xBF, and blue is 255 * 0.25 = 63.75, which rounds to
    // 64 or 0x40; cutting off the fraction would give 0x3F.
    EXPECT_EQ(o->tint().rgb, 0xBF0040u); // channel by channel, a quarter of the way
    EXPECT_NEAR(o->tint().amount, 1.0, 1e-9);
    frames(45);
    EXPECT_EQ(o->tint(), (Tint{0x0000FF, 1.0}));

    engine.to(o, 1.0, TweenProps{}.removeTint());
    frames(30);
    EXPECT_EQ(o->tint().rgb, 0x0000FFu); // the colour stays while it fades
    EXPECT_NEAR(o->tint().amount, 0.5, 1e-9);
    frames(30);
    EXPECT_TRUE(o->tint().none());
    EXPECT_EQ(o->tint().amount, 0.0);
}

TEST_F(Tweens, CompletionMayChainANewTweenOfTheSameTarget)
{
    auto o = object();
    std::vector<std::string> done;
    engine.to(o, 0.5, TweenProps{}.setX(10)).onComplete([&] {
        done.push_back("first");
        engine.to(o, 0.5, TweenProps{}.setX(0), Ease::Linear, true).onComplete([&] { done.push_back("second"); });
    });
    frames(30);
    EXPECT_EQ(done, (std::vector<std::string>{"first"}));
    // The chained tween must not advance in the frame that starts it, or x would have left 10
    // already. It takes its 30 steps from the next frame on.
    EXPECT_EQ(o->x(), 10);
    EXPECT_TRUE(engine.isTweening(o.get()));
    frames(30);
    EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(o->x(), 0);
    EXPECT_EQ(engine.activeCount(), 0u);
}

TEST_F(Tweens, ZeroDurationEndsOnTheNextFrame)
{
    auto o = object();
    int done = 0;
    engine.to(o, 0, TweenProps{}.setAlpha(0.25)).onComplete([&] { ++done; });
    // Even with no duration, to() leaves the target untouched; the value and the completion both
    // wait for the next step.
    EXPECT_EQ(o->alpha(), 1);
    frames(1);
    EXPECT_EQ(o->alpha(), 0.25);
    EXPECT_EQ(done, 1);
}
