#pragma once
// The test backend's web view: shows nothing and records what the game asked
// for. It refuses an address outside the given origin, as every web view does.
#include "platform/web_view.hpp"

#include <string>
#include <vector>

namespace platform {

class RecordingWebView final : public WebView {
public:
    struct Opened {
        std::string url;
        Rect viewPort;
        std::string allowedOrigin;
    };

    bool open(const std::string& url, Rect viewPort, const std::string& allowedOrigin) override;
    void close() override;
    bool isOpen() const override { return open_; }

    const std::vector<Opened>& opened() const { return opened_; }
    int closeCount() const { return closes_; }
    // The page on the screen now (empty when none).
    std::string currentUrl() const { return open_ && !opened_.empty() ? opened_.back().url : std::string(); }
    Rect currentViewPort() const { return open_ && !opened_.empty() ? opened_.back().viewPort : Rect{}; }

private:
    std::vector<Opened> opened_;
    bool open_ = false;
    int closes_ = 0;
};

} // namespace platform
