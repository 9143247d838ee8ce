#pragma once
// The player profile as the game reads it: the store "myScoresObject" with
// every value checked on the way out. A value of the wrong kind, not finite,
// fractional where it must be whole, below its key's floor or beyond what the
// game can hold exactly reads as absent, so each reader falls back to that
// key's default (a fresh 15,000 credits, level 1, no diamonds, no tickets, the
// hourly bonus due, sound and notifications on, the jackpot's start value).
// The stored value itself stays until the game writes that key. Keys the game
// does not know pass through unchecked.
//
// A flush that fails is reported once as a warning (standard error), and again
// only after a flush has succeeded in between.
#include "platform/store.hpp"

#include <string>
#include <vector>

namespace platform {
class Log;
}

namespace shell {

class PlayerProfile final : public platform::KeyValueStore {
public:
    // Whole amounts above this lose their last digits in a 64-bit floating-point
    // number: 2^53.
    static constexpr double kMaxWhole = 9007199254740992.0;

    PlayerProfile(platform::KeyValueStore& store, platform::Log& log) : store_(store), log_(log) {}

    platform::StoreValue get(const std::string& key) const override;
    void set(const std::string& key, platform::StoreValue value) override { store_.set(key, std::move(value)); }
    void remove(const std::string& key) override { store_.remove(key); }
    bool flush() override;
    std::vector<std::string> keys() const override { return store_.keys(); }

    // Whether `value` is a usable value of `key` (any value of an unknown key is).
    static bool valid(const std::string& key, const platform::StoreValue& value);

private:
    platform::KeyValueStore& store_;
    platform::Log& log_;
    bool failureReported_ = false;
};

} // namespace shell
