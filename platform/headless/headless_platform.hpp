#pragma once
// The headless backend: the real runtime on a virtual clock that steps whole
// frames, scripted services and off-screen software rendering. Needs no
// display and no sound card. Tests and the scenario driver run the game on it.
#include "platform/audio/sound_library.hpp"
#include "platform/clock.hpp"
#include "platform/headless/headless_audio.hpp"
#include "platform/log.hpp"
#include "platform/net/curl_http.hpp"
#include "platform/net/http.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/standin/ad_networks.hpp"
#include "platform/standin/local_notifications.hpp"
#include "platform/standin/services.hpp"
#include "platform/standin/web_view.hpp"

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AssetLibrary;
class FontEngine;
class Renderer;

// The phone as tests see it: a settable processor architecture, a keep-awake
// count and the exit request.
class HeadlessDevice final : public Device {
public:
    std::string processorArchitecture() const override { return architecture; }
    void keepAwake() override { ++keepAwakeCalls; }
    void exitApp() override { exit = true; }
    bool exitRequested() const override { return exit; }

    std::string architecture = "ARM";
    int keepAwakeCalls = 0;
    bool exit = false;
};

// The yes/no dialog answered by the script. An answer given while no dialog is
// open waits for the next one; a dialog without an answer stays open.
class ScriptedDialog final : public NativeDialog {
public:
    // Answers are posted to `queue` (the runtime's), never given inside a call.
    void attach(EventQueue& queue) { queue_ = &queue; }
    void showYesNo(const std::string& title, const std::string& message, const std::string& yesLabel,
                   const std::string& noLabel, std::function<void(bool yes)> onClose) override;
    void answer(bool yes);

    struct Request {
        std::string title, message, yesLabel, noLabel;
    };
    const std::vector<Request>& requests() const { return requests_; }
    bool isOpen() const { return static_cast<bool>(open_); }

private:
    void deliver(bool yes);
    EventQueue* queue_ = nullptr;
    std::vector<Request> requests_;
    std::function<void(bool)> open_;
    std::deque<bool> answers_;
};

class HeadlessPlatform {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::filesystem::path assetDir;
        std::string architecture = "ARM";
        DateTime start{1798761600000}; // 2027-01-01T00:00:00
        uint64_t seed = 1;
        bool notificationsSupported = true;
        bool socialSupported = true;
        bool facebookSupported = true;
        // The ad stand-ins: whether AdMob runs here, and each network's fill.
        bool admobSupported = true;
        bool interstitialFilled = true;
        bool admobVideoFilled = true;
        bool vungleFilled = true;
        std::string deviceId = "5EED5EED5EED5EED5EED5EED5EED5EED";
        // HTTP over the network, to loopback addresses only (else nothing is sent
        // anywhere: a recording client keeps the requests).
        bool loopbackHttp = false;
        long httpTimeoutMs = 5000; // its overall timeout per request
        // Read each asset descriptor on first use, as the game does, instead of
        // all of them (and every problem in them) at start.
        bool assetsOnFirstUse = false;
    };

    // Loads the asset library from `assetDir` unless one is given to share.
    explicit HeadlessPlatform(Options options, std::shared_ptr<const AssetLibrary> assets = nullptr,
                              std::shared_ptr<FontEngine> fonts = nullptr);
    ~HeadlessPlatform();

    Runtime& runtime() { return *runtime_; }
    Log& log() { return log_; }
    ScriptedRandom& random() { return random_; }
    HeadlessAudio& audio() { return *audio_; }
    HeadlessDevice& device() { return device_; }
    ScriptedDialog& dialog() { return dialog_; }
    StandInNotifications& notifications() { return notifications_; }
    StandInSocial& social() { return social_; }
    RecordingUrlOpener& urls() { return urls_; }
    VirtualCalendar& calendar() { return *calendar_; }
    StandInAdMob& admob() { return admob_; }
    StandInVungle& vungle() { return vungle_; }
    RecordingWebView& webView() { return webView_; }
    RecordingHttpClient& recordingHttp() { return recordingHttp_; }
    // The client the game uses: the loopback client or the recording one.
    HttpClient& http() { return curlHttp_ ? static_cast<HttpClient&>(*curlHttp_) : recordingHttp_; }
    const std::shared_ptr<const AssetLibrary>& assets() const { return assets_; }
    const std::shared_ptr<FontEngine>& fonts() const { return fonts_; }

    // Steps whole frames of the virtual clock.
    void frames(int count);
    // Waits in real time, without stepping frames, until every HTTP request
    // over the loopback has its reply queued for the next frame, at most
    // `maxMs`. Returns false when some are still on their way.
    bool settleHttp(int maxMs);
    // Renders the stage at 480 x 800 and writes a PNG. Returns false on failure.
    bool screenshot(const std::filesystem::path& file);
    // Renders one frame into the internal canvas (for benchmarks); only what
    // changed since the last one is drawn. Returns whether any pixel changed.
    bool renderFrame();
    Renderer& renderer() { return *renderer_; }

private:
    Options options_;
    Log log_;
    std::shared_ptr<FontEngine> fonts_;
    std::shared_ptr<const AssetLibrary> assets_;
    SoundLibrary sounds_;
    std::unique_ptr<HeadlessAudio> audio_;
    std::unique_ptr<VirtualCalendar> calendar_;
    ScriptedRandom random_;
    HeadlessDevice device_;
    ScriptedDialog dialog_;
    StandInNotifications notifications_;
    StandInSocial social_;
    RecordingUrlOpener urls_;
    StandInAdMob admob_;
    StandInVungle vungle_;
    RecordingWebView webView_;
    RecordingHttpClient recordingHttp_;
    std::unique_ptr<CurlHttpClient> curlHttp_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<Renderer> renderer_;
    struct CanvasHolder;
    std::unique_ptr<CanvasHolder> canvas_;
};

} // namespace platform
