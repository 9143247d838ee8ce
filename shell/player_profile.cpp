/*
 * Guards the profile on its way out of the store: get runs each value through a check chosen by
 * its key, and callers see a failed one as absent. Saving reports failure without flooding the
 * log.
 */
#include "shell/player_profile.hpp"

#include "platform/log.hpp"

#include <cmath>

namespace shell {

using platform::StoreValue;

namespace {
// The latest date the calendar arithmetic is asked to handle: 9999-12-31.
constexpr int64_t kLatestDateMs = 253402300799999;

// NaN, infinities and fractions fail: 12.5 differs from its truncated 12.
bool wholeFrom(const StoreValue& v, double floor)
{
    if (!v.isNumber()) return false;
    const double n = v.asNumber();
    return std::isfinite(n) && n == std::trunc(n) && n >= floor && n <= PlayerProfile::kMaxWhole;
}
} // namespace

// Keys without a rule here pass unchecked, so a new key needs its own line to be guarded.
bool PlayerProfile::valid(const std::string& key, const StoreValue& v)
{
    if (v.absent()) return true;
    if (key == "score" || key == "diamond" || key == "totalTicket") return wholeFrom(v, 0.0);
    if (key == "levelNumber") return wholeFrom(v, 1.0);
    if (key == "progressive") {
        return v.isNumber() && std::isfinite(v.asNumber()) && v.asNumber() >= 0.0 && v.asNumber() <= kMaxWhole;
    }
    if (key == "lastPlayed") return v.isDate() && v.asDate().epochMs >= 0 && v.asDate().epochMs <= kLatestDateMs;
    if (key == "soundStatus" || key == "notificationStatus") {
        return v.isText() && (v.asText() == "on" || v.asText() == "off");
    }
    if (key == "ratedStatus") return v.isText();
    return true;
}

StoreValue PlayerProfile::get(const std::string& key) const
{
    StoreValue v = store_.get(key);
    return valid(key, v) ? v : StoreValue{};
}

// Warns once per run of failures; a successful save clears the flag, so a later failure is
// reported again.
bool PlayerProfile::flush()
{
    if (store_.flush()) {
        failureReported_ = false;
        return true;
    }
    if (!failureReported_) {
        failureReported_ = true;
        log_.warning("cannot save the profile: progress from now on is kept only until the game closes "
                     "(the saved profile keeps what was saved before)");
    }
    return false;
}

} // namespace shell
