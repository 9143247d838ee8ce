#include "platform/desktop/desktop_platform.hpp"

#include "platform/desktop/desktop_layout.hpp"
#include "platform/desktop/sdl_audio.hpp"
#include "platform/render/font_engine.hpp"
#include "platform/render/renderer.hpp"
#include "platform/standin/ad_overlay.hpp"

#include "platform/desktop/quiet_stderr.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace platform {

static_assert(desktop::kBannerStripH == AdOverlay::kBannerHeight, "the banner fills its strip");

namespace {

constexpr int kMaxStepsPerPass = 5;       // beyond this the game slows down instead of spiralling
constexpr uint64_t kTitleFlashMs = 4000;  // how long a notification stays in the window title

// One draw of random_device gives an unsigned int, so two draws fill the high and low halves of
// the seed.
uint64_t freshSeed()
{
    std::random_device rd;
    return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}

std::string fmt(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

CurlHttpClient::Options httpOptions(const std::string& plainHttpOrigin)
{
    CurlHttpClient::Options o;
    o.plainHttpOrigin = plainHttpOrigin;
    return o;
}

// An explicit option wins over the environment. Only the exact text "never" turns the ads off; an
// unset or empty variable, or "Never", leaves them on.
bool adsFilledFrom(const std::optional<bool>& given)
{
    if (given) return *given;
    const char* env = std::getenv("QUENMARA_AD_FILL");
    return !(env && std::string(env) == "never");
}

} // namespace

// --- services -------------------------------------------------------------

void DesktopDevice::keepAwake() { SDL_DisableScreenSaver(); }

void SdlDialog::showYesNo(const std::string& title, const std::string& message, const std::string& yesLabel,
                          const std::string& noLabel, std::function<void(bool yes)> onClose)
{
    pending_.push_back({title, message, yesLabel, noLabel, std::move(onClose)});
}

bool SdlDialog::showPending(SDL_Window* parent, EventQueue& queue, Log& log)
{
    bool shown = false;
    while (!pending_.empty()) {
        // r has to live until the end of this pass, because the box data below holds bare pointers
        // into its strings.
        Request r = std::move(pending_.front());
        pending_.pop_front();
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, r.yes.c_str()},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, r.no.c_str()},
        };
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
#if SDL_VERSION_ATLEAST(2, 0, 12)
        box.flags |= SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
#endif
        box.window = parent;
        box.title = r.title.c_str();
        box.message = r.message.c_str();
        box.numbuttons = 2;
        box.buttons = buttons;
        int hit = -1;
        if (SDL_ShowMessageBox(&box, &hit) != 0) {
            log.debug(std::string("dialog: cannot show the box: ") + SDL_GetError());
            hit = 0;
        }
        shown = true;
        const bool yes = hit == 1;
        log.debug("dialog: " + r.title + " -> " + (yes ? "yes" : "no"));
        // The answer goes through the queue instead of being called here, which keeps the game's
        // callback out of the loop that drains pending_. The callback moves into the lambda, since
        // r ends with this pass.
        queue.post([onClose = std::move(r.onClose), yes] {
            if (onClose) onClose(yes);
        });
    }
    return shown;
}

void SdlUrlOpener::openUrl(const std::string& url, const std::string& target)
{
    log_.debug("open url: " + desktop::urlForLog(url, hidden_) + (target.empty() ? "" : " (" + target + ")"));
#if SDL_VERSION_ATLEAST(2, 0, 14)
    if (SDL_OpenURL(url.c_str()) != 0) log_.debug(std::string("open url: failed: ") + SDL_GetError());
#else
    log_.debug("open url: this SDL cannot open addresses");
#endif
}

// --- the platform -----------------------------------------------------------

