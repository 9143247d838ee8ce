/*
 * Runs the game without a window: the constructor builds the services, hands them to a Runtime as
 * raw pointers and registers a poller that feeds their completions into the runtime's queue.
 * frames() then steps the game, settleHttp() waits for real transfers, and renderFrame() and
 * screenshot() draw the stage to an off-screen canvas. The dialog service answers from a script,
 * with answers given before or after the question.
 */
#include "platform/headless/headless_platform.hpp"

#include "platform/assets.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/renderer.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {

// Records the request, then uses the oldest prepared answer if there is one; otherwise the handler
// waits in open_ for answer().
void ScriptedDialog::showYesNo(const std::string& title, const std::string& message, const std::string& yesLabel,
                               const std::string& noLabel, std::function<void(bool yes)> onClose)
{
    requests_.push_back({title, message, yesLabel, noLabel});
    open_ = std::move(onClose);
    if (!answers_.empty()) {
        bool yes = answers_.front();
        answers_.pop_front();
        deliver(yes);
    }
}

// With no dialog waiting, the answer is kept for a later one, first in, first out.
void ScriptedDialog::answer(bool yes)
{
    if (open_) {
        deliver(yes);
    } else {
        answers_.push_back(yes);
    }
}

void ScriptedDialog::deliver(bool yes)
{
    // open_ is cleared explicitly because a moved-from std::function is not guaranteed to be
    // empty, and answer() tests it to see whether a dialog is waiting.
    auto handler = std::move(open_);
    open_ = nullptr;
    if (!handler) return;
    // The handler runs when the queue is drained, not inside showYesNo() or answer(). Without a
    // queue the answer is dropped.
    if (queue_ != nullptr) {
        queue_->post([handler, yes] { handler(yes); });
    }
}

struct HeadlessPlatform::CanvasHolder {
    Canvas canvas{static_cast<int>(Runtime::kDesignWidth), static_cast<int>(Runtime::kDesignHeight)};
};

HeadlessPlatform::HeadlessPlatform(Options options, std::shared_ptr<const AssetLibrary> assets,
                                   std::shared_ptr<FontEngine> fonts)
    : options_(std::move(options)), fonts_(std::move(fonts)), assets_(std::move(assets)), random_(options_.seed),
      notifications_(options_.notificationsSupported),
      social_(&log_, options_.socialSupported, options_.facebookSupported),
      admob_(options_.deviceId, options_.admobSupported)
{
    // Has to come first: the asset library below and the renderer at the end share this font
    // engine.
    if (!fonts_) fonts_ = std::make_shared<FontEngine>();
    if (!assets_) {
        assets_ = std::make_shared<AssetLibrary>(options_.assetDir, fonts_,
                                                 options_.assetsOnFirstUse ? AssetLibrary::Loading::OnFirstUse
                                                                           : AssetLibrary::Loading::AllAtStart);
    }
    // Filled before the audio is built, which keeps a reference to it.
    sounds_ = SoundLibrary::fromDirectory(options_.assetDir / "sounds");
    audio_ = std::make_unique<HeadlessAudio>(sounds_, log_);
    device_.architecture = options_.architecture;
    admob_.setInterstitialFill(options_.interstitialFilled);
    admob_.setVideoFill(options_.admobVideoFilled);
    vungle_.setFill(options_.vungleFilled);
    if (options_.loopbackHttp) {
        CurlHttpClient::Options http;
        http.loopbackOnly = true;
        // Keeps the connection limit within the total: a total of 500 gives 500, a total of 10000
        // gives 2000.
        http.connectTimeoutMs = std::min(2000L, options_.httpTimeoutMs);
        http.totalTimeoutMs = options_.httpTimeoutMs;
        curlHttp_ = std::make_unique<CurlHttpClient>(http, &log_);
    }

    // The calendar exists before the runtime, so the lambda looks runtime_ up at each call and
    // reports 0 until it is set.
    calendar_ = std::make_unique<VirtualCalendar>(options_.start,
                                                  [this] { return runtime_ ? runtime_->nowMs() : 0.0; });

    Services services;
    services.audio = audio_.get();
    services.calendar = calendar_.get();
    services.random = &random_;
    services.device = &device_;
    services.dialog = &dialog_;
    services.notifications = &notifications_;
    services.social = &social_;
    services.urls = &urls_;
    services.log = &log_;
    services.assets = assets_.get();
    services.dataDir = options_.dataDir;
    services.admob = &admob_;
    services.vungle = &vungle_;
    services.http = &http();
    services.webView = &webView_;
    runtime_ = std::make_unique<Runtime>(services);
    Runtime* runtime = runtime_.get();
    // The queue belongs to the runtime, so the dialog can be attached only now.
    dialog_.attach(runtime_->queue());

    // The order here is the order in which completions found in one pass enter the queue: audio
    // first, HTTP last.
    runtime_->addPoller([this, runtime] {
        audio_->poll(runtime->nowMs(), runtime->queue());
        notifications_.poll(calendar_->now(), runtime->queue());
        admob_.poll(runtime->queue());
        vungle_.poll(runtime->queue());
        recordingHttp_.poll(runtime->queue());
        if (curlHttp_) curlHttp_->poll(runtime->queue());
    });
    renderer_ = std::make_unique<Renderer>(fonts_);
}

HeadlessPlatform::~HeadlessPlatform()
{
    // The game goes before the services it uses.
    runtime_.reset();
}

void HeadlessPlatform::frames(int count)
{
    for (int i = 0; i < count; ++i) {
        runtime_->step();
    }
}

// Returns false if transfers are still in flight after maxMs. It neither steps the runtime nor
// drains the queue, so posted completions wait for a later frame.
bool HeadlessPlatform::settleHttp(int maxMs)
{
    if (!curlHttp_) return true;
    // Real time, not the game's clock, because the transfers are real.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    while (curlHttp_->inFlight() > 0) {
        curlHttp_->poll(runtime_->queue());
        if (curlHttp_->inFlight() == 0) break;
        // Tested after a poll, so even a limit of 0 polls once.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool HeadlessPlatform::renderFrame()
{
    // Created on first use and kept for later frames.
    if (!canvas_) canvas_ = std::make_unique<CanvasHolder>();
    return renderer_->render(runtime_->stage(), canvas_->canvas.surface(), 1.0, 1.0);
}

bool HeadlessPlatform::screenshot(const std::filesystem::path& file)
{
    // Also makes sure canvas_ exists before it is used below; the result returned is that of
    // saving the file.
    renderFrame();
    return canvas_->canvas.savePng(file.string());
}

} // namespace platform
