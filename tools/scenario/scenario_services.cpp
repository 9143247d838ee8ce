// The scenario steps for the outside services' stand-ins: the two ad networks,
// the web view, HTTP and the loopback score service (see tools/README.md).
#include "tools/scenario/scenario.hpp"

#include "platform/runtime.hpp"

#include <chrono>
#include <cstdlib>

namespace scenario {

namespace {
// Reads the whole word as a double with strtod and succeeds when nothing is left over: "250" and
// "1e3" pass, "12x" fails. The sign and range are not checked, so a caller that needs a minimum or
// an index tests for it afterwards.
bool number(const std::string& w, double& out)
{
    // strtod converts nothing from an empty word and leaves end on the terminating zero, which the
    // last test would take for a good 0.
    if (w.empty()) return false;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// Backs the expectations that compare a count. On a mismatch the message holds the actual value
// alone; what the scenario wanted is not repeated in it.
bool count(const std::string& what, size_t actual, const std::string& want, std::string& error)
{
    double n = 0;
    if (!number(want, n)) {
        error = "not a number: " + want;
        return false;
    }
    if (actual != static_cast<size_t>(n)) {
        error = what + " is " + std::to_string(actual);
        return false;
    }
    return true;
}
} // namespace

// Matches the step by its word count and fixed words, one form after another, and ends in the
// usage text when none fits. It uses platform_ without a test, so the game has to be started
// before it is called. Forms that change what a network will answer return at once; those that
// make something happen run a frame first.
bool Runner::adsStep(const std::vector<std::string>& w, std::string& error)
{
    auto& admob = platform_->admob();
    auto& vungle = platform_->vungle();
    const std::string usage =
        "usage: ads vungle|admob-video|interstitial filled|empty | ads video complete|skip | ads interstitial dismiss"
        " | ads event NAME [completed|skipped] | ads repeat vungle|admob | ads delay N | ads fail admob|vungle CALL on|off";
    // This form is recognised by its last word, so any three-word step ending in filled or empty
    // is settled here, and an unknown middle word gets the usage text.
    if (w.size() == 3 && (w[2] == "filled" || w[2] == "empty")) {
        const bool on = w[2] == "filled";
        if (w[1] == "vungle") vungle.setFill(on);
        else if (w[1] == "admob-video") admob.setVideoFill(on);
        else if (w[1] == "interstitial") admob.setInterstitialFill(on);
        else {
            error = usage;
            return false;
        }
        return true;
    }
    if (w.size() == 3 && w[1] == "video" && (w[2] == "complete" || w[2] == "skip")) {
        const bool complete = w[2] == "complete";
        // The scenario doesn't name the network: Vungle is asked first, then AdMob, and the step
        // acts on the one with a video playing.
        if (vungle.videoPlaying()) {
            // Watching to the end has to be reported before the close, while the video is still
            // playing. A skip is the close alone.
            if (complete) vungle.videoWatchedToEnd();
            vungle.closeVideo();
        } else if (admob.videoPlaying()) {
            if (complete) admob.videoWatchedToEnd();
            admob.closeVideo();
        } else {
            error = "no video is playing";
            return false;
        }
        // One frame runs before the step returns, so the next step of the scenario meets the game
        // after that frame.
        platform_->frames(1);
        return true;
    }
    if (w.size() == 3 && w[1] == "interstitial" && w[2] == "dismiss") {
        if (!admob.dismissInterstitial()) {
            error = "no interstitial is shown";
            return false;
        }
        platform_->frames(1);
        return true;
    }
    // Raises a network's event directly, without asking whether a video or an interstitial is up,
    // so a scenario can deliver events late, twice or out of order.
    if (w.size() >= 3 && w[1] == "event") {
        using platform::AdMobEvent;
        const std::string& name = w[2];
        // This is the one event with a fourth word. The others insist on exactly three, so "ads
        // event admob-closed completed" ends in the list of events.
        if (name == "vungle-finished" && w.size() == 4 && (w[3] == "completed" || w[3] == "skipped")) {
            vungle.raiseFinished(w[3] == "completed");
        } else if (w.size() == 3 && name == "admob-started") {
            admob.raise(AdMobEvent::RewardedStarted);
        } else if (w.size() == 3 && name == "admob-rewarded") {
            admob.raise(AdMobEvent::Rewarded);
        } else if (w.size() == 3 && name == "admob-closed") {
            admob.raise(AdMobEvent::RewardedClosed);
        } else if (w.size() == 3 && name == "interstitial-dismissed") {
            admob.raise(AdMobEvent::InterstitialDismissed);
        } else {
            error = "events: vungle-finished completed|skipped, admob-started, admob-rewarded, admob-closed, "
                    "interstitial-dismissed";
            return false;
        }
        platform_->frames(1);
        return true;
    }
    if (w.size() == 3 && w[1] == "repeat" && (w[2] == "vungle" || w[2] == "admob")) {
        // Each network keeps its own outbox, so the repeat concerns the last group of the named
        // one; false means there was nothing to repeat.
        bool any = w[2] == "vungle" ? vungle.outbox().repeatLastGroup() : admob.outbox().repeatLastGroup();
        if (!any) {
            error = w[2] + " has raised no events yet";
            return false;
        }
        platform_->frames(1);
        return true;
    }
    if (w.size() == 3 && w[1] == "delay") {
        double n = 0;
        // The test comes before the cast to int, so 0.5 is refused here instead of becoming 0,
        // while 2.9 passes and becomes 2.
        if (!number(w[2], n) || n < 1) {
            error = "usage: ads delay FRAMES (1 or more)";
            return false;
        }
        // Both networks get the same delay; the step has no form for setting just one.
        admob.outbox().setDelay(static_cast<int>(n));
        vungle.outbox().setDelay(static_cast<int>(n));
        return true;
    }
    if (w.size() == 5 && w[1] == "fail" && (w[4] == "on" || w[4] == "off")) {
        // The call name is handed on as written and not compared with a list here, so this step
        // does not report a misspelt one.
        if (w[2] == "admob") admob.setFailing(w[3], w[4] == "on");
        else if (w[2] == "vungle") vungle.setFailing(w[3], w[4] == "on");
        else {
            error = usage;
            return false;
        }
        return true;
    }
    error = usage;
    return false;
}

// Serves two commands with different needs: await wants a started game, while the rest wants the
// loopback server and works without platform_. That is why each test stands in its own branch.
bool Runner::serverStep(const std::vector<std::string>& w, std::string& error)
{
    if (w[0] == "await") {
        if (w.size() != 2 || w[1] != "http") {
            error = "usage: await http";
            return false;
        }
        if (!platform_) {
            error = "'await' needs the game started (use start first)";
            return false;
        }
        // The limit is in milliseconds and the message below repeats it as 5 s, so change the two
        // together.
        if (!platform_->settleHttp(5000)) {
            error = "HTTP requests are still on their way after 5 s";
            return false;
        }
        platform_->frames(1);
        return true;
    }
    if (!server_) {
        error = "no loopback score service: use 'setting score-service loopback' first";
        return false;
    }
    double status = 0, delay = 0;
    // The numbers are read inside the condition, so a word that is not a number falls through to
    // the usage text. With four words the last test is skipped and delay stays 0: rank 200 "ok"
    // 250 replies after 250 ms, rank 200 "ok" has no delay.
    if ((w.size() == 4 || w.size() == 5) && w[1] == "rank" && number(w[2], status) &&
        (w.size() == 4 || number(w[4], delay))) {
        server_->setRankReply(static_cast<int>(status), w[3], std::chrono::milliseconds(static_cast<int>(delay)));
        return true;
    }
    error = "usage: server rank STATUS \"BODY\" [DELAY_MS]";
    return false;
}

// Returns true when the expectation holds. On false the caller has to look at handled: true means
// the expectation failed or was badly written and error says why, false means the subject is not
// dealt with here and error is untouched. w needs at least two words, since w[1] is read at once.
bool Runner::expectServices(const std::vector<std::string>& w, std::string& error, bool& handled)
{
    handled = true;
    const std::string& what = w[1];
    if (what == "ads") {
        auto& admob = platform_->admob();
        auto& vungle = platform_->vungle();
        if (w.size() == 4 && w[2] == "banner") {
            // Hidden and none are different states: a hidden banner still exists but is not
            // visible.
            std::string state = !admob.bannerExists() ? "none" : admob.bannerVisible() ? "shown" : "hidden";
            if (state != w[3]) {
                error = "the banner is " + state;
                return false;
            }
            return true;
        }
        if (w.size() == 4 && w[2] == "interstitial") {
            std::string state = admob.interstitialShown() ? "shown" : "none";
            if (state != w[3]) {
                error = "the interstitial is " + state;
                return false;
            }
            return true;
        }
        if (w.size() == 4 && w[2] == "video") {
            // Either network's video counts as playing, so this can't tell which one it is.
            std::string state = vungle.videoPlaying() ? "playing" : admob.videoPlaying() ? "playing" : "none";
            if (state != w[3]) {
                error = "the video is " + state;
                return false;
            }
            return true;
        }
        if (w.size() == 6 && w[2] == "calls" && (w[3] == "admob" || w[3] == "vungle")) {
            int n = w[3] == "admob" ? admob.callCount(w[4]) : vungle.callCount(w[4]);
            return count(w[3] + " " + w[4] + " calls", static_cast<size_t>(n), w[5], error);
        }
        error = "usage: expect ads banner shown|hidden|none | expect ads interstitial shown|none | "
                "expect ads video playing|none | expect ads calls admob|vungle CALL N";
        return false;
    }
    if (what == "webview") {
        auto& web = platform_->webView();
        if (w.size() == 3 && w[2] == "closed") {
            if (web.isOpen()) {
                error = "the web view shows " + web.currentUrl();
                return false;
            }
            return true;
        }
        if (w.size() == 4 && w[2] == "open") {
            // An open view with another address fails as well; the comparison is exact, and the
            // message tells the two cases apart.
            if (!web.isOpen() || web.currentUrl() != w[3]) {
                error = web.isOpen() ? "the web view shows " + web.currentUrl() : "no web view is open";
                return false;
            }
            return true;
        }
        if (w.size() == 4 && w[2] == "opened") return count("pages opened", web.opened().size(), w[3], error);
        if (w.size() == 7 && w[2] == "viewport") {
            auto r = web.currentViewPort();
            double v[4];
            for (int i = 0; i < 4; ++i) {
                // Words 3 to 6 are X, Y, W and H, read into v[0] to v[3].
                if (!number(w[3 + static_cast<size_t>(i)], v[i])) {
                    error = "not a number: " + w[3 + static_cast<size_t>(i)];
                    return false;
                }
            }
            // Compared without tolerance, so the scenario must give the values exactly.
            if (r.x != v[0] || r.y != v[1] || r.w != v[2] || r.h != v[3]) {
                error = "the view port is " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                        std::to_string(r.w) + " " + std::to_string(r.h);
                return false;
            }
            return true;
        }
        error = "usage: expect webview open \"URL\" | closed | opened N | viewport X Y W H";
        return false;
    }
    // An http expectation in any other form has no usage text of its own; it drops to the end and
    // is reported as not handled.
    if (what == "http" && w.size() == 4 && w[2] == "requests") {
        return count("recorded HTTP requests", platform_->recordingHttp().requests().size(), w[3], error);
    }
    if (what == "server") {
        if (!server_) {
            error = "no loopback score service";
            return false;
        }
        // Held in a local list, so the count, the range test and the reference r below all refer
        // to the same requests, whatever arrives meanwhile.
        auto requests = server_->requests();
        if (w.size() == 4 && w[2] == "requests") return count("server requests", requests.size(), w[3], error);
        double index = 0;
        if (w.size() >= 4 && number(w[3], index)) {
            // Scenarios count requests from 1: with three recorded, 1 to 3 are valid and 3 reads
            // element 2. The test must stay ahead of the subtraction, where 0 would wrap round to
            // a huge index.
            if (index < 1 || index > static_cast<double>(requests.size())) {
                error = "the server has " + std::to_string(requests.size()) + " requests";
                return false;
            }
            const auto& r = requests[static_cast<size_t>(index) - 1];
            if (w.size() == 6 && w[2] == "request") {
                if (r.method != w[4] || r.path != w[5]) {
                    error = "request " + w[3] + " is " + r.method + " " + r.path;
                    return false;
                }
                return true;
            }
            if (w.size() == 6 && w[2] == "field") {
                // Looked up with find so that a missing field and a field with another value get
                // different messages.
                auto it = r.fields.find(w[4]);
                if (it == r.fields.end() || it->second != w[5]) {
                    error = it == r.fields.end() ? "no field " + w[4] : w[4] + " is \"" + it->second + "\"";
                    return false;
                }
                return true;
            }
        }
        error = "usage: expect server requests N | expect server request I METHOD \"PATH\" | "
                "expect server field I NAME \"VALUE\"";
        return false;
    }
    // Undoes the true set on entry, leaving the subject to the caller.
    handled = false;
    return false;
}

} // namespace scenario
