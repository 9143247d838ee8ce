/*
 * Checks how scheduled timers tick, stop, repeat and hold on to their listeners, against a clock
 * that the tests set by hand. Each test creates timers from one scheduler, registers listeners
 * under string keys, starts the timers, then advances time and compares tick counts, order or
 * object lifetimes. Time and firing are separate: moving the clock does nothing until the
 * scheduler is asked to fire what is due, and one such call may deliver several ticks of the same
 * timer. Lifetimes are observed through weak pointers once the test has dropped its own
 * references.
 */
#include "platform/timer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A scheduler on a clock that moves in 60-per-second frames, as the runtime's does.
class Timers : public ::testing::Test {
protected:
    // Microseconds. The scheduler sees later writes to this variable, so it is declared first and
    // must outlive the scheduler.
    int64_t nowUs = 0;
    int64_t frame = 0;
    TimerScheduler scheduler{nowUs};

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            // Computed from the frame number instead of adding a rounded step, so truncation never
            // accumulates: frame 5 is 83333, and frame 6 is exactly 100000.
            nowUs = frame * 1000000 / 60;
            scheduler.fireDue();
        }
    }
};

} // namespace

TEST_F(Timers, FirstTickComesAfterTheDelay)
{
    auto t = scheduler.create(100, 0);
    int ticks = 0;
    t->onTick("k", [&](Timer&) { ++ticks; });
    t->start();
    step(5); // 83 ms
    EXPECT_EQ(ticks, 0);
    step(); // 100 ms
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(t->currentCount(), 1);

    // Started in the middle of the run: the delay counts from the start.
    auto late = scheduler.create(100, 0);
    int lateTicks = 0;
    late->onTick("k", [&](Timer&) { ++lateTicks; });
    late->start(); // at 100 ms
    step(5);
    EXPECT_EQ(lateTicks, 0);
    step();
    EXPECT_EQ(lateTicks, 1);
}

TEST_F(Timers, TickCountFollowsElapsedTimeEvenBelowOneFrame)
{
    for (double delayMs : {1.0, 2.5, 7.0, 10.0, 16.0, 17.0, 100.0, 250.0}) {
        // Rewinding the clock is possible because the previous iteration's timer has been stopped.
        nowUs = 0;
        frame = 0;
        auto t = scheduler.create(delayMs, 0);
        int ticks = 0;
        int maxPerFrame = 0;
        t->onTick("k", [&](Timer& timer) {
            ++ticks;
            EXPECT_EQ(timer.currentCount(), ticks);
        });
        t->start();
        for (int f = 1; f <= 120; ++f) {
            int before = ticks;
            step();
            maxPerFrame = std::max(maxPerFrame, ticks - before);
            // Whole delays that fit into the elapsed time. At 7 ms, frame 1 gives 16666 / 7000 =
            // 2, frame 2 gives 4 and frame 3 gives 7, so leftover time carries over between
            // frames.
            auto expected = static_cast<int>(nowUs / static_cast<int64_t>(delayMs * 1000));
            ASSERT_EQ(ticks, expected) << "delay " << delayMs << " frame " << f;
        }
        // A delay shorter than a frame must double up somewhere: 16 ms makes 125 ticks in these
        // 120 frames.
        if (delayMs < 1000.0 / 60.0) {
            EXPECT_GT(maxPerFrame, 1) << delayMs;
        }
        // The scheduler keeps a running timer alive, and this listener refers to locals of the
        // loop body, so the timer has to stop before they go away.
        t->stop();
    }
}

TEST_F(Timers, SevenMillisecondTimerTicksAHundredTimesInSevenHundredMs)
{
    auto t = scheduler.create(7, 0);
    std::vector<int> perFrame;
    int ticks = 0;
    t->onTick("k", [&](Timer&) { ++ticks; });
    t->start();
    // 700 ms is exactly frame 42, and a tick due at that very instant counts, which makes the
    // hundredth.
    while (nowUs < 700000) {
        int before = ticks;
        step();
        perFrame.push_back(ticks - before);
    }
    EXPECT_EQ(nowUs, 700000);
    EXPECT_EQ(ticks, 100);
    for (int n : perFrame) {
        EXPECT_GE(n, 2);
        EXPECT_LE(n, 3);
    }
}

