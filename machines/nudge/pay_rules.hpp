#pragma once
// What the nudge machines' pay tables add to the engine's pay-rule builders:
// a rule from any test of the line, and the mixed pair of low symbols.
#include "engine/pay_rules.hpp"

#include <string>

namespace nudge {

using engine::is;
using engine::only;

inline bool isAny(double v, std::initializer_list<int> set) { return engine::isIn(v, std::vector<int>(set)); }
// Two different symbols, both among 1, 2 and 3.
inline bool mixedLow(double y, double z) { return y != z && isAny(y, {1, 2, 3}) && isAny(z, {1, 2, 3}); }

// A rule on the line; `highlight` empty: all three reels take part.
inline engine::PayRule rule(std::string name, engine::LineTest when, double times, int bulb,
                            std::function<engine::Highlight(const engine::ReelLine&)> highlight = nullptr)
{
    engine::PayRule r;
    r.name = std::move(name);
    r.when = std::move(when);
    r.timesBet = times;
    r.bulb = bulb;
    r.highlight = std::move(highlight);
    return r;
}

} // namespace nudge
