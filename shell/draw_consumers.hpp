#pragma once
// The names under which the parts of the game take their random draws. The
// game's seeded source ignores them (one sequence for all, in the order of the
// draws); the scenario driver's scripted source can keep draws for one of them.
#include <string_view>

namespace shell::draws {

// A machine screen, on the screen or finishing off it: reel travel and
// landings, forced stops, the suspense spin and its tint, features, mini games
// and the sounds the machine chooses.
inline constexpr std::string_view kMachine = "machine";
// The lobby's lights, and the shell's own draws around the lobby: the rate
// prompt on the way back from a machine and the win and end sounds of the
// hourly bonus's count-up.
inline constexpr std::string_view kLobby = "lobby";
// The tournament panel's simulated players and prize pool.
inline constexpr std::string_view kTournament = "tournament";

} // namespace shell::draws
