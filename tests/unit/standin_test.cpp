/*
 * Checks the platform's notification, social and URL services, which keep a record of what was
 * asked of them. Notifications go through two stages: poll takes what is due at the given time and
 * posts it to the event queue, and the received handler runs only when that queue is drained.
 * Times are passed in by hand, so the notification tests need no clock and no sleeping. The social
 * and URL tests read back the recorded calls, and the social one also searches a captured log.
 */
#include "platform/event_queue.hpp"
#include "platform/log.hpp"
#include "platform/standin/local_notifications.hpp"
#include "platform/standin/services.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Builds a notification due at atMs. An empty title becomes "n" plus the id, and a repeatMs of 0
// means it is delivered once.
LocalNotification note(int id, int64_t atMs, std::string title = "", int64_t repeatMs = 0)
{
    LocalNotification n;
    n.id = id;
    n.title = title.empty() ? "n" + std::to_string(id) : title;
    n.body = "body";
    n.firstAt = {atMs};
    n.repeatMs = repeatMs;
    return n;
}

// Notifications plus a queue, recording what the received handler saw.
class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only titles are recorded, so tests that compare deliveries give each notification its
        // own title.
        notes.onReceived([this](const LocalNotification& n) { received.push_back(n.title); });
    }
    // One frame: poll, then drain as the runtime does.
    void frame(int64_t nowMs)
    {
        notes.poll({nowMs}, queue);
        queue.drain();
    }

    StandInNotifications notes;
    EventQueue queue;
    std::vector<std::string> received;
};

TEST_F(NotificationsTest, DeliversWhatFellDueInDueOrderWithTiesInSchedulingOrder)
{
    notes.schedule(note(1, 300, "late"));
    notes.schedule(note(2, 100, "early"));
    notes.schedule(note(3, 200, "tieA"));
    notes.schedule(note(4, 200, "tieB"));
    notes.schedule(note(5, 900, "future"));

    // One millisecond before the earliest is due, so nothing may arrive.
    frame(99);
    EXPECT_TRUE(received.empty());

    // A notification due exactly at the poll time counts as due, so "late" at 300 is included. The
    // order follows due times, not the order of scheduling.
    frame(300);
    EXPECT_EQ(received, (std::vector<std::string>{"early", "tieA", "tieB", "late"}));
    ASSERT_EQ(notes.scheduled().size(), 1u);
    EXPECT_EQ(notes.scheduled()[0].id, 5);

    received.clear();
    frame(10000);
    EXPECT_EQ(received, (std::vector<std::string>{"future"}));
    EXPECT_TRUE(notes.scheduled().empty());
}

TEST_F(NotificationsTest, PollReturnsTheDeliveredNotificationsForTheBackendToShow)
{
    notes.schedule(note(7, 50, "hello"));
    // The same notifications are returned and posted. This queue is never drained, so the returned
    // list doesn't depend on the handler having run.
    auto shown = notes.poll({60}, queue);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "hello");
    // A notification without a repeat leaves the list once delivered, so the next poll finds
    // nothing.
    EXPECT_TRUE(notes.poll({61}, queue).empty());
}

// The next time is the first one on the original 500 ms grid that lies after the poll. For a poll
// at 3750, five whole periods have passed since 1000, so the sixth gives 4000; a late poll doesn't
// shift the grid.
TEST_F(NotificationsTest, RepeatingOneMovesToItsNextTime)
{
    struct Case {
        int64_t pollAt;
        int64_t nextAt; // expected next time after the delivery
    };
    // Scheduled at 1000, repeating every 500.
    const Case cases[] = {
        {1000, 1500}, // exactly due
        {1200, 1500}, // a little late
        {1500, 2000}, // late by exactly one period: the next is after now
        {3750, 4000}, // several periods missed: still one delivery
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pollAt);
        // Each case gets its own notifications and queue, so the count starts from zero.
        StandInNotifications n;
        EventQueue q;
        int count = 0;
        n.onReceived([&](const LocalNotification&) { ++count; });
        n.schedule(note(1, 1000, "", 500));
        n.poll({c.pollAt}, q);
        q.drain();
        EXPECT_EQ(count, 1);
        ASSERT_EQ(n.scheduled().size(), 1u);
        EXPECT_EQ(n.scheduled()[0].firstAt.epochMs, c.nextAt);

        // One millisecond early delivers nothing and the exact time delivers once, so the moved
        // time is the one poll really uses.
        n.poll({c.nextAt - 1}, q);
        q.drain();
        EXPECT_EQ(count, 1);
        n.poll({c.nextAt}, q);
        q.drain();
        EXPECT_EQ(count, 2);
    }
}

