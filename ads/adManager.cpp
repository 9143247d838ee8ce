#include "ads/adManager.hpp"

#include "platform/log.hpp"
#include "platform/runtime.hpp"

namespace ads {

adManager::adManager(platform::Runtime& rt) : rt_(rt)
{
    setName("adSelector");
    setLibraryName("adManager");
    setMouseEnabled(false);
    setMouseChildren(false);
}


void adManager::loadInterAds() { rt_.log().debug("ads: interstitial preload requested"); }

void adManager::showInterAds() { rt_.log().debug("ads: interstitial show requested"); }

} // namespace ads