TEST_F(Timers, TicksOfSeveralTimersComeInDueOrderTiesInStartOrder)
{
    std::vector<std::string> log;
    auto make = [&](const std::string& name, double ms) {
        auto t = scheduler.create(ms, 0);
        // The name is captured by copy because the listener outlives the call to make; the log
        // outlives all the ticks and is shared.
        t->onTick("log", [&log, name](Timer& tm) { log.push_back(name + std::to_string(tm.currentCount())); });
        return t;
    };
    auto a = make("a", 30), b = make("b", 20), c = make("c", 20);
    a->start();
    b->start();
    c->start();
    nowUs = 65000; // one long frame
    scheduler.fireDue();
    // Due times are 20 and 40 for b and c, 30 for a, then 60 for all three, where a leads because
    // it was started first.
    EXPECT_EQ(log, (std::vector<std::string>{"b1", "c1", "a1", "b2", "c2", "a2", "b3", "c3"}));
}

TEST_F(Timers, StartOnARunningTimerKeepsItsDueTime)
{
    auto t = scheduler.create(100, 0);
    int ticks = 0;
    t->onTick("k", [&](Timer&) { ++ticks; });
    t->start();
    step(3);
    // Were the delay to begin again here, at 50 ms, the tick would move to 150 ms and the check at
    // 100 ms would fail.
    t->start();
    step(3); // 100 ms
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(scheduler.runningCount(), 1u);
}

TEST_F(Timers, StopKeepsTheCountResetClearsIt)
{
    auto t = scheduler.create(10, 0);
    int ticks = 0;
    t->onTick("k", [&](Timer&) { ++ticks; });
    t->start();
    step(3); // 50 ms: 5 ticks
    t->stop();
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->currentCount(), 5);
    step(10);
    EXPECT_EQ(ticks, 5);
    t->start(); // goes on counting, a full delay after the restart
    step();
    EXPECT_EQ(t->currentCount(), 6);
    t->reset();
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->currentCount(), 0);
    step(5);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(scheduler.runningCount(), 0u);
}

