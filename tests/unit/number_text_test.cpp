// Credit amounts as text and the font fitting of fixed-size fields.
#include "shell/number_text.hpp"

#include "platform/scene.hpp"

#include "tests/unit/param_names.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <memory>
#include <ostream>

namespace {

// Every character is 0.6 of the font size wide, one size high.
class FixedMetrics : public platform::TextMetrics {
public:
    platform::Point measure(const std::string& text, const platform::TextFormat& f) const override
    {
        ++calls;
        return {static_cast<double>(text.size()) * f.size * 0.6, f.size};
    }
    // Mutable because measure is const; it lets a test bound how often the fitting loop measures.
    mutable int calls = 0;
};

struct FormatCase {
    int64_t amount;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the case when a test
// fails.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.amount << " as \"" << c.text << "\""; }

class FormatNumber : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumber, GroupsDigitsByThree)
{
    EXPECT_EQ(shell::formatNumber(GetParam().amount), GetParam().text);
}

// 999 and 1000 lie on either side of the first separator, the largest int64_t has the most digits,
// and -100 shows that the sign does not count as a digit, which would give "-,100".
INSTANTIATE_TEST_SUITE_P(Amounts, FormatNumber,
                         testing::Values(FormatCase{0, "0"}, FormatCase{999, "999"}, FormatCase{1000, "1,000"},
                                         FormatCase{15000, "15,000"}, FormatCase{100000, "100,000"},
                                         FormatCase{10000000, "10,000,000"},
                                         FormatCase{9223372036854775807LL, "9,223,372,036,854,775,807"},
                                         FormatCase{-100, "-100"}, FormatCase{-1500, "-1,500"}),
                         [](const auto& info) { return "amount_" + paramnames::numberName(info.param.amount); });

struct ProgressiveCase {
    double amount;
    const char* text;
};

// The default six significant digits would print 10000000.01 and 10000000.1 alike, as 1e+07.
void PrintTo(const ProgressiveCase& c, std::ostream* os)
{
    *os << std::setprecision(12) << c.amount << " as \"" << c.text << "\"";
}

class FormatProgressive : public testing::TestWithParam<ProgressiveCase> {};

TEST_P(FormatProgressive, AlwaysShowsTwoDecimals)
{
    EXPECT_EQ(shell::formatProgressiveNumber(GetParam().amount), GetParam().text);
}

// Rounding has to come before grouping: 999.995 carries into a fourth digit, which then needs a
// separator. The case names must be unique, and ten significant digits just keep 10000000.01 apart
// from 10000000.
INSTANTIATE_TEST_SUITE_P(Amounts, FormatProgressive,
                         testing::Values(ProgressiveCase{10000000.0, "10,000,000.00"},
                                         ProgressiveCase{10000000.01, "10,000,000.01"},
                                         ProgressiveCase{10000000.1, "10,000,000.10"},
                                         ProgressiveCase{999.994, "999.99"}, ProgressiveCase{999.995, "1,000.00"},
                                         ProgressiveCase{0.5, "0.50"}, ProgressiveCase{123456.78, "123,456.78"}),
                         [](const auto& info) { return "amount_" + paramnames::numberName(info.param.amount); });

TEST(SetText, TextThatFitsLeavesTheFontAlone)
{
    auto metrics = std::make_shared<FixedMetrics>();
    platform::TextField field(metrics, 200, 30);
    platform::TextFormat f;
    f.size = 20;
    field.setFormat(f);
    // "15,000" is 6 * 12 = 72 wide, well inside the 196 left of the field's 200.
    shell::setText(field, 15000);
    EXPECT_EQ(field.text(), "15,000");
    EXPECT_EQ(field.format().size, 20);
}

TEST(SetText, ShrinksOnePointAtATimeUntilItFits)
{
    auto metrics = std::make_shared<FixedMetrics>();
    // Just wide enough for "999,999" (7 characters) at size 20: 7 * 12 = 84 <= 88 - 4.
    platform::TextField field(metrics, 88, 30);
    platform::TextFormat f;
    f.size = 20;
    field.setFormat(f);
    // The text is exactly as wide as the room, 84, so an equal width counts as fitting.
    shell::setText(field, 999999);
    EXPECT_EQ(field.format().size, 20);
    // "1,000,000" is 9 characters: it fits at 15 (81 <= 84) but not at 16 (86.4).
    shell::setText(field, 1000000);
    EXPECT_EQ(field.text(), "1,000,000");
    EXPECT_EQ(field.format().size, 15);
    // The font never grows back for a shorter number.
    shell::setText(field, 5);
    EXPECT_EQ(field.format().size, 15);
}

TEST(SetText, HeightLimitAlsoShrinks)
{
    auto metrics = std::make_shared<FixedMetrics>();
    // "1" is only 14.4 wide at size 24, so height alone forces the change. The full 18 is usable:
    // the 4 taken off the width has no counterpart here.
    platform::TextField field(metrics, 500, 18);
    platform::TextFormat f;
    f.size = 24;
    field.setFormat(f);
    shell::setText(field, 1);
    EXPECT_EQ(field.format().size, 18);
}

TEST(SetText, StopsAtTheSmallestSizeWhenNothingFits)
{
    auto metrics = std::make_shared<FixedMetrics>();
    // Less than the 4 kept free of the width, so no size can fit and only the lower limit ends the
    // shrinking.
    platform::TextField field(metrics, 3, 2);
    platform::TextFormat f;
    f.size = 30.7;
    field.setFormat(f);
    shell::setText(field, 123456789);
    EXPECT_EQ(field.format().size, shell::kMinFontSize);
    // Steps of one point from 30 stay well below this; a loop that missed its lower limit would
    // not.
    EXPECT_LT(metrics->calls, 100);
}

TEST(SetText, FractionalSizeIsCutBeforeLowering)
{
    auto metrics = std::make_shared<FixedMetrics>();
    platform::TextField field(metrics, 40, 30);
    platform::TextFormat f;
    // Cut to 12 first, then lowered in whole points to 8. Lowering 12.9 directly would pass 8.9
    // (37.38, too wide) and end at 7.9.
    f.size = 12.9;
    field.setFormat(f);
    shell::setText(field, 100000); // "100,000": 7 chars; fits at 8 (33.6 <= 36), not at 9 (37.8)
    EXPECT_EQ(field.format().size, 8);
}

TEST(SetProgressiveText, FitsLikeSetText)
{
    auto metrics = std::make_shared<FixedMetrics>();
    platform::TextField field(metrics, 100, 30);
    platform::TextFormat f;
    f.size = 20;
    field.setFormat(f);
    shell::setProgressiveText(field, 10000000.01);
    EXPECT_EQ(field.text(), "10,000,000.01");
    // 96 is the field's 100 less the 4 kept free, the same margin as for whole amounts.
    EXPECT_LE(field.textWidth(), 96);
    EXPECT_EQ(field.format().size, 12); // 13 chars: 12 -> 93.6 fits, 13 -> 101.4 does not
}

} // namespace
