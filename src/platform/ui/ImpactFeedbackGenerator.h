#pragma once

#include <cstdint>

namespace ui {

enum class ImpactStyle { light, medium, heavy };

// A haptic tap. A desktop has nothing to feel, so an impact is only counted, for tests.
// Main thread only.
class ImpactFeedbackGenerator {
public:
    explicit ImpactFeedbackGenerator(ImpactStyle style) : impactStyle(style) {}

    void impactOccurred();

    // Impacts of the style given since the process started.
    static std::uint64_t impactsOccurred(ImpactStyle style);

private:
    ImpactStyle impactStyle;
};

} // namespace ui
