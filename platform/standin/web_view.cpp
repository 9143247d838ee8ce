/*
 * Checks and records page openings, with at most one page open at a time.
 */
#include "platform/standin/web_view.hpp"

#include "platform/net/url.hpp"

namespace platform {

bool RecordingWebView::open(const std::string& url, Rect viewPort, const std::string& allowedOrigin)
{
    // This runs before the checks, so a refused address still closes the previous page.
    close();
    if (allowedOrigin.empty() || net::originOf(url) != allowedOrigin || !net::isReachableServiceUrl(url)) return false;
    opened_.push_back({url, viewPort, allowedOrigin});
    open_ = true;
    return true;
}

void RecordingWebView::close()
{
    if (!open_) return;
    open_ = false;
    ++closes_;
}

} // namespace platform
