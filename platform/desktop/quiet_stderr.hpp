#pragma once
// Silences standard error for a scope: the system libraries SDL loads (ALSA,
// PulseAudio, Wayland...) write their own complaints there while SDL probes
// them, and the game reports the outcome itself in one plain line.
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace platform::desktop {

class QuietStderr {
public:
    QuietStderr()
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

} // namespace platform::desktop
