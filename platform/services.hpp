#pragma once
// Device services. Each is an interface with a desktop implementation and a
// scripted test implementation. Results and events never arrive inside the
// call that caused them: backends post them to the UI queue.
#include "platform/datetime.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The phone itself: processor architecture, keep-awake and exit.
class Device {
public:
    virtual ~Device() = default;
    // "ARM" on the phones the game was made for (a setting on the desktop).
    virtual std::string processorArchitecture() const = 0;
    virtual void keepAwake() = 0;
    // Asks the app to exit at the end of the current frame.
    virtual void exitApp() = 0;
    virtual bool exitRequested() const = 0;
};

// The native modal yes/no dialog. `onClose` gets true for the yes button.
class NativeDialog {
public:
    virtual ~NativeDialog() = default;
    virtual void showYesNo(const std::string& title, const std::string& message, const std::string& yesLabel,
                           const std::string& noLabel, std::function<void(bool yes)> onClose) = 0;
};

// One scheduled local notification.
struct LocalNotification {
    int id = 0;
    std::string title;
    std::string body;
    std::string actionLabel;
    std::string payloadJson;
    DateTime firstAt{};
    int64_t repeatMs = 0; // 0: once
};

// Local notifications. The desktop and test stand-ins keep the schedule and
// raise the received event when one falls due.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual bool supported() const = 0;
    virtual void registerForNotifications() = 0;
    // A later schedule with the same id replaces the earlier one.
    virtual void schedule(const LocalNotification& n) = 0;
    virtual void cancel(int id) = 0;
    // Both "received while running" and "app resumed from one" reach this handler.
    virtual void onReceived(std::function<void(const LocalNotification&)> handler) = 0;
    virtual std::vector<LocalNotification> scheduled() const = 0;
};

// The social SDK: created and initialised, nothing else.
class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool supported() const = 0;
    virtual void create() = 0;
    virtual bool supportsFacebook() const = 0;
    virtual void initFacebook(const std::string& appId, const std::string& second) = 0;
};

// Opens a web address in the system browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const std::string& url, const std::string& target) = 0;
};

// Key codes that the game tells apart.
enum class Key { Back, Other };

struct KeyEvent {
    Key key = Key::Other;
    int code = 0;
    bool defaultPrevented = false;
    void preventDefault() { defaultPrevented = true; }
};

} // namespace platform
