#pragma once
// Settings supplied when the game is built. Each has a default here that a
// CMake cache variable can replace (see the README's build-time settings).
#include <string>

#ifndef QUENMARA_FACEBOOK_APP_ID
#define QUENMARA_FACEBOOK_APP_ID "quenmara-desktop"
#endif

namespace shell {

struct GameSettings {
    // Application identifier handed to the social SDK at start.
    std::string facebookAppId = QUENMARA_FACEBOOK_APP_ID;
};

} // namespace shell
