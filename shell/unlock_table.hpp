#pragma once
// The unlock table's row: which lobby button opens which machine, which lock
// clip shows its state, and from which level the button is wired (0: always).
// The rows come from the machine catalogue (machines/catalogue.cpp), which
// gives them to the shell at start (`Main::addLobbyButton`).
#include <string_view>

namespace shell {

struct UnlockRow {
    std::string_view button;
    std::string_view launcher;
    std::string_view machine;
    std::string_view lockClip;
    int fromLevel; // 0: always
};

} // namespace shell
