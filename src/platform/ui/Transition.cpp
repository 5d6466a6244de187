#include "platform/ui/Transition.h"

#include "platform/core/RunLoop.h"

#include <algorithm>

namespace ui {
namespace {

// The ease-in-ease-out timing curve: a cubic Bezier from (0, 0) to (1, 1) with control points
// (0.42, 0) and (0.58, 1). Given the share of time passed, finds the curve's parameter for it
// by bisection (x grows with the parameter) and returns the curve's height there.
double easeInEaseOut(double time) {
    auto bezier = [](double t, double p1, double p2) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    double low = 0;
    double high = 1;
    for (int step = 0; step < 40; ++step) {
        const double middle = (low + high) / 2;
        (bezier(middle, 0.42, 0.58) < time ? low : high) = middle;
    }
    return bezier((low + high) / 2, 0, 1);
}

} // namespace

bool Transition::isFinished() const {
    return core::RunLoop::main().nowSeconds() >= start + duration;
}

double Transition::progress() const {
    if (duration <= 0)
        return 1;
    const double elapsed = core::RunLoop::main().nowSeconds() - start;
    return easeInEaseOut(std::clamp(elapsed / duration, 0.0, 1.0));
}

} // namespace ui
