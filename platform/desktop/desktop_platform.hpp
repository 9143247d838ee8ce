#pragma once
// The desktop backend: an SDL2 window showing the 480x800 stage in its own
// proportions with the banner's strip under it, mouse and touch taps, keys and focus changes as runtime
// input, the desktop services, and the main loop at 60 logical frames per
// second.
#include "platform/audio/sound_library.hpp"
#include "platform/desktop/desktop_layout.hpp"
#include "platform/clock.hpp"
#include "platform/desktop/desktop_web_view.hpp"
#include "platform/log.hpp"
#include "platform/net/curl_http.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/services.hpp"
#include "platform/standin/ad_networks.hpp"
#include "platform/standin/local_notifications.hpp"
#include "platform/standin/services.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class AdOverlay;
class AssetLibrary;
class Canvas;
class FontEngine;
class Renderer;
struct PixelBox;
class SdlAudio;

// The computer as the game's "phone": a configurable architecture text,
// keep-awake through SDL and an exit flag the main loop watches.
class DesktopDevice final : public Device {
public:
    explicit DesktopDevice(std::string architecture) : architecture_(std::move(architecture)) {}
    std::string processorArchitecture() const override { return architecture_; }
    void keepAwake() override; // SDL_DisableScreenSaver
    void exitApp() override { exit_ = true; }
    bool exitRequested() const override { return exit_; }

private:
    std::string architecture_;
    bool exit_ = false;
};

// The native yes/no box (SDL_ShowMessageBox). `showYesNo` only queues the
// request; the main loop shows queued boxes between frames (each blocks until
// answered) and posts every answer to the runtime's queue.
class SdlDialog final : public NativeDialog {
public:
    void showYesNo(const std::string& title, const std::string& message, const std::string& yesLabel,
                   const std::string& noLabel, std::function<void(bool yes)> onClose) override;
    // Shows the queued boxes in order over `parent`. A box that cannot be shown
    // or is closed without a button counts as "no". Returns whether any was shown.
    bool showPending(SDL_Window* parent, EventQueue& queue, Log& log);
    size_t pending() const { return pending_.size(); }

private:
    struct Request {
        std::string title, message, yes, no;
        std::function<void(bool)> onClose;
    };
    std::deque<Request> pending_;
};

// Opens addresses in the system browser (SDL_OpenURL). The debug line shows
// the page alone (desktop::urlForLog), with the texts given to `hideInLog`
// left out.
class SdlUrlOpener final : public UrlOpener {
public:
    explicit SdlUrlOpener(Log& log) : log_(log) {}
    void openUrl(const std::string& url, const std::string& target) override;
    void hideInLog(std::string text) { hidden_.push_back(std::move(text)); }

private:
    Log& log_;
    std::vector<std::string> hidden_;
};

// Owns the desktop services and the window, and runs the main loop.
class DesktopPlatform {
public:
    struct Options {
        bool fullscreen = false;
        std::optional<double> scale;       // window = 480x800 times this; unset: fit the display
        bool mute = false;                 // global volume 0 at start
        std::filesystem::path dataDir;     // empty: $XDG_DATA_HOME/quenmara or ~/.local/share/quenmara
        std::filesystem::path assetDir = "assets"; // sounds are read from <assetDir>/sounds
        std::string architecture = "ARM"; // the phone the game was made for
        std::string title = "Quenmara";
        // Whether the ad stand-ins always have an ad (unset: the environment
        // variable QUENMARA_AD_FILL, "never" for none; else always).
        std::optional<bool> adsFilled;
        // A plain-http origin the score service was explicitly configured
        // with (empty: https only, besides loopback addresses).
        std::string plainHttpOrigin;
    };

    // Opens the window. Throws std::runtime_error when there is no display to
    // show it on, the window cannot be made, or the sounds cannot be read. `assets` must
    // outlive the platform.
    DesktopPlatform(Options options, const AssetLibrary& assets, std::shared_ptr<FontEngine> fonts);
    ~DesktopPlatform();
    DesktopPlatform(const DesktopPlatform&) = delete;
    DesktopPlatform& operator=(const DesktopPlatform&) = delete;

    // The services for the runtime; they live as long as the platform.
    Services services();

    // Runs the main loop until the window is closed or the game asks to exit.
    // The first call hooks audio and notification polling into `runtime`.
    // Closing the window posts a deactivation (when active) and runs one more
    // frame. The platform must outlive the runtime.
    void run(Runtime& runtime);

    Log& log() { return log_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    DesktopDevice& device() { return device_; }
    StandInNotifications& notifications() { return notifications_; }
    StandInAdMob& admob() { return admob_; }
    StandInVungle& vungle() { return vungle_; }

private:
    // Keeps SDL video initialised for the platform's lifetime.
    struct SdlVideo {
        SdlVideo();
        ~SdlVideo();
        SdlVideo(const SdlVideo&) = delete;
        SdlVideo& operator=(const SdlVideo&) = delete;
    };

    void attach(Runtime& runtime);
    void openWindow();
    // Returns false when the loop should end (window closed).
    bool pumpEvents(Runtime& runtime);
    void tapAt(Runtime& runtime, double windowX, double windowY);
    // The window's size now, with the pixels the picture was last drawn for.
    desktop::WindowSize windowSize() const;
    // Draws what changed and shows it; a frame without changes shows nothing new.
    void present(const Stage& stage);
    // Sends the drawn areas of the canvas to the screen texture; returns them
    // (within the canvas).
    std::vector<SDL_Rect> upload(const std::vector<PixelBox>& drawn);
    bool firstShown_ = false;
    bool keepsPixels_ = false; // the SDL renderer keeps the window's pixels between presents
    bool exposed_ = true; // the window needs its pixels shown again
    void ensureCanvas();
    void announce(const LocalNotification& n);
    void updateTitle();
    // The game window's rectangle for a design rectangle, in screen pixels.
    std::optional<Rect> designToScreen(Rect r) const;

    Options options_;
    std::filesystem::path dataDir_;
    Log log_;
    SdlVideo video_;
    SoundLibrary sounds_;
    std::unique_ptr<SdlAudio> audio_;
    SystemCalendar calendar_;
    SeededRandom random_;
    DesktopDevice device_;
    SdlDialog dialog_;
    StandInNotifications notifications_;
    StandInSocial social_;
    SdlUrlOpener urls_;
    StandInAdMob admob_;
    StandInVungle vungle_;
    CurlHttpClient http_;
    DesktopWebView webView_;
    std::unique_ptr<AdOverlay> adOverlay_;
    const AssetLibrary& assets_;
    std::shared_ptr<FontEngine> fonts_;
    std::unique_ptr<Renderer> renderer_;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
    double canvasScale_ = 0.0;
    int drawableW_ = 0, drawableH_ = 0;
    bool attached_ = false;
    bool active_ = false; // the window has the focus (activation was posted)
    uint64_t titleRestoreAtMs_ = 0; // 0: the plain title is showing
};

} // namespace platform
