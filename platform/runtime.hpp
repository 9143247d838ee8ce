#pragma once
// The runtime: one UI thread, one main loop at a fixed logical 60 frames per
// second. Each `step()` is one frame, in this order:
//   1. backends' pollers run (audio completions, notifications, network...) and
//      post what they found to the event queue;
//   2. the event queue is drained in arrival order (taps, keys, app events,
//      completions posted by backends);
//   3. due timers fire in due order, several ticks in one frame where due;
//   4. tweens advance and their completions are delivered in the order the
//      tweens were started;
//   5. per-frame listeners run in registration order;
//   6. playing timelines of clips on the stage advance one frame;
//   7. stores write deferred values that have waited their while.
// Deferred values are also written when the app goes to the background and
// when the runtime ends. Rendering is the backend's business after the step.
#include "platform/event_queue.hpp"
#include "platform/scene.hpp"
#include "platform/services.hpp"
#include "platform/timer.hpp"
#include "platform/tween.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Audio;
class Calendar;
class RandomSource;
class Log;
class KeyValueStore;
class FileStore;
class AssetLibrary;
class AdMobNetwork;
class VungleNetwork;
class HttpClient;
class WebView;

// The services a backend supplies. The runtime does not own them.
struct Services {
    Audio* audio = nullptr;
    Calendar* calendar = nullptr;
    RandomSource* random = nullptr;
    Device* device = nullptr;
    NativeDialog* dialog = nullptr;
    LocalNotifications* notifications = nullptr;
    SocialService* social = nullptr;
    UrlOpener* urls = nullptr;
    Log* log = nullptr;
    const AssetLibrary* assets = nullptr;
    std::filesystem::path dataDir; // where stores live
    // Outside services that a backend may lack (null then).
    AdMobNetwork* admob = nullptr;
    VungleNetwork* vungle = nullptr;
    HttpClient* http = nullptr;
    WebView* webView = nullptr;
};

class Runtime {
public:
    static constexpr int kFramesPerSecond = 60;
    static constexpr double kDesignWidth = 480.0;
    static constexpr double kDesignHeight = 800.0;

    explicit Runtime(Services services);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // One logical frame (see the order above).
    void step();
    // Milliseconds of the frame clock since the runtime started.
    double nowMs() const { return static_cast<double>(nowUs_) / 1000.0; }
    int64_t frameCount() const { return frame_; }

    Stage& stage() { return *stage_; }
    const std::shared_ptr<Stage>& stagePtr() const { return stage_; }
    TweenEngine& tweens() { return tweens_; }
    EventQueue& queue() { return queue_; }
    std::shared_ptr<Timer> createTimer(double delayMs, int repeatCount) { return timers_.create(delayMs, repeatCount); }
    TimerScheduler& timers() { return timers_; }

    Audio& audio() { return *services_.audio; }
    Calendar& calendar() { return *services_.calendar; }
    RandomSource& random() { return *services_.random; }
    Device& device() { return *services_.device; }
    NativeDialog& dialog() { return *services_.dialog; }
    LocalNotifications& notifications() { return *services_.notifications; }
    SocialService& social() { return *services_.social; }
    UrlOpener& urls() { return *services_.urls; }
    Log& log() { return *services_.log; }
    const AssetLibrary& assets() const { return *services_.assets; }
    // The ad networks, HTTP and the web view: null when the backend has none, so
    // every use is guarded.
    AdMobNetwork* admob() const { return services_.admob; }
    VungleNetwork* vungle() const { return services_.vungle; }
    HttpClient* http() const { return services_.http; }
    WebView* webView() const { return services_.webView; }
    // Opens (once) the store of this name in the data folder.
    KeyValueStore& store(const std::string& name);
    const std::filesystem::path& dataDir() const { return services_.dataDir; }

    // Per-frame listeners. The runtime keeps `object` alive while its listener is
    // registered, on stage or not. The same (object, key) twice is one registration.
    void addEnterFrame(const DisplayObject::Ptr& object, const std::string& key, std::function<void()> handler);
    void removeEnterFrame(const DisplayObject* object, const std::string& key);
    bool hasEnterFrame(const DisplayObject* object, const std::string& key) const;

    // Application listeners (keys, activation, deactivation). They hold their
    // owner weakly: a listener whose owner has gone is skipped and dropped. The
    // same (owner, key) twice is one registration.
    void addKeyListener(std::weak_ptr<void> owner, const std::string& key, std::function<void(KeyEvent&)> handler);
    void removeKeyListener(const void* owner, const std::string& key);
    void addActivateListener(std::weak_ptr<void> owner, const std::string& key, std::function<void()> handler);
    void removeActivateListener(const void* owner, const std::string& key);
    void addDeactivateListener(std::weak_ptr<void> owner, const std::string& key, std::function<void()> handler);
    void removeDeactivateListener(const void* owner, const std::string& key);
    size_t keyListenerCount() const;

    // Input from the backend, queued for the next drain (design units).
    void postTap(Point designPoint);
    void postKey(KeyEvent event);
    void postActivation(bool active);

    // Backends' per-frame pollers (step 1).
    void addPoller(std::function<void()> poller) { pollers_.push_back(std::move(poller)); }

private:
    // A registered handler. Dispatches hold the slots they call, so a listener
    // removed during a dispatch (even by itself) stays intact until it ends;
    // `removed` makes the dispatch skip it.
    template <class Fn> struct Slot {
        Fn fn;
        bool removed = false;
    };
    struct EnterFrame {
        DisplayObject::Ptr object;
        std::string key;
        std::shared_ptr<Slot<std::function<void()>>> slot;
    };
    template <class Fn> struct AppListener {
        std::weak_ptr<void> owner;
        const void* ownerId;
        std::string key;
        std::shared_ptr<Slot<Fn>> slot;
    };
    template <class Fn>
    static void addApp(std::vector<AppListener<Fn>>& list, std::weak_ptr<void> owner, const std::string& key,
                       Fn handler);
    template <class Fn> static void removeApp(std::vector<AppListener<Fn>>& list, const void* owner, const std::string& key);

    void dispatchKey(KeyEvent event);
    void dispatchActivation(bool active);
    void advanceTimelines();

    Services services_;
    int64_t frame_ = 0;
    int64_t nowUs_ = 0;
    std::shared_ptr<Stage> stage_;
    EventQueue queue_;
    TimerScheduler timers_;
    TweenEngine tweens_;
    std::vector<EnterFrame> enterFrames_;
    std::vector<AppListener<std::function<void(KeyEvent&)>>> keyListeners_;
    std::vector<AppListener<std::function<void()>>> activateListeners_;
    std::vector<AppListener<std::function<void()>>> deactivateListeners_;
    std::vector<std::function<void()>> pollers_;
    std::map<std::string, std::unique_ptr<FileStore>> stores_;
};

} // namespace platform
