#pragma once
// The unlock table: which lobby button opens which machine, which lock clip
// shows its state, and from which level the button is wired (0: always).
// The lock clips' numbers do not follow the machines' numbers.
#include <array>
#include <string_view>

namespace shell {

struct UnlockRow {
    std::string_view button;
    std::string_view launcher;
    std::string_view machine;
    std::string_view lockClip;
    int fromLevel; // 0: always
};

inline constexpr std::array<UnlockRow, 20> kUnlockTable{{
    {"twelveXDeluxeMachineBtn", "openGameThirteen", "game13", "lockedOrUnlocked13", 0},
    {"double50XMachineBtn", "openGameTen", "game10", "lockedOrUnlocked10", 0},
    {"doubleDiamondMachineBtn", "openGameSix", "game6", "lockedOrUnlocked8", 5},
    {"hundredXMachineBtn", "openGameSeven", "game7", "lockedOrUnlocked7", 10},
    {"dragonRubyMachineBtn", "openGameSeventeen", "game17", "lockedOrUnlocked19", 15},
    {"tenXMachineBtn", "openGameTwo", "game2", "lockedOrUnlocked2", 20},
    {"diamond7sMachineBtn", "openGameSixteen", "game16", "lockedOrUnlocked15", 25},
    {"twentyXMachineBtn", "openGameEight", "game8", "lockedOrUnlocked9", 30},
    {"pinkDiamondMachineBtn", "openGameTwenty", "game20", "lockedOrUnlocked1", 35},
    {"twoXThreeXFourXFiveXMachineBtn", "openGameNine", "game9", "lockedOrUnlocked16", 40},
    {"twentyFiveCrazyMachineBtn", "openGameFifteen", "game15", "lockedOrUnlocked17", 50},
    {"zeusMachineBtn", "openGameEleven", "game11", "lockedOrUnlocked11", 60},
    {"twentyfiveX5LineMachineBtn", "openGameTwentyOne", "game21", "lockedOrUnlocked21", 70},
    {"fiveXMachineBtn", "openGameOne", "game1", "lockedOrUnlocked6", 75},
    {"gladiatorMachineBtn", "openGameFive", "game5", "lockedOrUnlocked5", 80},
    {"threeXMachineBtn", "openGameThree", "game3", "lockedOrUnlocked3", 95},
    {"wildRoseMachineBtn", "openGameNineteen", "game19", "lockedOrUnlocked18", 100},
    {"flaming7MachineBtn", "openGameFour", "game4", "lockedOrUnlocked4", 110},
    {"fiftyXMachineBtn", "openGameFourteen", "game14", "lockedOrUnlocked14", 120},
    {"closeSevenXMachineBtn", "openGameTwentyTwo", "game22", "lockedOrUnlocked22", 125},
}};

} // namespace shell
