#pragma once
// The ad manager: the one place that talks to the ad networks. An invisible
// child of the shell, created once. Until the ad networks are wired in, every
// request is accepted and nothing is shown.
#include "platform/scene.hpp"

namespace platform {
class Runtime;
}

namespace ads {

class adManager : public platform::Container {
public:
    explicit adManager(platform::Runtime& rt);

    // Set while an interstitial covers the screen.
    bool interIsShown = false;

    void loadInterAds();
    void showInterAds();
    void showBannerAds() {}
    void removeBannerAds() {}
    void hideBanner() {}
    void unHideBanner() {}

    const char* kindName() const override { return "adManager"; }

private:
    platform::Runtime& rt_;
};

} // namespace ads
