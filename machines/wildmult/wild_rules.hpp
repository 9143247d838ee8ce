#pragma once
// Small predicates for the wild-multiplier machines' pay tables. Every test
// reads symbol numbers after the strip map; a half-stop keeps its x.5 value
// and so equals no symbol and belongs to no set.
#include "engine/pay_table.hpp"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace wildmult {

using SymbolSet = std::vector<int>;

inline bool is(double v, int s) { return v == static_cast<double>(s); }
inline bool isIn(double v, const SymbolSet& set)
{
    for (int s : set) {
        if (is(v, s)) return true;
    }
    return false;
}

// A rule paying `times` the bet with bulb `bulb` on all three reels (or on
// the reels `highlight` picks).
inline engine::PayRule rule(std::string name, engine::LineTest when, double times, int bulb,
                            std::function<engine::Highlight(const engine::ReelLine&)> highlight = nullptr)
{
    return {std::move(name), std::move(when), times, bulb, std::move(highlight)};
}

// Exactly `n` reels show `s`.
inline engine::LineTest countOf(int s, int n)
{
    return [s, n](const engine::ReelLine& l) { return l.count(s) == n; };
}

// The two reels other than the first showing `key` both show `s`.
inline engine::LineTest pairBeside(int key, int s)
{
    return [key, s](const engine::ReelLine& l) {
        auto o = l.others(key);
        return is(o[0], s) && is(o[1], s);
    };
}

// The reels other than the first showing `key` (or than the two of them, when
// `key` shows twice) show `s`.
inline engine::LineTest restIs(int key, int s)
{
    return [key, s](const engine::ReelLine& l) {
        auto o = l.others(key);
        if (is(o[0], key)) return is(o[1], s);
        if (is(o[1], key)) return is(o[0], s);
        return false;
    };
}

// Every reel shows a symbol of `set`.
inline engine::LineTest allIn(SymbolSet set)
{
    return [set = std::move(set)](const engine::ReelLine& l) {
        return isIn(l.v[0], set) && isIn(l.v[1], set) && isIn(l.v[2], set);
    };
}

// The two reels beside the first `key` both show symbols of `set`.
inline engine::LineTest besideIn(int key, SymbolSet set)
{
    return [key, set = std::move(set)](const engine::ReelLine& l) {
        auto o = l.others(key);
        return isIn(o[0], set) && isIn(o[1], set);
    };
}

// Highlights the reels showing a symbol of `symbols`.
inline std::function<engine::Highlight(const engine::ReelLine&)> only(SymbolSet symbols)
{
    return [symbols = std::move(symbols)](const engine::ReelLine& l) {
        engine::Highlight h{};
        for (size_t i = 0; i < 3; ++i) h[i] = isIn(l.v[i], symbols);
        return h;
    };
}

inline engine::LineTest always()
{
    return [](const engine::ReelLine&) { return true; };
}

} // namespace wildmult
