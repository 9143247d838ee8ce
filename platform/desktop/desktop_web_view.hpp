#pragma once
// The desktop's embedded web page. Built with WebKitGTK (when the build found
// it), the page is a borderless window laid over the game window's view port
// and following it; navigation away from the page's origin and new windows are
// refused, and https certificates are checked. Without WebKitGTK, or when no
// GTK display can be opened, the page opens in the system browser instead.
#include "platform/geometry.hpp"
#include "platform/web_view.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Log;
class UrlOpener;

class DesktopWebView final : public WebView {
public:
    // Maps a rectangle in design units to screen pixels (the window's place
    // included); empty when the window cannot tell.
    using ToScreen = std::function<std::optional<Rect>(Rect)>;

    DesktopWebView(UrlOpener& browser, Log& log, ToScreen toScreen);
    ~DesktopWebView() override;
    DesktopWebView(const DesktopWebView&) = delete;
    DesktopWebView& operator=(const DesktopWebView&) = delete;

    bool open(const std::string& url, Rect viewPort, const std::string& allowedOrigin) override;
    // A plain-http origin whose pages may be shown (a service configured so).
    void setPlainHttpOrigin(std::string origin) { plainHttpOrigin_ = std::move(origin); }
    void close() override;
    bool isOpen() const override { return open_; }
    // Keeps the page over the view port and lets the page do its work; called
    // once per frame from the main loop.
    void poll();
    // Whether this build can embed pages at all.
    static bool embedded();

private:
    struct Embedded;
    UrlOpener& browser_;
    Log& log_;
    ToScreen toScreen_;
    bool open_ = false;
    Rect viewPort_{};
    std::unique_ptr<Embedded> page_;
    std::string plainHttpOrigin_;
};

} // namespace platform
