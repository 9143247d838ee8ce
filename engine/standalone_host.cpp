/*
 * Reads the in-memory profile: a missing key gives a default StoreValue without being added, and
 * keys come out in sorted order.
 */
#include "engine/standalone_host.hpp"

namespace engine {

platform::StoreValue MemoryStore::get(const std::string& key) const
{
    auto it = values_.find(key);
    return it == values_.end() ? platform::StoreValue{} : it->second;
}

std::vector<std::string> MemoryStore::keys() const
{
    std::vector<std::string> out;
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

} // namespace engine
