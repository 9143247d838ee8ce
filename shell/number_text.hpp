#pragma once
// Credit amounts as text: "," between groups of three digits, in fixed-size
// text fields whose font is made smaller, one point at a time, until the text
// fits. The font never grows back and stops shrinking at kMinFontSize.
#include <cstdint>
#include <string>

namespace platform {
class TextField;
}

namespace shell {

constexpr double kMinFontSize = 6.0;

// 15000 -> "15,000". Amounts are whole; a fraction is rounded away.
std::string formatNumber(int64_t amount);
// 10000000.1 -> "10,000,000.10": always two decimals.
std::string formatProgressiveNumber(double amount);

// Writes the grouped amount into the field and fits the font.
void setText(platform::TextField& field, int64_t amount);
// The same for amounts with two decimals (jackpot counters).
void setProgressiveText(platform::TextField& field, double amount);
// Lowers the field's font size until its text fits its box (width minus 4).
void fitText(platform::TextField& field);

} // namespace shell
