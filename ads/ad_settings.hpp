#pragma once
// The ad networks' identifiers, supplied when the game is built. Each has a
// default here that a CMake cache variable can replace (see the README's
// build-time settings).
#include <string>

#ifndef QUENMARA_ADMOB_BANNER_UNIT
#define QUENMARA_ADMOB_BANNER_UNIT "ca-app-pub-3940256099942544/6300978111"
#endif
#ifndef QUENMARA_ADMOB_INTERSTITIAL_UNIT
#define QUENMARA_ADMOB_INTERSTITIAL_UNIT "ca-app-pub-3940256099942544/1033173712"
#endif
#ifndef QUENMARA_ADMOB_REWARDED_UNIT
#define QUENMARA_ADMOB_REWARDED_UNIT "ca-app-pub-3940256099942544/5224354917"
#endif
#ifndef QUENMARA_VUNGLE_APP_ID
#define QUENMARA_VUNGLE_APP_ID "quenmara-vungle-app"
#endif
#ifndef QUENMARA_VUNGLE_PLACEMENTS
#define QUENMARA_VUNGLE_PLACEMENTS "REWARDED01,DEFAULT02,INTERSTITIAL03"
#endif
#ifndef QUENMARA_VUNGLE_USER_ID
#define QUENMARA_VUNGLE_USER_ID "duqwawu34"
#endif

namespace ads {

struct AdSettings {
    std::string bannerUnit = QUENMARA_ADMOB_BANNER_UNIT;
    std::string interstitialUnit = QUENMARA_ADMOB_INTERSTITIAL_UNIT;
    std::string rewardedUnit = QUENMARA_ADMOB_REWARDED_UNIT;
    std::string vungleAppId = QUENMARA_VUNGLE_APP_ID;
    // Three placements, comma-separated; the first is the rewarded one.
    std::string vunglePlacements = QUENMARA_VUNGLE_PLACEMENTS;
    // The user identifier handed to Vungle with every rewarded video.
    std::string vungleUserId = QUENMARA_VUNGLE_USER_ID;
};

} // namespace ads
