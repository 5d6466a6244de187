/*
 * Keeps the Reduce Transparency switch in one file-local flag, off at start, read and set here.
 */
#include "platform/ui/Accessibility.h"

namespace ui {
namespace {

bool reduceTransparency = false;

} // namespace

bool Accessibility::isReduceTransparencyEnabled() {
    return reduceTransparency;
}

void Accessibility::setReduceTransparencyEnabled(bool enabled) {
    reduceTransparency = enabled;
}

} // namespace ui
