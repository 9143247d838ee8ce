#pragma once
// Small builders for the classic machines' pay tables: each rule reads the
// three symbol numbers of the line; a half-stop equals no symbol.
#include "engine/pay_table.hpp"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace classic {

inline bool is(double v, int s) { return v == static_cast<double>(s); }
inline bool isIn(double v, const std::vector<int>& set)
{
    for (int s : set) {
        if (is(v, s)) return true;
    }
    return false;
}

// Three reels showing `s`.
inline engine::PayRule threeOf(int s, double times, int bulb)
{
    return {"three " + std::to_string(s), [s](const engine::ReelLine& l) { return l.count(s) == 3; }, times, bulb,
            nullptr};
}

// The third value beside a pair of `pair` is `x`.
inline engine::PayRule pairBeside(int pair, int x, double times, int bulb)
{
    return {"two " + std::to_string(pair) + " + " + std::to_string(x),
            [pair, x](const engine::ReelLine& l) {
                auto o = l.others(pair);
                return is(is(o[0], pair) ? o[1] : o[0], x);
            },
            times, bulb, nullptr};
}

// The two values beside the first `key` pass `test`.
template <class Test>
engine::PayRule besideOne(int key, std::string name, Test test, double times, int bulb,
                          std::function<engine::Highlight(const engine::ReelLine&)> highlight = nullptr)
{
    return {std::move(name),
            [key, test](const engine::ReelLine& l) {
                auto o = l.others(key);
                return test(o[0], o[1]);
            },
            times, bulb, std::move(highlight)};
}

inline auto bothAre(int s) { return [s](double y, double z) { return is(y, s) && is(z, s); }; }
inline auto oneAndOne(int s, int t)
{
    return [s, t](double y, double z) { return (is(y, s) && is(z, t)) || (is(y, t) && is(z, s)); };
}
inline auto bothFrom(std::vector<int> set) { return [set](double y, double z) { return isIn(y, set) && isIn(z, set); }; }

// Every reel in `set`.
inline engine::PayRule allFrom(std::string name, std::vector<int> set, double times, int bulb)
{
    return {std::move(name),
            [set](const engine::ReelLine& l) { return isIn(l.v[0], set) && isIn(l.v[1], set) && isIn(l.v[2], set); },
            times, bulb, nullptr};
}

// Highlights the reels showing one of `symbols`.
inline std::function<engine::Highlight(const engine::ReelLine&)> only(std::vector<int> symbols)
{
    return [symbols](const engine::ReelLine& l) {
        engine::Highlight h{};
        for (size_t i = 0; i < 3; ++i) h[i] = isIn(l.v[i], symbols);
        return h;
    };
}

inline engine::LineTest always()
{
    return [](const engine::ReelLine&) { return true; };
}
inline engine::LineTest allAlike()
{
    return [](const engine::ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; };
}
inline engine::LineTest countIs(int s, int n)
{
    return [s, n](const engine::ReelLine& l) { return l.count(s) == n; };
}

} // namespace classic
