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
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(amount * 100.0) / 100.0);
    std::string text = buf;
    std::string sign;
    if (!text.empty() && text[0] == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    std::string decimals = text.substr(text.size() - 3);
    return sign + groupDigits(text.substr(0, text.size() - 3)) + decimals;
}

void fitText(platform::TextField& field)
{
    // Limits are taken once, before the loop.
    const double widthLimit = std::trunc(field.boxWidth() * std::abs(field.scaleX()) - 4.0);
    const double heightLimit = std::trunc(field.boxHeight() * std::abs(field.scaleY()));
    platform::TextFormat format = field.format();
    while ((field.textWidth() > widthLimit || field.textHeight() > heightLimit) && format.size > kMinFontSize) {
        format.size = std::max(kMinFontSize, std::trunc(format.size) - 1.0);
        field.setFormat(format);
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