TEST_F(Timers, RepeatCountEndsItAndALaterStartBeginsAgain)
{
    auto t = scheduler.create(10, 3);
    std::vector<bool> runningInTick;
    t->onTick("k", [&](Timer& tm) { runningInTick.push_back(tm.running()); });
    t->start();
    step(10);
    // The timer already counts as stopped when the listener receives the last tick.
    EXPECT_EQ(runningInTick, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(t->running());
    EXPECT_EQ(t->currentCount(), 3);
    EXPECT_EQ(scheduler.runningCount(), 0u);

    // Having used up its repeats, the timer restarts from zero, whereas one halted by stop()
    // continues its count.
    t->start();
    EXPECT_EQ(t->currentCount(), 0);
    step(10);
    EXPECT_EQ(t->currentCount(), 3);
    EXPECT_EQ(runningInTick.size(), 6u);
}

TEST_F(Timers, LastTickMayStartTheTimerAgain)
{
    auto t = scheduler.create(10, 2);
    int ticks = 0;
    t->onTick("k", [&](Timer& tm) {
        ++ticks;
        // Restarts after ticks 2 and 4; at tick 6 the limit lets the timer end.
        if (!tm.running() && ticks < 6) tm.start();
    });
    t->start();
    step(20);
    EXPECT_EQ(ticks, 6);
    EXPECT_FALSE(t->running());
}

TEST_F(Timers, StoppedByAnotherTimerInTheSameFrameDoesNotTick)
{
    auto a = scheduler.create(10, 0), b = scheduler.create(10, 0);
    int bTicks = 0;
    // Both are due at 10 ms and a was started first, so b is stopped after falling due but before
    // its turn.
    a->onTick("stop b", [&](Timer&) { b->stop(); });
    b->onTick("k", [&](Timer&) { ++bTicks; });
    a->start();
    b->start();
    step();
    EXPECT_EQ(bTicks, 0);
}

TEST_F(Timers, SameKeyTwiceIsOneRegistration)
{
    auto t = scheduler.create(10, 0);
    int ticks = 0;
    t->onTick("k", [&](Timer&) { ++ticks; });
    t->onTick("k", [&](Timer&) { ++ticks; });
    auto owner = std::make_shared<int>(0);
    // The key alone decides what is a duplicate; neither a different callback nor an owner makes a
    // second entry.
    t->onTick("k", [&](Timer&) { ++ticks; }, owner);
    t->start();
    step(); // 16.7 ms: one tick
    EXPECT_EQ(ticks, 1);
    t->removeTick("k");
    step(3);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Timers, RunningTimerKeepsListenerOwnersAliveStoppedOneDoesNot)
{
    auto t = scheduler.create(10, 0);
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weak = owner;
    t->onTick("k", [](Timer&) {}, owner);
    owner.reset();
    EXPECT_TRUE(weak.expired()); // stopped: held weakly

    auto owner2 = std::make_shared<int>(0);
    std::weak_ptr<int> weak2 = owner2;
    t->onTick("k", [](Timer&) {}, owner2); // same key: ignored, and so not held
    auto owner3 = std::make_shared<int>(0);
    std::weak_ptr<int> weak3 = owner3;
    t->onTick("k3", [](Timer&) {}, owner3);
    // Starting takes hold of owners registered earlier, so owner3 survives the resets below.
    t->start();
    auto owner4 = std::make_shared<int>(0); // registered while running
    std::weak_ptr<int> weak4 = owner4;
    t->onTick("k4", [](Timer&) {}, owner4);
    owner2.reset();
    owner3.reset();
    owner4.reset();
    step(5);
    EXPECT_TRUE(weak2.expired());
    EXPECT_FALSE(weak3.expired());
    EXPECT_FALSE(weak4.expired());
    t->stop();
    EXPECT_TRUE(weak3.expired());
    EXPECT_TRUE(weak4.expired());
}

TEST_F(Timers, RemovedListenerNoLongerHoldsItsOwner)
{
    auto t = scheduler.create(10, 0);
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weak = owner;
    t->onTick("k", [](Timer&) {}, owner);
    t->onTick("other", [](Timer&) {});
    t->start();
    owner.reset();
    step();
    t->removeTick("k");
    EXPECT_TRUE(weak.expired()); // the timer runs on for its other listener
    EXPECT_TRUE(t->running());
}

TEST_F(Timers, RunningOutOfRepeatsReleasesOwners)
{
    auto t = scheduler.create(10, 2);
    auto owner = std::make_shared<int>(0);
    std::weak_ptr<int> weak = owner;
    t->onTick("k", [](Timer&) {}, owner);
    t->start();
    owner.reset();
    EXPECT_FALSE(weak.expired());
    step(3);
    EXPECT_TRUE(weak.expired());
}

TEST_F(Timers, ListenerOfAnExpiredOwnerIsSkipped)
{
    auto t = scheduler.create(10, 0);
    int dead = 0, alive = 0;
    auto owner = std::make_shared<int>(0);
    t->onTick("dead", [&](Timer&) { ++dead; }, owner);
    t->onTick("plain", [&](Timer&) { ++alive; });
    // The owner is gone before the start, so there is nothing left for the running timer to hold.
    owner.reset();
    t->start();
    step(2);
    EXPECT_EQ(dead, 0);
    EXPECT_GT(alive, 0);
}

TEST_F(Timers, SchedulerKeepsRunningTimersAlive)
{
    std::weak_ptr<Timer> weak;
    // Declared outside the block because the listener still writes to it after the local handle is
    // gone.
    int ticks = 0;
    {
        auto t = scheduler.create(10, 2);
        t->onTick("k", [&](Timer&) { ++ticks; });
        t->start();
        weak = t;
    }
    EXPECT_FALSE(weak.expired());
    step(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(weak.expired()); // ran out: nobody holds it any more
}

// A listener that removes itself must still be able to use what it captured.
TEST_F(Timers, ListenerThatRemovesItselfKeepsItsCaptures)
{
    auto t = scheduler.create(10, 0);
    std::string label(64, 't'); // long enough to live on the heap
    std::string seen;
    // The label lives inside the callback itself, so it must survive the removal until the call
    // returns. Five ticks fall due in three frames, yet a single copy in the result shows that the
    // removal took effect at once.
    t->onTick("once", [label, &seen](Timer& tm) {
        tm.removeTick("once");
        seen += label;
    });
    t->start();
    step(3);
    EXPECT_EQ(seen, label);
}
