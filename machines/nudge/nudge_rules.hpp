#pragma once
// The reel rules shared by the nudge machines (game9, game10, game11), as
// plain functions of stop positions: the nudge table and the nudge step's
// plan, and the forced half-stops of game9 and game10.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace nudge {

// A nudge of the table: the whole position a half-stop moves onto, and the
// strip's move in cells (+0.5 down, -0.5 up; the strip's y changes by
// cells * cellHeight).
struct Nudge {
    double target = 0.0;
    double cells = 0.0;
};

// The nudge for a stop position (compared trimmed to one decimal), or none:
// 0.5 -> 1, 2.5 -> 2, 3.5 -> 3, 4.5 -> 4, 7.5 -> 8, 10.5 -> 11.
std::optional<Nudge> nudgeFor(double position);

// What the nudge step does with one spin's three stop positions: the positions
// after the nudges, each nudge in reel order with its start delay, and the
// delay of the evaluation (100 ms plus 500 ms per nudge).
struct NudgePlan {
    struct Move {
        int reel = 0;            // 1..3
        double cells = 0.0;      // as in Nudge
        double startSeconds = 0; // after the nudge step: 0.08, 0.48, 0.88
    };
    std::array<double, 3> positions{};
    std::vector<Move> moves;
    int evaluationDelayMs = 100;
};
NudgePlan planNudges(const std::array<double, 3>& positions);

// The seconds of one nudge's tween.
constexpr double kNudgeSeconds = 0.4;

// game9's and game10's forced half-stops, in draw order.
constexpr std::array<double, 7> kForcedHalfStops{1.5, 5.5, 6.5, 8.5, 9.5, 11.5, 0.5};
// A stop position or symbol value as a short text: whole values without
// decimals ("3"), others with one ("5.5"); "NaN" for a value that is none.
std::string valueText(double value);

} // namespace nudge