DesktopPlatform::SdlVideo::SdlVideo()
{
    // SDL keeps the screen saver off unless told otherwise; keepAwake decides.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A phone has no "click to focus": the first click on the window is a tap.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    int status = 0;
    {
        // The libraries SDL tries write their own complaints; ours says it plainly.
        desktop::QuietStderr quiet;
        status = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    const char* driver = status == 0 ? SDL_GetCurrentVideoDriver() : nullptr;
    if (auto problem = desktop::displayProblem(driver, std::getenv("SDL_VIDEODRIVER"), SDL_GetError())) {
        if (status == 0) SDL_Quit();
        throw std::runtime_error(*problem);
    }
}

DesktopPlatform::SdlVideo::~SdlVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

DesktopPlatform::DesktopPlatform(Options options, const AssetLibrary& assets, std::shared_ptr<FontEngine> fonts)
    : options_(std::move(options)),
      dataDir_(desktop::resolveDataDir(options_.dataDir)),
      sounds_(SoundLibrary::fromDirectory(options_.assetDir / "sounds")),
      random_(freshSeed()),
      device_(options_.architecture),
      social_(&log_),
      urls_(log_),
      admob_(installDeviceId(dataDir_ / "device-id", random_)),
      http_(httpOptions(options_.plainHttpOrigin), &log_),
      webView_(urls_, log_, [this](Rect r) { return designToScreen(r); }),
      assets_(assets),
      fonts_(std::move(fonts)),
      renderer_(std::make_unique<Renderer>(fonts_))
{
    urls_.hideInLog(admob_.testDeviceId()); // the score service's pages carry it
    webView_.setPlainHttpOrigin(options_.plainHttpOrigin);
    audio_ = std::make_unique<SdlAudio>(sounds_, log_);
    const bool filled = adsFilledFrom(options_.adsFilled);
    admob_.setInterstitialFill(filled);
    admob_.setVideoFill(filled);
    vungle_.setFill(filled);
    if (options_.mute) audio_->setGlobalVolume(0.0);
    try {
        openWindow();
    } catch (...) {
        if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
        if (window_) SDL_DestroyWindow(window_);
        throw;
    }
    log_.debug("desktop: data in " + dataDir_.string() + (options_.mute ? ", muted" : ""));
}

DesktopPlatform::~DesktopPlatform()
{
    // The SDL handles go in reverse order of creation, because destroying a renderer also frees
    // its textures, and the renderer draws on the window. SDL itself is quit later by video_,
    // whose destructor runs after this body.
    canvas_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void DesktopPlatform::openWindow()
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {};
    const double scale = options_.scale.value_or(desktop::defaultWindowScale(usable.w, usable.h));
    int w = desktop::scaledLength(desktop::kViewW, scale);
    int h = desktop::scaledLength(desktop::kViewH, scale);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect display{};
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made as large as the display where it will lie: without a window
        // manager to make it full screen, SDL counts it as the display's size
        // anyway, and the window must be that size for the picture and the
        // taps to be where SDL thinks.
        if (SDL_GetDisplayBounds(0, &display) == 0 && display.w > 0 && display.h > 0) {
            x = display.x;
            y = display.y;
            w = display.w;
            h = display.h;
        }
    }
    window_ = SDL_CreateWindow(options_.title.c_str(), x, y, w, h, flags);
    if (!window_) throw std::runtime_error(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, desktop::scaledLength(desktop::kViewW, desktop::kScaleStep),
                             desktop::scaledLength(desktop::kViewH, desktop::kScaleStep));

    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer_, &info);
    keepsPixels_ = info.name && std::string(info.name) == "software";
    log_.debug("desktop: window " + std::to_string(w) + "x" + std::to_string(h) + " (scale " + fmt(scale) + ")" +
               (options_.fullscreen ? " full screen" : "") + ", renderer " + (info.name ? info.name : "?") +
               ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : ", no vsync"));
}

// The pointers are borrowed: they refer to members of this object, apart from assets, which
// belongs to the caller.
Services DesktopPlatform::services()
{
    Services s;
    s.audio = audio_.get();
    s.calendar = &calendar_;
    s.random = &random_;
    s.device = &device_;
    s.dialog = &dialog_;
    s.notifications = &notifications_;
    s.social = &social_;
    s.urls = &urls_;
    s.log = &log_;
    s.assets = &assets_;
    s.dataDir = dataDir_;
    s.admob = &admob_;
    s.vungle = &vungle_;
    s.http = &http_;
    s.webView = &webView_;
    return s;
}

void DesktopPlatform::attach(Runtime& runtime)
{
    // Keeps a second run() from adding the pollers twice. It also ties them to the runtime of the
    // first call, which they capture by reference.
    if (attached_) return;
    attached_ = true;
    // The platform outlives the runtime's frames: the pollers run only inside run().
    runtime.addPoller([this, &runtime] { audio_->poll(runtime.nowMs(), runtime.queue()); });
    runtime.addPoller([this, &runtime] {
        for (const auto& n : notifications_.poll(calendar_.now(), runtime.queue())) announce(n);
    });
    // The ad stand-ins show themselves over the game.
    adOverlay_ = std::make_unique<AdOverlay>(runtime);
    admob_.setPresenter(adOverlay_.get());
    vungle_.setPresenter(adOverlay_.get());
    runtime.addPoller([this, &runtime] {
        admob_.poll(runtime.queue());
        vungle_.poll(runtime.queue());
        http_.poll(runtime.queue());
        webView_.poll();
    });
}

std::optional<Rect> DesktopPlatform::designToScreen(Rect r) const
{
    if (!window_) return std::nullopt;
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window_, &wx, &wy);
    const auto size = windowSize();
    if (size.w <= 0 || size.h <= 0) return std::nullopt;
    const Rect in = desktop::designToWindow(r, size);
    return Rect{wx + in.x, wy + in.y, in.w, in.h};
}

