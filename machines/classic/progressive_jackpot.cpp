/*
 * Reads, grows, pays and resets one amount in the player profile, with the arithmetic done in
 * whole hundredths. The profile holds a decimal number, so parse() and store() convert on each way
 * in and out.
 */
#include "machines/classic/progressive_jackpot.hpp"

#include "platform/store.hpp"

#include <cmath>

namespace classic {

namespace {
// The stored value in hundredths, or -1 when it cannot be used.
int64_t parse(const platform::StoreValue& v)
{
    if (!v.isNumber()) return -1;
    double x = v.asNumber();
    // The upper bound keeps the product below at 1e17 or less, well inside int64_t.
    if (!std::isfinite(x) || x < 0.0 || x > 1e15) return -1;
    return std::llround(x * 100.0);
}
} // namespace

bool ProgressiveJackpot::enter()
{
    if (parse(profile_.get(kKey)) >= 0) return true;
    store(kBaseHundredths);
    profile_.flush();
    return false;
}

int64_t ProgressiveJackpot::hundredths() const
{
    int64_t h = parse(profile_.get(kKey));
    return h < 0 ? kBaseHundredths : h;
}

void ProgressiveJackpot::tick()
{
    store(hundredths() + 1, Write::Deferred);
}

void ProgressiveJackpot::leave()
{
    profile_.flushDeferred();
}

int64_t ProgressiveJackpot::pay()
{
    // 1000000050 hundredths pay 10000001 credits, 1000000049 pay 10000000.
    int64_t won = (hundredths() + 50) / 100;
    store(kBaseHundredths);
    return won;
}

std::string ProgressiveJackpot::plainText(int64_t h)
{
    std::string s = std::to_string(h / 100);
    int64_t cents = h % 100;
    if (cents == 0) return s;
    s += '.';
    s += static_cast<char>('0' + cents / 10);
    // A last zero is dropped: 1050 gives 10.5, while 1005 gives 10.05.
    if (cents % 10 != 0) s += static_cast<char>('0' + cents % 10);
    return s;
}

void ProgressiveJackpot::store(int64_t h, Write write)
{
    auto value = platform::StoreValue::number(static_cast<double>(h) / 100.0);
    if (write == Write::Deferred) {
        profile_.setDeferred(kKey, std::move(value));
    } else {
        profile_.set(kKey, std::move(value));
    }
}

} // namespace classic
