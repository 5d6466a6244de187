/*
 * Counts impacts per style in one process-wide array, indexed by the enum's value, which has a
 * slot for each of the three styles.
 */
#include "platform/ui/ImpactFeedbackGenerator.h"

#include <array>

namespace ui {
namespace {

std::array<std::uint64_t, 3>& counts() {
    // Zero-filled on first use and shared by every generator.
    static std::array<std::uint64_t, 3> impacts{};
    return impacts;
}

} // namespace

void ImpactFeedbackGenerator::impactOccurred() {
    ++counts()[static_cast<std::size_t>(impactStyle)];
}

std::uint64_t ImpactFeedbackGenerator::impactsOccurred(ImpactStyle style) {
    return counts()[static_cast<std::size_t>(style)];
}

} // namespace ui
