#pragma once
// Stand-ins for the social SDK and the browser, shared by the desktop and the
// test backend: they record what the game asked for.
#include "platform/services.hpp"

#include <string>
#include <vector>

namespace platform {

class Log;

// Records create and initFacebook. With a log it writes one line per call,
// never the application id or the second key.
class StandInSocial final : public SocialService {
public:
    explicit StandInSocial(Log* log = nullptr, bool supported = true, bool facebook = true)
        : log_(log), supported_(supported), facebook_(facebook) {}

    bool supported() const override { return supported_; }
    bool supportsFacebook() const override { return facebook_; }
    void setSupported(bool on) { supported_ = on; }
    void setSupportsFacebook(bool on) { facebook_ = on; }

    void create() override;
    void initFacebook(const std::string& appId, const std::string& second) override;

    struct FacebookInit {
        std::string appId;
        std::string second;
    };
    int createCalls() const { return createCalls_; }
    const std::vector<FacebookInit>& facebookInits() const { return inits_; }

private:
    Log* log_;
    bool supported_;
    bool facebook_;
    int createCalls_ = 0;
    std::vector<FacebookInit> inits_;
};

// Records every address it was asked to open; opens nothing.
class RecordingUrlOpener final : public UrlOpener {
public:
    struct Request {
        std::string url;
        std::string target;
    };
    void openUrl(const std::string& url, const std::string& target) override { requests_.push_back({url, target}); }
    const std::vector<Request>& requests() const { return requests_; }

private:
    std::vector<Request> requests_;
};

} // namespace platform
