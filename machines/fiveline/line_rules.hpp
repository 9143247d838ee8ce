#pragma once
// Small rule builders for the five-line pay tables. A value is a symbol number
// or a blank (a half position, which equals no symbol).
#include "engine/pay_table.hpp"
#include "engine/reel_math.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fiveline::rules {

using engine::Highlight;
using engine::LineTest;
using engine::PayRule;
using engine::ReelLine;

inline bool shows(double v, int s) { return v == static_cast<double>(s); }
inline bool among(double v, const std::vector<int>& set)
{
    for (int s : set) {
        if (shows(v, s)) return true;
    }
    return false;
}
inline bool blank(double v) { return !engine::isWhole(v); }

// The values of the reels that do not show `s` (in reel order).
inline std::vector<double> without(const ReelLine& l, int s)
{
    std::vector<double> out;
    for (double x : l.v) {
        if (!shows(x, s)) out.push_back(x);
    }
    return out;
}

inline PayRule rule(std::string name, LineTest when, double times, int bulb,
                    std::function<Highlight(const ReelLine&)> highlight = nullptr)
{
    return {std::move(name), std::move(when), times, bulb, std::move(highlight)};
}

// All three reels show `s`.
inline LineTest three(int s)
{
    return [s](const ReelLine& l) { return l.count(s) == 3; };
}
// Exactly `n` reels show `s`.
inline LineTest exactly(int s, int n)
{
    return [s, n](const ReelLine& l) { return l.count(s) == n; };
}
// The two reels beside the single `key` pass `test`.
inline LineTest besideOne(int key, std::function<bool(double, double)> test)
{
    return [key, test](const ReelLine& l) {
        auto o = without(l, key);
        return o.size() == 2 && test(o[0], o[1]);
    };
}
// The reel beside the two `key`s passes `test`.
inline LineTest besideTwo(int key, std::function<bool(double)> test)
{
    return [key, test](const ReelLine& l) {
        auto o = without(l, key);
        return o.size() == 1 && test(o[0]);
    };
}
inline std::function<bool(double, double)> pairOf(int s)
{
    return [s](double y, double z) { return shows(y, s) && shows(z, s); };
}
inline std::function<bool(double, double)> oneEach(int s, int t)
{
    return [s, t](double y, double z) { return (shows(y, s) && shows(z, t)) || (shows(y, t) && shows(z, s)); };
}
inline std::function<bool(double, double)> bothAmong(std::vector<int> set)
{
    return [set](double y, double z) { return among(y, set) && among(z, set); };
}
inline std::function<bool(double)> is(int s)
{
    return [s](double y) { return shows(y, s); };
}
inline std::function<bool(double)> isBlank()
{
    return [](double y) { return blank(y); };
}
// Every reel among `set`.
inline LineTest allAmong(std::vector<int> set)
{
    return [set](const ReelLine& l) { return among(l.v[0], set) && among(l.v[1], set) && among(l.v[2], set); };
}
inline LineTest allEqual()
{
    return [](const ReelLine& l) { return l.v[0] == l.v[1] && l.v[1] == l.v[2]; };
}
inline LineTest always()
{
    return [](const ReelLine&) { return true; };
}
inline LineTest both(LineTest a, LineTest b)
{
    return [a, b](const ReelLine& l) { return a(l) && b(l); };
}
// Highlights the reels showing one of `symbols`.
inline std::function<Highlight(const ReelLine&)> only(std::vector<int> symbols)
{
    return [symbols](const ReelLine& l) {
        return Highlight{among(l.v[0], symbols), among(l.v[1], symbols), among(l.v[2], symbols)};
    };
}

} // namespace fiveline::rules