void DesktopPlatform::run(Runtime& runtime)
{
    attach(runtime);
    using Clock = std::chrono::steady_clock;
    const double stepSec = 1.0 / Runtime::kFramesPerSecond;

    auto last = Clock::now();
    double pending = stepSec; // the first pass runs a frame and shows it
    while (!device_.exitRequested()) {
        if (!pumpEvents(runtime)) {
            // Closing the window passes through the background, as leaving an
            // app does on the phone, and one last frame lets the game save.
            if (active_) runtime.postActivation(false);
            runtime.step();
            break;
        }

        const auto now = Clock::now();
        pending += std::chrono::duration<double>(now - last).count();
        last = now;
        int steps = 0;
        // Whole steps are taken out of pending and the remainder carries over, which holds the
        // average rate steady. After a 200 ms stall at 60 frames a second about 12 steps are due:
        // 5 run here, and the check after the loop drops the rest. The exit flag is tested each
        // time because a step can set it.
        while (pending >= stepSec && steps < kMaxStepsPerPass && !device_.exitRequested()) {
            runtime.step();
            pending -= stepSec;
            ++steps;
        }
        if (pending >= stepSec) pending = 0.0; // too far behind: drop the backlog
        if (device_.exitRequested()) break;

        // exposed_ lets a pass without a step still repaint a window that was uncovered or
        // resized.
        if (steps > 0 || exposed_) present(runtime.stage());
        updateTitle();

        if (dialog_.pending() > 0 && dialog_.showPending(window_, runtime.queue(), log_)) {
            // The box took the focus for a moment, which is not the app going to
            // the background, and the key or click that closed it is not the game's.
            SDL_PumpEvents();
            // The pump above brings events the system has already delivered into SDL's queue;
            // without it they would escape the flush and turn up at the next poll. SDL_QUIT is
            // outside the flushed types, so a request to close survives.
            SDL_FlushEvent(SDL_WINDOWEVENT);
            SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
            SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
            last = Clock::now(); // the time spent in the box is not game time
            continue;
        }
        if (steps == 0) {
            // With vsync the present paces the loop; without it (or between
            // refreshes of a fast display) wait for the next frame.
            const double waitMs = (stepSec - pending) * 1000.0;
            // With 4 ms gathered at 60 frames a second, 12.67 ms remain and the cast makes that
            // 12. The lower bound of 1 keeps the loop from spinning when less than a millisecond
            // is left.
            SDL_Delay(static_cast<Uint32>(std::max(1.0, waitMs)));
        }
    }
}

