#pragma once
// The progressive jackpot of game5: one amount kept in the player profile under
// `progressive`, held in whole hundredths so that it never drifts. It grows by
// 0.01 a tick (every 70 ms while game5 is shown), is paid in whole credits on
// three 0s and then starts again from 10,000,000. A tick's growth alone is
// written lazily (within a second, with any other save, and when the machine
// is left), so a kill loses at most a second of growth and never a credit.
#include <cstdint>
#include <string>

namespace platform {
class KeyValueStore;
}

namespace classic {

class ProgressiveJackpot {
public:
    static constexpr const char* kKey = "progressive";
    static constexpr int64_t kBaseHundredths = 1'000'000'000; // 10,000,000.00
    static constexpr double kTickMs = 70.0;

    explicit ProgressiveJackpot(platform::KeyValueStore& profile) : profile_(profile) {}

    // Entry: a stored value that is missing, not a number, negative or not
    // finite is replaced by the base and flushed (returns false); otherwise
    // returns true and the value stands.
    bool enter();
    // The stored amount in hundredths (the base when the stored value is unusable).
    int64_t hundredths() const;
    double amount() const { return static_cast<double>(hundredths()) / 100.0; }
    // One tick: adds exactly 0.01 and stores it, its write deferred.
    void tick();
    // The machine leaves the screen: a tick still waiting is written now.
    void leave();
    // Three 0s: the amount in whole credits (halves up). The reset to the base
    // is written but not flushed: the machine's save of the win flushes both at
    // once, so the payment and the reset are stored together.
    int64_t pay();
    // The stored value as plain number text: no grouping, only the decimals it needs.
    static std::string plainText(int64_t hundredths);

private:
    enum class Write { WithNextFlush, Deferred };
    void store(int64_t hundredths, Write write = Write::WithNextFlush);
    platform::KeyValueStore& profile_;
};

} // namespace classic
