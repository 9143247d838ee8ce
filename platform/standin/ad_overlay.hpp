#pragma once
// The ad stand-ins made visible, for a desktop: drawn in the scene on top of
// the game. A banner strip just under the stage (the desktop window keeps a
// strip there for it, so it covers nothing of the game); an interstitial
// over the whole window with a close button; a rewarded "video" over the whole
// window with a progress bar and a close button: closing it before the bar is
// full earns nothing, once it is full the reward is earned.
#include "platform/standin/ad_networks.hpp"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Runtime;
class Container;
class DisplayObject;

class AdOverlay final : public AdPresenter {
public:
    static constexpr double kBannerHeight = 45.0;
    // How long a stand-in video plays.
    static constexpr double kVideoSeconds = 6.0;

    // Draws on `rt`'s stage and follows its frame clock (through a poller).
    explicit AdOverlay(Runtime& rt);
    ~AdOverlay() override;
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    void setBanner(bool exists, bool visible) override;
    void showInterstitial(std::function<void()> onClose) override;
    void showVideo(const std::string& network, std::function<void()> onWatchedToEnd,
                   std::function<void(bool watchedToEnd)> onClose) override;

    // The layer on the stage (named "adStandIn"), for tests.
    const std::shared_ptr<Container>& layer() const { return layer_; }
    bool videoShown() const { return static_cast<bool>(video_); }
    bool interstitialShown() const { return static_cast<bool>(inter_); }

private:
    void raiseLayer();
    void update();
    void closeVideo();
    void closeInterstitial();

    Runtime& rt_;
    std::shared_ptr<Container> layer_;
    std::shared_ptr<Container> banner_;
    std::shared_ptr<Container> inter_;
    std::shared_ptr<Container> video_;
    std::function<void()> interClose_;
    std::function<void()> videoEnd_;
    std::function<void(bool)> videoClose_;
    std::shared_ptr<DisplayObject> bar_;
    std::shared_ptr<DisplayObject> hint_;
    double videoStartMs_ = 0.0;
    bool videoEnded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace platform
