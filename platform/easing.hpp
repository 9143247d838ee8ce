#pragma once
// Easing curves for tweens: progress t in [0, 1] to eased progress.
namespace platform {

enum class Ease { Linear, BackIn, BackOut, BackInOut, BounceOut, StrongOut, ExpoInOut };

// The curve a tween uses when none is named (tints, holds).
constexpr Ease kDefaultEase = Ease::Linear;

double ease(Ease e, double t);

} // namespace platform
