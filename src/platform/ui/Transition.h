#pragma once

namespace ui {

enum class AnimationOption { transitionCrossDissolve };

// A running or ended view transition, as returned by View::transition. It runs on the main run
// loop's clock (core::RunLoop), so tests on the virtual clock step through it with advance().
class Transition {
public:
    Transition(double startSeconds, double durationSeconds)
        : start(startSeconds), duration(durationSeconds) {}

    double startSeconds() const { return start; }
    double durationSeconds() const { return duration; }
    bool isFinished() const;
    // 0 at the start .. 1 at the end, on the ease-in-ease-out curve of the dissolve.
    double progress() const;

private:
    double start;
    double duration;
};

} // namespace ui
