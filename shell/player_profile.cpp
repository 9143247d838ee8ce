/*
 * Guards the stored profile on the way out and reports failed saves. get reads from the wrapped
 * store and passes the value through valid, which picks the check by key; a value that fails is
 * handed on as an absent one, while the store keeps it. flush and flushDeferred both send their
 * result through reported, and the flag they share there makes a run of failures, of either kind,
 * one announcement.
 */
#include "shell/player_profile.hpp"

#include "platform/log.hpp"

#include <cmath>

namespace shell {

using platform::StoreValue;

namespace {
// The latest date the calendar arithmetic is asked to handle: 9999-12-31.
constexpr int64_t kLatestDateMs = 253402300799999;

// Counts (level, diamonds, tickets) the game adds to and multiplies stop far
// below the 64-bit limit, where a double still holds them exactly.
constexpr int64_t kMaxCount = int64_t{1} << 53;

// Both limits are included, so with a floor of 1 a level of 1 passes and 0 fails.
bool wholeFrom(const StoreValue& v, int64_t floor, int64_t ceiling = kMaxCount)
{
    return v.isWhole() && v.asWhole() >= floor && v.asWhole() <= ceiling;
}
} // namespace

bool PlayerProfile::valid(const std::string& key, const StoreValue& v)
{
    if (v.absent()) return true;
    if (key == "score") return wholeFrom(v, 0, INT64_MAX);
    if (key == "diamond" || key == "totalTicket") return wholeFrom(v, 0);
    if (key == "levelNumber") return wholeFrom(v, 1);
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

bool PlayerProfile::flush()
{
    return reported(store_.flush());
}

bool PlayerProfile::flushDeferred()
{
    return reported(store_.flushDeferred());
}

bool PlayerProfile::reported(bool saved)
{
    if (saved) {
        failureReported_ = false;
        return true;
    }
    if (!failureReported_) {
        // Set before the listener runs, so a failing flush made from inside the listener does not
        // report a second time.
        failureReported_ = true;
        std::string words;
        for (const char* line : kSaveFailureLines) {
            if (!words.empty()) words += ' ';
            words += line;
        }
        log_.warning(words);
        if (onSaveFailure_) onSaveFailure_();
    }
    return false;
}

} // namespace shell