bool DesktopPlatform::pumpEvents(Runtime& runtime)
{
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; they are handled as fingers.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                tapAt(runtime, e.button.x, e.button.y);
            }
            break;
        case SDL_FINGERDOWN: {
            const auto size = windowSize();
            tapAt(runtime, e.tfinger.x * size.w, e.tfinger.y * size.h);
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            const SDL_Keycode code = e.key.keysym.sym;
            const bool back = code == SDLK_ESCAPE || code == SDLK_BACKSPACE || code == SDLK_AC_BACK;
            KeyEvent key;
            key.key = back ? Key::Back : Key::Other;
            key.code = static_cast<int>(code);
            runtime.postKey(key);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESTORED) {
                exposed_ = true; // the window's pixels must be shown again, changed or not
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !active_) {
                active_ = true;
                runtime.postActivation(true);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && active_) {
                active_ = false;
                runtime.postActivation(false);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

desktop::WindowSize DesktopPlatform::windowSize() const
{
    desktop::WindowSize size;
    SDL_GetWindowSize(window_, &size.w, &size.h);
    // The pixels the picture was last drawn for, so a tap goes through its letterbox.
    size.pixelW = drawableW_ > 0 ? drawableW_ : size.w;
    size.pixelH = drawableH_ > 0 ? drawableH_ : size.h;
    return size;
}

void DesktopPlatform::tapAt(Runtime& runtime, double windowX, double windowY)
{
    const auto size = windowSize();
    const auto p = desktop::windowToDesign(windowX, windowY, size);
#ifndef NDEBUG
    log_.debug("tap: window " + fmt(windowX) + "," + fmt(windowY) + " of " + std::to_string(size.w) + "x" +
               std::to_string(size.h) + " -> " + (p ? "design " + fmt(p->x) + "," + fmt(p->y) : std::string("outside the stage")));
#endif
    // The bars and the banner strip hold nothing of the game.
    if (p) runtime.postTap(*p);
}

void DesktopPlatform::ensureCanvas()
{
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdlRenderer_, &w, &h) != 0 || w <= 0 || h <= 0) {
        SDL_GetWindowSize(window_, &w, &h);
    }
    if (canvas_ && w == drawableW_ && h == drawableH_) return;
    drawableW_ = w;
    drawableH_ = h;
    const double scale = desktop::canvasScale(w, h);
    if (canvas_ && scale == canvasScale_) return;

    const int cw = desktop::scaledLength(desktop::kViewW, scale);
    const int ch = desktop::scaledLength(desktop::kViewH, scale);
    canvas_ = std::make_unique<Canvas>(cw, ch);
    renderer_->invalidate(); // a new canvas holds nothing yet
    exposed_ = true;
    if (canvasScale_ != 0.0) renderer_->clearCache(); // art rasterised for the old scale
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, cw, ch);
    if (!texture_) throw std::runtime_error(std::string("cannot create the screen texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    canvasScale_ = scale;
    log_.debug("desktop: drawing " + std::to_string(cw) + "x" + std::to_string(ch) + " (scale " + fmt(scale) +
               ") for " + std::to_string(w) + "x" + std::to_string(h) + " pixels");
}

void DesktopPlatform::present(const Stage& stage)
{
    ensureCanvas();
    // Only what changed is drawn; a frame in which nothing changed costs no
    // drawing, no upload and no present, unless the window asks to be shown again.
    const bool changed = renderer_->render(stage, canvas_->surface(), canvasScale_, canvasScale_);
    if (!changed && !exposed_) return;
    const auto drawn = changed ? upload(renderer_->lastDrawn()) : std::vector<SDL_Rect>{};
    const auto view = desktop::viewPixels(drawableW_, drawableH_);
    const SDL_Rect dst{view.x, view.y, view.w, view.h};
    if (keepsPixels_ && !exposed_ && view.w == canvas_->width() && view.h == canvas_->height()) {
        // SDL's own software renderer draws into the window's surface, which
        // keeps its pixels from one present to the next: unscaled, only the
        // drawn areas are copied again.
        for (const auto& area : drawn) {
            const SDL_Rect to{view.x + area.x, view.y + area.y, area.w, area.h};
            SDL_RenderCopy(sdlRenderer_, texture_, &area, &to);
        }
    } else {
        // The view keeps its proportions; the bars beside it stay black. A view
        // that fills the drawable leaves nothing to clear.
        if (view.x > 0 || view.y > 0 || view.w < drawableW_ || view.h < drawableH_ || exposed_) {
            SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
            SDL_RenderClear(sdlRenderer_);
        }
        SDL_RenderCopy(sdlRenderer_, texture_, nullptr, &dst);
    }
    exposed_ = false;
    SDL_RenderPresent(sdlRenderer_);
    if (!firstShown_) {
        firstShown_ = true;
        log_.debug("desktop: first frame shown");
    }
}

std::vector<SDL_Rect> DesktopPlatform::upload(const std::vector<PixelBox>& drawn)
{
    // cairo's ARGB32 is SDL's ARGB8888 on every byte order (one native 32-bit
    // word); data() flushes cairo's pending drawing. Only the drawn areas go up.
    const unsigned char* pixels = canvas_->data();
    const PixelBox whole{0, 0, canvas_->width(), canvas_->height()};
    std::vector<SDL_Rect> areas;
    for (const auto& box : drawn) {
        const PixelBox b = box.clipped(whole);
        if (b.empty()) continue;
        areas.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
        SDL_UpdateTexture(texture_, &areas.back(),
                          pixels + size_t(b.y0) * size_t(canvas_->stride()) + size_t(b.x0) * 4, canvas_->stride());
    }
    return areas;
}

void DesktopPlatform::announce(const LocalNotification& n)
{
    log_.debug("notification: " + n.title + ": " + n.body);
    const std::string flash = options_.title + " - " + n.title;
    SDL_SetWindowTitle(window_, flash.c_str());
#if SDL_VERSION_ATLEAST(2, 0, 16)
    SDL_FlashWindow(window_, SDL_FLASH_BRIEFLY);
#endif
    // A further notification replaces the title and starts the time anew. One announced at tick
    // 10000 gives way to the plain title on the loop's first pass at 14000 or later.
    titleRestoreAtMs_ = SDL_GetTicks64() + kTitleFlashMs;
}

void DesktopPlatform::updateTitle()
{
    // Clearing the mark afterwards means the title is set back once per flash, not on each pass of
    // the loop.
    if (titleRestoreAtMs_ != 0 && SDL_GetTicks64() >= titleRestoreAtMs_) {
        SDL_SetWindowTitle(window_, options_.title.c_str());
        titleRestoreAtMs_ = 0;
    }
}

} // namespace platform
