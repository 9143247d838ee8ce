#pragma once
// Small readers of a line for the nudge machines' pay tables. Values are the
// three reels' symbol numbers after the strip map; a half-stop equals none.
#include "engine/pay_table.hpp"

#include <initializer_list>
#include <string>

namespace nudge {

inline bool is(double v, int s) { return v == static_cast<double>(s); }
inline bool isAny(double v, std::initializer_list<int> set)
{
    for (int s : set) {
        if (is(v, s)) return true;
    }
    return false;
}
// Two different symbols, both among 1, 2 and 3.
inline bool mixedLow(double y, double z) { return y != z && isAny(y, {1, 2, 3}) && isAny(z, {1, 2, 3}); }

// A rule on the line; `highlight` empty: all three reels take part.
inline engine::PayRule rule(std::string name, engine::LineTest when, double times, int bulb,
                            std::function<engine::Highlight(const engine::ReelLine&)> highlight = nullptr)
{
    return {std::move(name), std::move(when), times, bulb, std::move(highlight)};
}

// Highlights the reels showing one of `symbols`.
inline std::function<engine::Highlight(const engine::ReelLine&)> only(std::initializer_list<int> symbols)
{
    std::vector<int> v(symbols);
    return [v](const engine::ReelLine& l) {
        engine::Highlight h{};
        for (size_t i = 0; i < 3; ++i) {
            for (int s : v) h[i] = h[i] || is(l.v[i], s);
        }
        return h;
    };
}

} // namespace nudge
