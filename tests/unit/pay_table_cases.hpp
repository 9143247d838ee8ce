#pragma once
// Table cases for a machine's pay table: three reel values, the win in bets
// and, where it is checked, the light bulb and the highlighted reels; and the
// orders of three values, for rules that hold in any order.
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
    int bulb = -1; // -1: the table's usual bulb (see checkTable)
    engine::Highlight highlight = kAll;
};

inline std::string valueText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// All orders of three values.
inline std::vector<std::array<double, 3>> orders(double a, double b, double c)
{
    return {{a, b, c}, {a, c, b}, {b, a, c}, {b, c, a}, {c, a, b}, {c, b, a}};
}

// Every line through the table: its win, its bulb where given (else
// `usualBulb`, unless that is -1 too), and the reels it highlights (none when
// it pays nothing).
inline void checkTable(const engine::PayTable& table, const std::vector<Line>& lines, const char* machine,
                       int usualBulb = -1)
{
    for (const auto& l : lines) {
        const int bulb = l.bulb >= 0 ? l.bulb : usualBulb;
        auto r = table.evaluate(engine::ReelLine{l.v});
        std::string where = std::string(machine) + " " + valueText(l.v[0]) + "-" + valueText(l.v[1]) + "-" +
                            valueText(l.v[2]) + " (" + r.rule + ")";
        EXPECT_DOUBLE_EQ(r.timesBet, l.times) << where;
        if (l.times > 0 && bulb >= 0) {
            EXPECT_EQ(r.bulb, bulb) << where;
        }
        EXPECT_EQ(r.pays() ? r.highlight : kNone, l.times > 0 ? l.highlight : kNone) << where;
    }
}

} // namespace paycases
