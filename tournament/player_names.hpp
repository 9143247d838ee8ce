#pragma once
// The tournament's players: 249 simulated players and, last, the player.
#include <array>
#include <cstddef>
#include <string_view>

namespace tournament {

constexpr size_t kPlayerCount = 250;
constexpr size_t kYouIndex = kPlayerCount - 1; // the player's own entry, "You"

// Display names in a fixed order: 50 two-word personal names, 102 single
// lower-case words, the handles "1spinner" to "97spinner", then "You".
extern const std::array<std::string_view, kPlayerCount> nameOfPlayer;

} // namespace tournament
