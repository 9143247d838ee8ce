#pragma once
// Debug lines: plain lines without levels (and the rare warning), written to standard error and, when
// capture is on, kept in memory so tests can look for them.
#include <string>
#include <vector>

namespace platform {

class Log {
public:
    // Writes one debug line. Lines are never shown to the player.
    void debug(const std::string& line);
    // A problem the person running the game must know of (the profile cannot be
    // saved): always written to standard error as "quenmara: warning: ...",
    // and kept like a debug line.
    void warning(const std::string& line);

    // Echo to standard error (on by default; tests may turn it off).
    void setEcho(bool on) { echo_ = on; }
    // Keep every line in memory for `lines()`.
    void setCapture(bool on) { capture_ = on; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    void clear() { lines_.clear(); }

private:
    bool echo_ = true;
    bool capture_ = false;
    std::vector<std::string> lines_;
};

} // namespace platform
