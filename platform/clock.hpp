#pragma once
// The calendar: local date-times for the hourly bonus and notifications. The
// monotonic millisecond clock is the runtime's frame clock (runtime.hpp).
#include "platform/datetime.hpp"

#include <functional>
#include <string>

namespace platform {

class Calendar {
public:
    virtual ~Calendar() = default;
    virtual DateTime now() const = 0;
    virtual CalendarFields toLocal(DateTime t) const = 0;
    virtual DateTime fromLocal(const CalendarFields& f) const = 0;
};

// The machine's wall clock in its local time zone.
class SystemCalendar final : public Calendar {
public:
    DateTime now() const override;
    CalendarFields toLocal(DateTime t) const override;
    DateTime fromLocal(const CalendarFields& f) const override;
};

// A calendar that starts at a given time and moves with the runtime's clock.
// Its local time zone is UTC, so tests read the same on every machine.
class VirtualCalendar final : public Calendar {
public:
    // `elapsedMs` gives the milliseconds since the start (the frame clock).
    VirtualCalendar(DateTime start, std::function<double()> elapsedMs)
        : start_(start), elapsed_(std::move(elapsedMs)) {}
    DateTime now() const override;
    CalendarFields toLocal(DateTime t) const override;
    DateTime fromLocal(const CalendarFields& f) const override;
    void setStart(DateTime start) { start_ = start; }

private:
    DateTime start_;
    std::function<double()> elapsed_;
};

// "YYYY-MM-DDTHH:MM:SS" <-> fields; returns false for malformed text.
bool parseDateTimeText(const std::string& text, CalendarFields& out);
std::string formatDateTimeText(const CalendarFields& f);
// UTC conversions shared by the virtual calendar and the store's tests.
DateTime utcFromFields(const CalendarFields& f);
CalendarFields utcFields(DateTime t);

} // namespace platform
