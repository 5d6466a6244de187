#pragma once

namespace ui {

// The accessibility switches that screens read. A desktop has no Reduce Transparency switch, so
// it reads off unless a test turns it on. Main thread only.
class Accessibility {
public:
    static bool isReduceTransparencyEnabled();
    static void setReduceTransparencyEnabled(bool enabled);
};

} // namespace ui
