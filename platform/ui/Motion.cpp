/*
 * Holds the easing curves and the shared record of what moves on screen. `easeInOut` finds the
 * bezier parameter whose x equals the elapsed share, then returns y at that parameter;
 * `MotionTiming::progress` applies it to a start and duration. `Motion::shared` returns the Motion
 * that `ns::StandIn<Motion>::current()` points to when there is one, else a single static
 * instance. Each note only pushes an end later, frame motions are a count, and animation blocks
 * form a stack whose last entry is the open timing.
 */
#include "platform/ui/Motion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunLoop.h"
#include "platform/core/StandIn.h"

namespace ui {

namespace {

// One coordinate of a cubic bezier from 0 to 1 with control values a and b, at parameter s.
double bezier(double a, double b, double s) {
    const double rest = 1 - s;
    return 3 * rest * rest * s * a + 3 * rest * s * s * b + s * s * s;
}

// The derivative of `bezier` with respect to s, used as the Newton step's slope.
double bezierSlope(double a, double b, double s) {
    const double rest = 1 - s;
    return 3 * rest * rest * a + 6 * rest * s * (b - a) + 3 * s * s * (1 - b);
}

}  // namespace

double easeInOut(double progress) {
    constexpr double x1 = 0.42, y1 = 0, x2 = 0.58, y2 = 1;
    // Clamped first, so the solver below only sees progress strictly inside (0, 1).
    if (progress <= 0) return 0;
    if (progress >= 1) return 1;
    // The parameter whose x is `progress`: Newton's method, with bisection where the slope is
    // flat; x grows with the parameter on [0, 1].
    double s = progress;
    for (int step = 0; step < 8; ++step) {
        const double error = bezier(x1, x2, s) - progress;
        if (std::abs(error) < 1e-9) return bezier(y1, y2, s);
        const double slope = bezierSlope(x1, x2, s);
        // Dividing by a near-zero slope would throw s far off, so this leaves the Newton steps for
        // bisection.
        if (std::abs(slope) < 1e-6) break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    // Bisection keeps the root between low and high because x grows with s; at progress 0.5 the
    // symmetric curve gives x(0.5) = 0.5 and y(0.5) = 0.5.
    double low = 0, high = 1;
    s = progress;
    for (int step = 0; step < 50; ++step) {
        const double x = bezier(x1, x2, s);
        if (std::abs(x - progress) < 1e-9) break;
        (x < progress ? low : high) = s;
        s = (low + high) / 2;
    }
    return bezier(y1, y2, s);
}

double easeOut(double progress) {
    // Cubic ease-out; for example, progress 0.5 gives rest 0.5 and 1 - 0.125 = 0.875.
    const double rest = 1 - std::clamp(progress, 0.0, 1.0);
    return 1 - rest * rest * rest;
}

double MotionTiming::progress(double now) const {
    if (now >= end()) return 1;
    // With zero or negative duration the end equals or precedes the start, so the result jumps to
    // 1 once now reaches start.
    if (now <= start || duration <= 0) return now >= start && duration <= 0 ? 1 : 0;
    return easeInOut((now - start) / duration);
}

Motion& Motion::shared() {
    if (auto* standIn = ns::StandIn<Motion>::current()) return *standIn;
    static Motion motion;
    return motion;
}

double Motion::now() {
    return ns::RunLoop::main().now();
}

void Motion::noteAnimationUntil(double end) {
    // Taking the max means a note with an earlier end never shortens a longer animation.
    animationsEnd_ = std::max(animationsEnd_, end);
}

void Motion::noteTransitionUntil(double end) {
    transitionsEnd_ = std::max(transitionsEnd_, end);
    // Counts every call, even one whose end is not later than the current one.
    ++transitionsBegun_;
    noteAnimationUntil(end);
}

void Motion::frameMotionEnded() {
    // The guard keeps an unmatched end from wrapping the unsigned count.
    if (frameMotions_ > 0) --frameMotions_;
}

bool Motion::isMoving() const {
    return frameMotions_ > 0 || now() < animationsEnd_;
}

void Motion::closeBlock() {
    // Closing with no open block does nothing.
    if (!blocks_.empty()) blocks_.pop_back();
}

std::optional<MotionTiming> Motion::openTiming() const {
    if (blocks_.empty()) return std::nullopt;
    return blocks_.back();
}

}  // namespace ui