TEST_F(NotificationsTest, LaterScheduleWithTheSameIdReplacesTheEarlierOne)
{
    notes.schedule(note(1, 100, "old", 50));
    notes.schedule(note(2, 150, "other"));
    notes.schedule(note(1, 500, "new"));
    ASSERT_EQ(notes.scheduled().size(), 2u);

    // The old entry was due at 100 and would have shown up here, so replacing drops its time and
    // its repeat as well as its title.
    frame(400);
    EXPECT_EQ(received, (std::vector<std::string>{"other"}));
    frame(500);
    EXPECT_EQ(received, (std::vector<std::string>{"other", "new"}));
    frame(5000);
    EXPECT_EQ(received.size(), 2u); // the replacement does not repeat
}

TEST_F(NotificationsTest, CancelRemovesOnlyThatId)
{
    notes.schedule(note(1, 100, "a"));
    notes.schedule(note(2, 100, "b", 100));
    notes.cancel(2);
    notes.cancel(99); // unknown: harmless
    // Both were due at 100, so without the cancel "b" would arrive in this frame and, as it
    // repeats, stay scheduled.
    frame(1000);
    EXPECT_EQ(received, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(notes.scheduled().empty());
}

TEST_F(NotificationsTest, NothingIsDeliveredInsideScheduleCancelOrPoll)
{
    notes.schedule(note(1, 0, "overdue"));
    notes.schedule(note(2, 0, "cancelled"));
    notes.cancel(2);
    // Even a notification already overdue when scheduled waits for the next poll.
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(received.empty());

    notes.poll({10}, queue);
    EXPECT_TRUE(received.empty()); // posted, not called
    EXPECT_FALSE(queue.empty());
    queue.drain();
    EXPECT_EQ(received, (std::vector<std::string>{"overdue"}));
}

// The handler is looked up when the queue is drained, not when poll posts. Replacing it in between
// redirects a delivery already on its way.
TEST_F(NotificationsTest, DeliveryDrainedLateReachesTheCurrentHandler)
{
    notes.schedule(note(1, 0, "x"));
    notes.poll({1}, queue);
    std::vector<std::string> other;
    notes.onReceived([&](const LocalNotification& n) { other.push_back(n.title); });
    queue.drain();
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(other, (std::vector<std::string>{"x"}));
}

TEST(StandInNotificationsSettings, SupportIsConfigurableAndRegistrationsAreCounted)
{
    StandInNotifications def;
    EXPECT_TRUE(def.supported());
    StandInNotifications off(false);
    EXPECT_FALSE(off.supported());
    off.setSupported(true);
    EXPECT_TRUE(off.supported());

    def.registerForNotifications();
    def.registerForNotifications();
    EXPECT_EQ(def.registerCalls(), 2);
}

TEST(StandInSocial, RecordsCallsAndNeverLogsTheKeys)
{
    Log log;
    log.setEcho(false);
    log.setCapture(true);
    // The first flag sets general support and the second Facebook support; the two are reported
    // separately.
    StandInSocial social(&log, true, false);
    EXPECT_TRUE(social.supported());
    EXPECT_FALSE(social.supportsFacebook());

    social.create();
    social.initFacebook("1234567890", "secondkey42");
    EXPECT_EQ(social.createCalls(), 1);
    ASSERT_EQ(social.facebookInits().size(), 1u);
    EXPECT_EQ(social.facebookInits()[0].appId, "1234567890");
    EXPECT_EQ(social.facebookInits()[0].second, "secondkey42");
    // Something must have been logged, or the two checks that follow would pass on an empty log.
    EXPECT_FALSE(log.lines().empty());
    EXPECT_FALSE(log.contains("1234567890"));
    EXPECT_FALSE(log.contains("secondkey42"));
}

// Requests are kept in call order, with the address and target as they were passed.
TEST(RecordingUrlOpener, RecordsEveryRequestInOrder)
{
    RecordingUrlOpener urls;
    urls.openUrl("https://example.com/a", "_blank");
    urls.openUrl("https://example.com/b", "");
    ASSERT_EQ(urls.requests().size(), 2u);
    EXPECT_EQ(urls.requests()[0].url, "https://example.com/a");
    EXPECT_EQ(urls.requests()[0].target, "_blank");
    EXPECT_EQ(urls.requests()[1].url, "https://example.com/b");
}

} // namespace
