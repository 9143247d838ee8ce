#pragma once
// The five-line pay tables' rule tests, on top of the engine's shared builders
// (engine/pay_rules.hpp): a value is a symbol number or a blank (a half
// position, which equals no symbol).
#include "engine/pay_rules.hpp"
#include "engine/reel_math.hpp"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fiveline::rules {

using engine::allAlike;
using engine::always;
using engine::BesideTest;
using engine::bothAre;
using engine::bothFrom;
using engine::countIs;
using engine::Highlight;
using engine::is;
using engine::isIn;
using engine::LineTest;
using engine::oneAndOne;
using engine::only;
using engine::PayRule;
using engine::ReelLine;

inline bool blank(double v) { return !engine::isWhole(v); }

inline PayRule rule(std::string name, LineTest when, double times, int bulb,
                    std::function<Highlight(const ReelLine&)> highlight = nullptr)
{
    return {std::move(name), std::move(when), times, bulb, std::move(highlight)};
}

// The values of the reels that do not show `s` (in reel order).
inline std::vector<double> without(const ReelLine& l, int s)
{
    std::vector<double> out;
    for (double x : l.v) {
        if (!is(x, s)) out.push_back(x);
    }
    return out;
}

// All three reels show `s`.
inline LineTest three(int s) { return countIs(s, 3); }
// The two reels beside the single `key` pass `test`.
inline LineTest besideOne(int key, BesideTest test)
{
    return [key, test = std::move(test)](const ReelLine& l) {
        auto o = without(l, key);
        return o.size() == 2 && test(o[0], o[1]);
    };
}
// The reel beside the two `key`s passes `test`.
inline LineTest besideTwo(int key, std::function<bool(double)> test)
{
    return [key, test = std::move(test)](const ReelLine& l) {
        auto o = without(l, key);
        return o.size() == 1 && test(o[0]);
    };
}
inline std::function<bool(double)> equals(int s)
{
    return [s](double y) { return is(y, s); };
}
inline std::function<bool(double)> isBlank()
{
    return [](double y) { return blank(y); };
}
// Every reel among `set`.
inline LineTest allAmong(std::vector<int> set)
{
    return [set = std::move(set)](const ReelLine& l) { return isIn(l.v[0], set) && isIn(l.v[1], set) && isIn(l.v[2], set); };
}
inline LineTest both(LineTest a, LineTest b)
{
    return [a = std::move(a), b = std::move(b)](const ReelLine& l) { return a(l) && b(l); };
}

} // namespace fiveline::rules
