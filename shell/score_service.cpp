// The score service: the rank query at lobby builds with its pop-up, the score
// submission, and the leaderboard page in a web view with its backdrop and
// close button. Requests never wait: replies are handled when they arrive, on
// the UI thread, and a request that fails in any way changes nothing.
#include "shell/score_service.hpp"

#include "shell/Main.hpp"

#include "ads/adManager.hpp"

#include "platform/ads.hpp"
#include "platform/assets.hpp"
#include "platform/log.hpp"
#include "platform/net/http.hpp"
#include "platform/net/url.hpp"
#include "platform/runtime.hpp"
#include "platform/store.hpp"
#include "platform/web_view.hpp"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace shell {

namespace {
constexpr platform::Rect kLeaderViewPort{40, 70, 400, 640};

} // namespace

// An address that cannot be parsed gives the empty result too, the same as https or a loopback
// host.
std::string plainHttpServiceOrigin(const std::string& configured)
{
    platform::net::UrlParts parts;
    if (!platform::net::parseUrl(configured, parts) || parts.scheme != "http") return {};
    if (platform::net::isLoopbackHost(parts.host)) return {};
    return platform::net::originOf(configured);
}

// Strips all slashes at the end, not just one, so "base//" becomes "base". The address builders
// below add their own leading slash and expect a base that has been through here.
std::string serviceBase(const std::string& configured)
{
    std::string base = configured;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string rankQueryUrl(const std::string& base, int64_t score)
{
    return base + "/get/vorlix/currentrank/" + platform::net::percentEncode(std::to_string(score)) + "/";
}

std::string scoreSubmitUrl(const std::string& base) { return base + "/post/vorlix/score/"; }

std::string leaderboardUrl(const std::string& base, int64_t score, const std::string& deviceId)
{
    using platform::net::percentEncode;
    return base + "/get/vorlix/webviewleaderboard/alltime/" + percentEncode(std::to_string(score)) + "/" +
           percentEncode(deviceId);
}

// Put together by hand because the compact output of the JSON library has no blank after the
// colon. Level 7 gives {"levelNumber": 7}.
std::string levelUserData(int64_t level)
{
    return std::string("{").append(nlohmann::json("levelNumber").dump()).append(": ").append(nlohmann::json(level).dump()).append("}");
}

std::vector<std::pair<std::string, std::string>> scoreForm(const std::string& deviceId, int64_t score, int64_t level)
{
    return {{"status", "postScore"},
            {"deviceID", deviceId},
            {"score", std::to_string(score)},
            {"userData", levelUserData(level)}};
}

// The size is checked before parsing, and parsing is asked not to throw, so a malformed body ends
// as no rank instead of an exception. A number and its digits as text give the same result: 42 and
// "42" both become "42".
std::optional<std::string> rankText(const std::string& body)
{
    if (body.size() > kMaxRankReplyBytes) return std::nullopt;
    auto value = nlohmann::json::parse(body, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    // Takes whole values written as floating point, so 12.0 gives "12" and 3.75 gives nothing. The
    // range is checked before the cast, since converting a double beyond the 64-bit range is
    // undefined.
    auto ranked = [](double v) -> std::optional<std::string> {
        if (!std::isfinite(v) || v != std::floor(v) || v < 1.0 || v > static_cast<double>(kMaxRank)) return std::nullopt;
        return std::to_string(static_cast<int64_t>(v));
    };
    // Must come before the signed test, which is also true for unsigned numbers: a value above the
    // signed 64-bit limit would change its meaning when read as signed.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v < 1 || v > static_cast<uint64_t>(kMaxRank)) return std::nullopt;
        return std::to_string(v);
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < 1 || v > kMaxRank) return std::nullopt;
        return std::to_string(v);
    }
    if (value.is_number_float()) return ranked(value.get<double>());
    if (value.is_string()) {
        // A rank written as text: digits only, no leading zero.
        const std::string s = value.get<std::string>();
        // Ten characters are enough for kMaxRank, 1000000000. A larger ten-digit text such as
        // "1000000001" passes here and is turned down by the range check in ranked. Numbers this
        // short are exact in a double.
        if (s.empty() || s.size() > 10 || s[0] == '0') return std::nullopt;
        // Read as unsigned char because isdigit is undefined for negative values, which bytes
        // above 127 can be in a plain char.
        for (unsigned char c : s) {
            if (!std::isdigit(c)) return std::nullopt;
        }
        return ranked(std::strtod(s.c_str(), nullptr));
    }
    return std::nullopt;
}

// --- Main ---------------------------------------------------------------------------

bool Main::profileScore(int64_t& score) const
{
    // Returns false and leaves the output untouched when no usable score is stored. The callers
    // then send nothing, so a default balance is never reported as a score.
    auto v = playerProfile.get("score");
    if (!v.isWhole()) return false;
    score = v.asWhole();
    return true;
}

std::string Main::deviceIdentity() const
{
    auto* admob = rt_.admob();
    return admob ? admob->testDeviceId() : std::string();
}

