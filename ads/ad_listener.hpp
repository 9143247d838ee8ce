#pragma once
// What the ad manager asks of the one that owns it (in the game, the shell
// `Main`): the hand-back of a rewarded video's amount, the no-video toast, and
// whether the splash cover is up.
#include <cstdint>

namespace ads {

class AdListener {
public:
    virtual ~AdListener() = default;
    // A rewarded video ended: one of the request's two amounts, once per video shown.
    virtual void onVideoAdFinished(int64_t amount) = 0;
    // No network had a video for the request.
    virtual void showToast() = 0;
    // While the splash cover is up, the cover's end shows the banner.
    virtual bool splashCoverUp() const = 0;
};

} // namespace ads
