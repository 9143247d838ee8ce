#include "ads/adManager.hpp"

namespace ads {

adManager::adManager(platform::Runtime& rt) : rt_(rt)
{
    setName("adSelector");
    setLibraryName("adManager");
    setMouseEnabled(false);
    setMouseChildren(false);
}

} // namespace ads
