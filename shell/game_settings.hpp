#pragma once
// Settings supplied when the game is built. Each has a default here that a
// CMake cache variable can replace (see the README's build-time settings).
#include <string>

#ifndef QUENMARA_FACEBOOK_APP_ID
#define QUENMARA_FACEBOOK_APP_ID "quenmara-desktop"
#endif
#ifndef QUENMARA_STORE_HOST
#define QUENMARA_STORE_HOST "https://play.google.com"
#endif
#ifndef QUENMARA_STORE_ID
#define QUENMARA_STORE_ID "com.quenmara.slots"
#endif

#ifndef QUENMARA_SCORE_SERVICE
#define QUENMARA_SCORE_SERVICE "https://scores.quenmara.example"
#endif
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

namespace shell {

// The ad networks' identifiers.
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

struct GameSettings {
    // Application identifier handed to the social SDK at start.
    std::string facebookAppId = QUENMARA_FACEBOOK_APP_ID;
    // The app store's address (scheme and host) and the game's identifier there.
    std::string storeHost = QUENMARA_STORE_HOST;
    std::string storeId = QUENMARA_STORE_ID;
    // The score service's base address, scheme included, without a final "/".
    // https (the default, with its certificate checks), plain http to a
    // loopback address (tests), or plain http set explicitly (with a warning).
    std::string scoreService = QUENMARA_SCORE_SERVICE;
    AdSettings ads;
};

// The game's page in the app store: host + "/store/apps/details?id=" + encoded id.
std::string storePageUrl(const GameSettings& settings);

} // namespace shell