void Main::loadLeaderRank()
{
    // One query at a time, and none once a rank has arrived in this run.
    if (rankQueryInFlight || leaderPopped) return;
    int64_t score = 0;
    auto* http = rt_.http();
    if (!http || !profileScore(score)) return;
    platform::HttpRequest request;
    request.url = rankQueryUrl(serviceBase(settings_.scoreService), score);
    // The same limit that rankText applies to the body.
    request.maxBodyBytes = kMaxRankReplyBytes;
    // The reply may arrive after this object is gone, so the handler checks the weak pointer
    // before it touches a member.
    std::weak_ptr<platform::DisplayObject> self = weak_from_this();
    const bool sent = http->send(request, [this, self](const platform::HttpReply& reply) {
        if (!self.lock()) return;
        // Cleared before the reply is judged, so after a failed or unreadable reply a later call
        // can ask again.
        rankQueryInFlight = false;
        if (!reply.ok) {
            rt_.log().debug("rank query failed: " + reply.error);
            return;
        }
        auto rank = rankText(reply.body);
        if (!rank) {
            rt_.log().debug("rank query: the reply holds no rank");
            return;
        }
        loadLeaderPopUp(*rank);
    });
    // Relies on the reply arriving after send has returned: a handler run inside send would clear
    // the flag, and this line would set it again and block later queries. A request that could not
    // be sent leaves the flag false.
    rankQueryInFlight = sent;
}

void Main::loadLeaderPopUp(const std::string& rankText)
{
    // Set before the pop-up is created, so a rank that has arrived ends the queries for this run
    // even if the pop-up's asset is missing.
    leaderPopped = true;
    if (leaderPopUp) removeChild(leaderPopUp.get());
    leaderPopUp = rt_.assets().create("leaderRankInfo");
    if (!leaderPopUp) return;
    addChild(leaderPopUp);
    // Under the splash cover it waits: the cover's end shows it.
    leaderPopUp->setVisible(!loadingPageScreen);
    if (auto* text = leaderPopUp->find<platform::TextField>("rankNumber")) text->setText(rankText);
    if (auto* ok = leaderPopUp->findChild("okBtn")) {
        // Held weakly, as the button is part of the pop-up and a strong pointer would keep both
        // alive.
        std::weak_ptr<platform::Clip> own = leaderPopUp;
        ok->onTap("closeLeadPopUp", [this, own](platform::Event&) {
            // OK closes the pop-up it belongs to.
            if (auto p = own.lock()) removeChild(p.get());
            if (own.lock() == leaderPopUp) closeLeadPopUp();
        });
    }
}

void Main::closeLeadPopUp()
{
    if (leaderPopUp) removeChild(leaderPopUp.get());
}

// Sends the score and level as stored in the profile, not as shown on screen. A missing level is
// sent as 1, but a missing score stops the submission.
void Main::submitScore()
{
    int64_t score = 0;
    auto* http = rt_.http();
    if (!http || !profileScore(score)) return;
    auto levelValue = playerProfile.get("levelNumber");
    int64_t level = 1;
    if (levelValue.isNumber() && std::isfinite(levelValue.asNumber())) level = std::llround(levelValue.asNumber());
    platform::HttpRequest request;
    request.method = platform::HttpRequest::Method::PostForm;
    request.url = scoreSubmitUrl(serviceBase(settings_.scoreService));
    request.form = scoreForm(deviceIdentity(), score, level);
    request.maxBodyBytes = 16 * 1024;
    // Nothing listens to the reply.
    http->send(request, [](const platform::HttpReply&) {});
}

// The score is submitted before the page is opened, but send does not wait, so the page may load
// before the submission has been handled. The page address carries the score as well. Without a
// stored score nothing opens.
void Main::showLeaderBoard()
{
    if (leaderBoardOn) return; // one page at a time
    int64_t score = 0;
    if (!profileScore(score)) return;
    submitScore();
    leaderBoardOn = true;

    // The backdrop closes the page when tapped, just like the button, so either one is enough if
    // the other could not be created.
    leaderClose = rt_.assets().create("loading");
    if (leaderClose) {
        leaderClose->setAlpha(1.0);
        addChild(leaderClose);
        leaderClose->onTap("removeLeaderBoard", [this](platform::Event&) { removeLeaderBoard(); });
    }
    closeButtonMc = rt_.assets().create("closeButtonBtn");
    if (closeButtonMc) {
        closeButtonMc->setPosition(240, 40);
        addChild(closeButtonMc);
        closeButtonMc->onTap("removeLeaderBoard", [this](platform::Event&) { removeLeaderBoard(); });
    }
    if (auto* web = rt_.webView()) {
        const std::string base = serviceBase(settings_.scoreService);
        // If the page cannot be opened, the backdrop and the close button stay up and the player
        // leaves through them; removeLeaderBoard then clears the state as usual.
        if (!web->open(leaderboardUrl(base, score, deviceIdentity()), kLeaderViewPort,
                       platform::net::originOf(base))) {
            rt_.log().debug("leaderboard: the page cannot be shown");
        }
    }
}

// Both tap handlers end here. The first call clears the flag and both members, so a second one
// returns at once and does not take another turn in the alternation of ads below.
void Main::removeLeaderBoard()
{
    if (!leaderBoardOn && !leaderClose && !closeButtonMc) return; // already closed
    leaderBoardOn = false;
    if (leaderClose) removeChild(leaderClose.get());
    leaderClose = nullptr;
    if (closeButtonMc) {
        closeButtonMc->removeTaps();
        removeChild(closeButtonMc.get());
    }
    closeButtonMc = nullptr;
    if (auto* web = rt_.webView()) web->close();

    // The first, third ... closing of a run preloads an interstitial, the others show one.
    if (!leaderAds) {
        loadInterAds();
        leaderAds = true;
    } else {
        showInterAds();
        leaderAds = false;
    }
}

} // namespace shell
