/*
 * Converts between instants, held as milliseconds since 1970-01-01 UTC, and calendar fields, and
 * reads and writes those fields as fixed-shape text. The UTC conversions are integer arithmetic on
 * day numbers. SystemCalendar takes the time and the time zone from the platform, while
 * VirtualCalendar adds elapsed time to a start instant and treats UTC as local time, so its
 * results do not depend on the machine's zone.
 */
#include "platform/clock.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {
// Rounds toward minus infinity, where / truncates toward zero: -1 / 1000 is 0, but floorDiv(-1,
// 1000) is -1. Times before 1970 need this to keep their remainders non-negative.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 for a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March so that the leap day comes last, which puts January and
    // February in the year before. For 1970-01-01, era is 4, yoe 369, doy 306 and doe 135080, and
    // 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

int daysInMonth(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
} // namespace

DateTime utcFromFields(const CalendarFields& f)
{
    int64_t days = daysFromCivil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day));
    // The fields are summed without a range check, so a second of 60 becomes the first second of
    // the next minute.
    int64_t secs = days * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
    return {secs * 1000 + f.millisecond};
}

CalendarFields utcFields(DateTime t)
{
    int64_t ms = t.epochMs;
    // For epochMs = -1, secs and days are both -1, rem is 86399 and millisecond is 999, giving
    // 1969-12-31 23:59:59.999.
    int64_t secs = floorDiv(ms, 1000);
    int64_t days = floorDiv(secs, 86400);
    int64_t rem = secs - days * 86400;
    CalendarFields f;
    civilFromDays(days, f.year, f.month, f.day);
    f.hour = static_cast<int>(rem / 3600);
    f.minute = static_cast<int>(rem % 3600 / 60);
    f.second = static_cast<int>(rem % 60);
    f.millisecond = static_cast<int>(ms - secs * 1000);
    return f;
}

DateTime SystemCalendar::now() const
{
    using namespace std::chrono;
    return {duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()};
}

CalendarFields SystemCalendar::toLocal(DateTime t) const
{
    std::time_t secs = static_cast<std::time_t>(floorDiv(t.epochMs, 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
            static_cast<int>(t.epochMs - int64_t(secs) * 1000)};
}

DateTime SystemCalendar::fromLocal(const CalendarFields& f) const
{
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    // -1 lets mktime work out whether daylight saving time applies; 0 would declare every time to
    // be standard time.
    tm.tm_isdst = -1;
    std::time_t secs = std::mktime(&tm);
    return {int64_t(secs) * 1000 + f.millisecond};
}

DateTime VirtualCalendar::now() const
{
    // Without an elapsed_ function the clock stands still at start_. Fractions of a millisecond
    // are rounded down.
    return {start_.epochMs + static_cast<int64_t>(std::floor(elapsed_ ? elapsed_() : 0.0))};
}

CalendarFields VirtualCalendar::toLocal(DateTime t) const { return utcFields(t); }
DateTime VirtualCalendar::fromLocal(const CalendarFields& f) const { return utcFromFields(f); }

bool parseDateTimeText(const std::string& text, CalendarFields& out)
{
    // Exactly the shape below: fixed-width digits, nothing before or after, and
    // a day that exists in its month.
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:dd";
    if (text.size() != sizeof kShape - 1) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return false;
    }
    auto num = [&text](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    CalendarFields f;
    f.year = num(0, 4);
    f.month = num(5, 2);
    f.day = num(8, 2);
    f.hour = num(11, 2);
    f.minute = num(14, 2);
    f.second = num(17, 2);
    // The month is tested before daysInMonth() uses it as a table index. Second 60 is accepted, as
    // leap seconds are written that way.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month) || f.hour > 23 ||
        f.minute > 59 || f.second > 60) {
        return false;
    }
    // Written only after all checks have passed, so `out` keeps its old value on failure.
    out = f;
    return true;
}

std::string formatDateTimeText(const CalendarFields& f)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf;
}

} // namespace platform
