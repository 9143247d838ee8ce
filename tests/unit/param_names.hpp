#pragma once
// Readable names for the cases of parameterised tests (GoogleTest takes only
// letters, digits and underscores): -7.25 is "minus7_25".
#include <cstdint>
#include <cstdio>
#include <string>

namespace paramnames {

inline std::string numberName(const std::string& printed)
{
    std::string out;
    for (char ch : printed) {
        if (ch == '-') out += "minus";
        else if (ch == '.') out += '_';
        else out += ch;
    }
    return out;
}

inline std::string numberName(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return numberName(std::string(buf));
}

inline std::string numberName(int64_t v) { return numberName(std::to_string(v)); }

} // namespace paramnames
