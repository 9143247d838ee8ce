#pragma once
// Builders for pay tables, shared by every machine: each rule reads the three
// values of the line (symbol numbers after the strip map); a half-stop, or any
// value off the grid, equals no symbol.
#include "engine/pay_table.hpp"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace engine {

inline bool is(double v, int s) { return v == static_cast<double>(s); }
inline bool isIn(double v, const std::vector<int>& set)
{
    for (int s : set) {
        if (is(v, s)) return true;
    }
    return false;
}

// Three reels showing `s`.
inline PayRule threeOf(int s, double times, int bulb)
{
    return {"three " + std::to_string(s), [s](const ReelLine& l) { return l.count(s) == 3; }, times, bulb, nullptr};
}

// The third value beside a pair of `pair` is `x`.
inline PayRule pairBeside(int pair, int x, double times, int bulb)
{
    return {"two " + std::to_string(pair) + " + " + std::to_string(x),
            [pair, x](const ReelLine& l) {
                auto o = l.others(pair);
                return is(is(o[0], pair) ? o[1] : o[0], x);
            },
            times, bulb, nullptr};
}

// A test on the two values beside one key symbol.
using BesideTest = std::function<bool(double y, double z)>;

// The two values beside the first `key` pass `test`.
inline PayRule besideOne(int key, std::string name, BesideTest test, double times, int bulb,
                         std::function<Highlight(const ReelLine&)> highlight = nullptr)
{
    return {std::move(name),
            [key, test = std::move(test)](const ReelLine& l) {
                auto o = l.others(key);
                return test(o[0], o[1]);
            },
            times, bulb, std::move(highlight)};
}

inline BesideTest bothAre(int s) { return [s](double y, double z) { return is(y, s) && is(z, s); }; }
inline BesideTest oneAndOne(int s, int t)
{
    return [s, t](double y, double z) { return (is(y, s) && is(z, t)) || (is(y, t) && is(z, s)); };
}
inline BesideTest eitherIs(int s) { return [s](double y, double z) { return is(y, s) || is(z, s); }; }
inline BesideTest bothFrom(std::vector<int> set)
{
    return [set = std::move(set)](double y, double z) { return isIn(y, set) && isIn(z, set); };
}
// Two different symbols, both of `set`.
inline BesideTest differentFrom(std::vector<int> set)
{
    return [set = std::move(set)](double y, double z) { return y != z && isIn(y, set) && isIn(z, set); };
}

// Every reel in `set`.
inline PayRule allFrom(std::string name, std::vector<int> set, double times, int bulb)
{
    return {std::move(name),
            [set = std::move(set)](const ReelLine& l) {
                return isIn(l.v[0], set) && isIn(l.v[1], set) && isIn(l.v[2], set);
            },
            times, bulb, nullptr};
}

// Highlights the reels showing one of `symbols`.
inline std::function<Highlight(const ReelLine&)> only(std::vector<int> symbols)
{
    return [symbols = std::move(symbols)](const ReelLine& l) {
        Highlight h{};
        for (size_t i = 0; i < 3; ++i) h[i] = isIn(l.v[i], symbols);
        return h;
    };
}

// The rule pays these flat amounts at these bets instead of its multiple.
inline PayRule flatAt(PayRule rule, std::vector<FlatAmount> amounts)
{
    rule.flat = std::move(amounts);
    return rule;
}

// The rule carries the machine's own number (a feature's chance value).
inline PayRule tagged(PayRule rule, int tag)
{
    rule.tag = tag;
    return rule;
}

inline LineTest always()
{
    return [](const ReelLine&) { return true; };
}
inline LineTest allAlike()
{
    return [](const ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; };
}
inline LineTest countIs(int s, int n)
{
    return [s, n](const ReelLine& l) { return l.count(s) == n; };
}

} // namespace engine
