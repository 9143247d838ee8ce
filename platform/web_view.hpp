#pragma once
// An embedded web page laid over part of the screen. The game opens at most
// one page at a time; opening another replaces it. The page may only show
// addresses of the origin it was opened for: the first address must belong to
// it, and navigation away from it is refused.
#include "platform/geometry.hpp"

#include <string>

namespace platform {

class WebView {
public:
    virtual ~WebView() = default;
    // Opens `url` over `viewPort` (design units). `allowedOrigin` is the
    // scheme, host and port ("https://host", "http://127.0.0.1:8080") the page
    // must stay on. Returns false, showing nothing, when the page cannot be shown
    // or the address is not on that origin.
    virtual bool open(const std::string& url, Rect viewPort, const std::string& allowedOrigin) = 0;
    // Detaches the page from the screen, clears its view port and disposes of it.
    // Harmless when none is open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace platform
