/*
 * Maps tween progress to eased progress: ease() settles the end points, then evaluates the chosen
 * curve.
 */
#include "platform/easing.hpp"

#include <cmath>

namespace platform {

namespace {
// Sets the overshoot: BackIn at t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088, so results
// can leave 0..1.
constexpr double kBack = 1.70158;

// Parabolas that meet at 1: t = 1 / 2.75 gives 7.5625 / 7.5625 = 1.
double bounceOut(double t)
{
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
} // namespace

double ease(Ease e, double t)
{
    // Makes the ends exact; ExpoInOut's formula alone would start at 0.5 * 2^-10, not 0.
    if (t <= 0.0) return 0.0;
    if (t >= 1.0) return 1.0;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::BackIn:
        return t * t * ((kBack + 1) * t - kBack);
    case Ease::BackOut: {
        double u = t - 1.0;
        return u * u * ((kBack + 1) * u + kBack) + 1.0;
    }
    case Ease::BackInOut: {
        double s = kBack * 1.525;
        double u = t * 2.0;
        if (u < 1.0) return 0.5 * (u * u * ((s + 1) * u - s));
        u -= 2.0;
        return 0.5 * (u * u * ((s + 1) * u + s) + 2.0);
    }
    case Ease::BounceOut:
        return bounceOut(t);
    case Ease::StrongOut: {
        double u = 1.0 - t;
        return 1.0 - u * u * u * u * u;
    }
    case Ease::ExpoInOut:
        if (t < 0.5) return 0.5 * std::pow(2.0, 20.0 * t - 10.0);
        return 1.0 - 0.5 * std::pow(2.0, -20.0 * t + 10.0);
    }
    return t;
}

} // namespace platform
