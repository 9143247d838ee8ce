/*
 * Checks the conversion between calendar fields and UTC epoch milliseconds, the text form of a
 * date and time, and a calendar that runs on a supplied clock. Conversions are tested in both
 * directions, first against fixed instants and then day by day over more than two centuries. The
 * walk uses its own leap-year and month-length rules, so it does not lean on the code under test
 * for the calendar.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

using namespace platform;

namespace {

// The tuple holds references into f, so use it within the same expression when f is a temporary.
auto tie(const CalendarFields& f) { return std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond); }

// The milliseconds are not padded, so 5 ms shows as ".5". This text is for failure messages only.
std::string show(const CalendarFields& f) { return formatDateTimeText(f) + "." + std::to_string(f.millisecond); }

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m)
{
    // Months count from 1, so m must be 1 to 12.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

} // namespace

TEST(UtcFields, KnownInstants)
{
    struct Case {
        CalendarFields f;
        int64_t epochMs;
    };
    // 1900 and 2100 are not leap years, while 1600 and 2000 are. The 2038 case is 2^31 seconds,
    // one more than a signed 32-bit count can hold.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0}, 0},
        {{1969, 12, 31, 23, 59, 59, 999}, -1},
        {{2000, 2, 29, 12, 34, 56, 789}, 951827696789},
        {{1900, 3, 1, 0, 0, 0, 0}, -2203891200000},
        {{1600, 2, 29, 23, 59, 59, 1}, -11670912000999},
        {{2100, 3, 1, 0, 0, 0, 0}, 4107542400000},
        {{2038, 1, 19, 3, 14, 8, 0}, 2147483648000},
        {{1, 1, 1, 0, 0, 0, 0}, -62135596800000},
        {{9999, 12, 31, 23, 59, 59, 999}, 253402300799999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utcFromFields(c.f).epochMs, c.epochMs) << show(c.f);
        EXPECT_EQ(tie(utcFields({c.epochMs})), tie(c.f)) << c.epochMs;
    }
}

TEST(UtcFields, EveryDayFrom1890To2110RoundTripsAndFollowsTheCalendar)
{
    CalendarFields f{1890, 1, 1, 0, 0, 0, 0};
    // Only the starting value comes from the function under test. After that each day must add
    // exactly 86,400,000 ms, so a skipped or doubled day shows up.
    int64_t expected = utcFromFields(f).epochMs;
    while (f.year <= 2110) {
        // Tries the first and the last millisecond of each day.
        for (CalendarFields g : {f, CalendarFields{f.year, f.month, f.day, 23, 59, 59, 999}}) {
            auto t = utcFromFields(g);
            ASSERT_EQ(tie(utcFields(t)), tie(g)) << show(g);
        }
        ASSERT_EQ(utcFromFields(f).epochMs, expected) << show(f);
        expected += 86'400'000;
        if (++f.day > daysIn(f.year, f.month)) {
            f.day = 1;
            if (++f.month > 12) {
                f.month = 1;
                ++f.year;
            }
        }
    }
}

TEST(UtcFields, NegativeEpochsRoundDownToWholeSeconds)
{
    for (int64_t ms : {int64_t{-1}, int64_t{-999}, int64_t{-1000}, int64_t{-1001}, int64_t{-86'400'000},
                       int64_t{-86'400'001}, int64_t{-2'208'988'800'500}, int64_t{-62'135'596'800'000}}) {
        CalendarFields f = utcFields({ms});
        EXPECT_GE(f.millisecond, 0) << ms;
        EXPECT_LT(f.millisecond, 1000) << ms;
        EXPECT_GE(f.second, 0) << ms;
        EXPECT_GE(f.hour, 0) << ms;
        EXPECT_EQ(utcFromFields(f).epochMs, ms) << ms;
    }
    // -1001 ms is -2 s plus 999 ms, hence second 58. Division that truncates towards zero would
    // leave a negative millisecond.
    EXPECT_EQ(tie(utcFields({-1001})), tie(CalendarFields{1969, 12, 31, 23, 59, 58, 999}));
}

TEST(DateTimeText, FormatThenParseRoundTrips)
{
    // The milliseconds are all 0 because the text does not carry them; any other value would be
    // lost on the way back.
    const CalendarFields cases[] = {
        {1970, 1, 1, 0, 0, 0, 0}, {2024, 2, 29, 23, 59, 59, 0}, {1999, 12, 31, 9, 5, 7, 0}, {2000, 10, 10, 10, 10, 10, 0},
    };
    for (const auto& f : cases) {
        std::string text = formatDateTimeText(f);
        CalendarFields back;
        ASSERT_TRUE(parseDateTimeText(text, back)) << text;
        EXPECT_EQ(tie(back), tie(f)) << text;
        EXPECT_EQ(formatDateTimeText(back), text);
    }
    EXPECT_EQ(formatDateTimeText({2024, 3, 7, 8, 9, 1, 0}), "2024-03-07T08:09:01");
}

TEST(DateTimeText, RejectsMalformedText)
{
    // The signed entries, such as "08:09:+1", have the right length, so checking widths alone is
    // not enough: each place must hold a digit.
    const char* bad[] = {
        "",
        "garbage",
        "2024-03-07",
        "2024-03-07T08:09",
        "2024-03-07 08:09:01",
        "2024-03-07T08:09:01Z",
        "2024-03-07T08:09:01 ",
        "2024-03-07T08:09:01.5",
        "2024-00-07T08:09:01",
        "2024-13-07T08:09:01",
        "2024-03-00T08:09:01",
        "2024-03-32T08:09:01",
        "2023-02-29T08:09:01", // not a leap year
        "2024-04-31T08:09:01",
        "2024-03-07T24:00:00",
        "2024-03-07T08:60:00",
        "2024-03-07T-1:09:01",
        "2024-3-07T08:09:01", // fields have fixed widths
        "2024-03-7T08:09:01",
        "2024-03-07T8:09:01",
        " 2024-03-07T08:09:01",
        "+2024-03-07T08:09:01",
        "2024-03-07T08:09:+1",
    };
    for (const char* text : bad) {
        // Starts from recognisable values, so that a parser which stores the year before it finds
        // a later error is caught.
        CalendarFields out{1234, 5, 6, 7, 8, 9, 0};
        EXPECT_FALSE(parseDateTimeText(text, out)) << '"' << text << '"';
        EXPECT_EQ(out.year, 1234) << "output touched by " << text;
    }
}

TEST(VirtualCalendar, MovesWithTheClockInUtc)
{
    double elapsed = 0;
    const DateTime start = utcFromFields({2024, 2, 28, 23, 59, 59, 500});
    // The callback reads elapsed by reference, so changing the variable moves the calendar without
    // any waiting.
    VirtualCalendar cal(start, [&] { return elapsed; });
    EXPECT_EQ(cal.now(), start);
    elapsed = 499.9; // whole milliseconds only
    EXPECT_EQ(cal.now().epochMs, start.epochMs + 499);
    elapsed = 500;
    // 500 ms after 23:59:59.500 is midnight, and 2024 is a leap year, so the date is 29 February.
    EXPECT_EQ(tie(cal.toLocal(cal.now())), tie(CalendarFields{2024, 2, 29, 0, 0, 0, 0}));
    elapsed = 86'400'000.0 + 500;
    EXPECT_EQ(tie(cal.toLocal(cal.now())), tie(CalendarFields{2024, 3, 1, 0, 0, 0, 0}));
    CalendarFields f{2030, 6, 15, 12, 0, 0, 0};
    EXPECT_EQ(tie(cal.toLocal(cal.fromLocal(f))), tie(f));
}
