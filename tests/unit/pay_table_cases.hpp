#pragma once
// Table cases for a machine's pay table: three reel values, the win in bets
// and, where it is checked, the light bulb and the highlighted reels.
#include "engine/pay_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace paycases {

const engine::Highlight kAll{true, true, true};
const engine::Highlight kNone{false, false, false};

struct Line {
    std::array<double, 3> v;
    double times;
    int bulb = -1; // -1: not checked
    engine::Highlight highlight = kAll;
};

inline std::string valueText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Every line through the table: its win, its bulb where given, and the reels
// it highlights (none when it pays nothing).
inline void checkTable(const engine::PayTable& table, const std::vector<Line>& lines, const char* machine)
{
    for (const auto& l : lines) {
        auto r = table.evaluate(engine::ReelLine{l.v});
        std::string where = std::string(machine) + " " + valueText(l.v[0]) + "-" + valueText(l.v[1]) + "-" +
                            valueText(l.v[2]) + " (" + r.rule + ")";
        EXPECT_DOUBLE_EQ(r.timesBet, l.times) << where;
        if (l.times > 0 && l.bulb >= 0) {
            EXPECT_EQ(r.bulb, l.bulb) << where;
        }
        EXPECT_EQ(r.pays() ? r.highlight : kNone, l.times > 0 ? l.highlight : kNone) << where;
    }
}

} // namespace paycases
