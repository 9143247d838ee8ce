/*
 * Sends lines to standard error as they arrive and, while capture is on, also appends them to a
 * list that keeps growing until cleared, which `contains` scans for a case-sensitive substring.
 */
#include "platform/log.hpp"

#include <cstdio>

namespace platform {

void Log::debug(const std::string& line)
{
    if (echo_) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (capture_) {
        lines_.push_back(line);
    }
}

void Log::warning(const std::string& line)
{
    std::fprintf(stderr, "quenmara: warning: %s\n", line.c_str());
    if (capture_) {
        lines_.push_back("warning: " + line);
    }
}

bool Log::contains(const std::string& text) const
{
    for (const auto& l : lines_) {
        if (l.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace platform
