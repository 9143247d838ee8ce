#pragma once
// Settings supplied when the game is built. Each has a default here that a
// CMake cache variable can replace (see the README's build-time settings).
#include "ads/ad_settings.hpp"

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

namespace shell {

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
    ads::AdSettings ads;
};

// The game's page in the app store: host + "/store/apps/details?id=" + encoded id.
std::string storePageUrl(const GameSettings& settings);

} // namespace shell
