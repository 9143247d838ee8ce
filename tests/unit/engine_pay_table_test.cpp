// game1's pay table and suspense trigger, as tables of cases: the cases the
// machine's rules single out, and every group's first and last rule.
#include "engine/game1.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Highlight;

constexpr Highlight kAll{true, true, true};
constexpr Highlight kNone{false, false, false};

struct PayCase {
    double a, b, c;
    double timesBet;
    int bulb;
    Highlight highlight;
};

TEST(Game1PayTable, Lines)
{
    const PayCase cases[] = {
        // Singled out by the rules.
        {0, 0, 0, 250, 3, kAll},
        {0, 4, 2, 900, 7, kAll},
        {2, 0, 12, 40, 7, kAll},
        {2, 0, 1, 0, 1, kNone}, // group 4 decides and no rule of it matches
        {6, 3, 0, 10, 1, {true, false, true}},
        {6, 2.5, 1, 0.5, 1, {true, false, false}},
        {1, 3, 5, 1, 1, kAll},
        {0, 4, 6, 10, 1, {true, false, true}}, // 4.8 comes before the 4s
        {0, 4, 4, 50, 3, kAll},               // two 4s
        {0, 0, 4, 50, 3, kAll},               // two 0s
        {0, 2.5, 6, 10, 1, {true, false, true}},
        {0, 0, 2.5, 0, 1, kNone},
        {4, 2.5, 4, 0, 1, kNone},
        {2.5, 2.5, 2.5, 0, 1, kNone},
        {1, 2, 3, 0, 1, kNone},
        // Group 1, three alike: first and last rule.
        {4, 4, 4, 100, 3, kAll},
        {6, 6, 6, 2, 1, kAll},
        // Group 2, two 0s.
        {0, 2, 0, 300, 7, kAll},
        {6, 0, 0, 20, 1, kAll},
        // Group 3, two 4s.
        {4, 2, 4, 90, 7, kAll},
        {6, 4, 4, 6, 1, kAll},
        // Group 4, one 0.
        {2, 0, 2, 300, 7, kAll},
        {1, 4, 0, 90, 8, kAll},
        {3, 1, 0, 10, 8, kAll}, // 4.9
        // Group 5, one 4 and no 0.
        {2, 4, 2, 90, 7, kAll},
        {5, 1, 4, 3, 8, kAll},
        {4, 6, 3, 3, 1, {true, true, false}}, // 5.8
        {12, 2, 4, 12, 7, kAll},               // 5.3
        // Group 6, no wild.
        {1, 3, 5, 1, 1, kAll},
        {2, 12, 12, 4, 7, kAll},
        {6, 6, 1, 1, 1, {true, true, false}},
        {3, 5, 6, 0.5, 1, {false, false, true}},
    };
    const auto table = engine::game1::payTable();
    for (const auto& c : cases) {
        auto r = table.evaluate(engine::ReelLine{{c.a, c.b, c.c}});
        std::string line = std::to_string(c.a) + "-" + std::to_string(c.b) + "-" + std::to_string(c.c);
        EXPECT_DOUBLE_EQ(r.timesBet, c.timesBet) << line << " (" << r.rule << ")";
        EXPECT_EQ(r.bulb, c.bulb) << line;
        EXPECT_EQ(r.highlight, c.highlight) << line;
    }
}

TEST(Game1SuspenseTrigger, Pairs)
{
    struct Case {
        double a, b;
        bool runs;
    };
    const Case cases[] = {
        {2, 2, true},   {4, 3, true},   {3, 4, true},    {0, 6, false},  {6, 0, false}, {4, 6, false},
        {0, 0, true},   {4, 4, true},   {6, 6, true},    {0, 4, true},   {12, 0, true}, {1, 3, false},
        {12, 2, false}, {2.5, 2.5, false}, {0, 2.5, false}, {4, 2.5, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::game1::suspenseTrigger(c.a, c.b), c.runs) << c.a << "-" << c.b;
    }
}

} // namespace
