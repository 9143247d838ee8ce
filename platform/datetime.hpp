#pragma once
// Calendar date-times as milliseconds since the Unix epoch. The calendar that
// turns them into local fields belongs to the clock (platform/clock.hpp).
#include <cstdint>

namespace platform {

struct DateTime {
    int64_t epochMs = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// Broken-down local calendar fields.
struct CalendarFields {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
};

} // namespace platform
