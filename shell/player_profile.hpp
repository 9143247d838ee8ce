#pragma once
// The player profile as the game reads it: the store "myScoresObject" with
// every value checked on the way out. A value of the wrong kind, not finite,
// fractional where it must be whole, below its key's floor or beyond what the
// game can hold (credits past the 64-bit range; a level, diamonds, tickets or
// the jackpot past 2^53) reads as absent, so each reader falls back to that
// key's default (a fresh 15,000 credits, level 1, no diamonds, no tickets, the
// hourly bonus due, sound and notifications on, the jackpot's start value).
// Credits are kept exact across the 64-bit range. The stored value itself
// stays until the game writes that key. Keys the game does not know pass
// through unchecked.
//
// A flush that fails is reported once (a warning on standard error, and the
// same words to whoever listens through `onSaveFailure`), and again only after
// a flush has succeeded in between.
#include "platform/store.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Log;
}

namespace shell {

// a + b for credit amounts, held at the 64-bit limits instead of wrapping.
inline int64_t addCredits(int64_t a, int64_t b)
{
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

class PlayerProfile final : public platform::KeyValueStore {
public:
    // Amounts with cents above this lose their last digits in a 64-bit
    // floating-point number: 2^53.
    static constexpr double kMaxWhole = 9007199254740992.0;
    // What a failed save tells the player, line by line (joined by spaces on
    // standard error).
    static constexpr const char* kSaveFailureLines[] = {
        "cannot save the profile:",
        "progress from now on is kept only until the game closes",
        "(the saved profile keeps what was saved before)",
    };

    PlayerProfile(platform::KeyValueStore& store, platform::Log& log) : store_(store), log_(log) {}

    platform::StoreValue get(const std::string& key) const override;
    void set(const std::string& key, platform::StoreValue value) override { store_.set(key, std::move(value)); }
    void setDeferred(const std::string& key, platform::StoreValue value) override
    {
        store_.setDeferred(key, std::move(value));
    }
    void remove(const std::string& key) override { store_.remove(key); }
    bool flush() override;
    bool flushDeferred() override;
    std::vector<std::string> keys() const override { return store_.keys(); }

    // Called (once a failure, as the warning) when a save fails.
    void onSaveFailure(std::function<void()> listener) { onSaveFailure_ = std::move(listener); }

    // Whether `value` is a usable value of `key` (any value of an unknown key is).
    static bool valid(const std::string& key, const platform::StoreValue& value);

private:
    bool reported(bool saved);

    platform::KeyValueStore& store_;
    platform::Log& log_;
    bool failureReported_ = false;
    std::function<void()> onSaveFailure_;
};

} // namespace shell
