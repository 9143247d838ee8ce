#include "shell/number_text.hpp"

#include "platform/scene.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shell {

namespace {
// Groups a run of digits from the right.
std::string groupDigits(const std::string& digits)
{
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}
} // namespace

std::string formatNumber(int64_t amount)
{
    // The sign stays in front of the groups (no "-,100").
    std::string sign = amount < 0 ? "-" : "";
    uint64_t magnitude = amount < 0 ? uint64_t(0) - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    return sign + groupDigits(std::to_string(magnitude));
}

std::string formatProgressiveNumber(double amount)
{
    if (!std::isfinite(amount)) amount = 0.0;
    // Whole hundredths, rounded as "%.2f" of the amount rounded to cents; written
    // by hand, since the jackpot shows a new amount 14 times a second.
    double cents = std::round(amount * 100.0);
    if (std::fabs(cents) >= 9.0e18) {
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.2f", cents / 100.0);
        std::string text = buf, sign;
        if (!text.empty() && text[0] == '-') {
            sign = "-";
            text.erase(0, 1);
        }
        return sign + groupDigits(text.substr(0, text.size() - 3)) + text.substr(text.size() - 3);
    }
    int64_t h = static_cast<int64_t>(cents);
    std::string sign = h < 0 ? "-" : "";
    uint64_t m = h < 0 ? uint64_t(0) - static_cast<uint64_t>(h) : static_cast<uint64_t>(h);
    std::string out = sign + groupDigits(std::to_string(m / 100));
    out += '.';
    out += static_cast<char>('0' + (m % 100) / 10);
    out += static_cast<char>('0' + m % 10);
    return out;
}

void fitText(platform::TextField& field)
{
    // Limits are taken once, before the loop.
    const double widthLimit = std::trunc(field.boxWidth() * std::abs(field.scaleX()) - 4.0);
    const double heightLimit = std::trunc(field.boxHeight() * std::abs(field.scaleY()));
    platform::TextFormat format = field.format();
    platform::Point size = field.textSize();
    while ((size.x > widthLimit || size.y > heightLimit) && format.size > kMinFontSize) {
        format.size = std::max(kMinFontSize, std::trunc(format.size) - 1.0);
        field.setFormat(format);
        size = field.textSize();
    }
}

void setText(platform::TextField& field, int64_t amount)
{
    field.setText(formatNumber(amount));
    fitText(field);
}

void setProgressiveText(platform::TextField& field, double amount)
{
    field.setText(formatProgressiveNumber(amount));
    fitText(field);
}

} // namespace shell
