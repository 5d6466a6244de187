#pragma once

#include "platform/ui/URL.h"

#include <functional>

namespace ui {

// Opens web addresses in the desktop's browser, handing them to the desktop (xdg-open) without
// waiting for the browser. The app's state does not change. Main thread only.
class URLOpener {
public:
    using Opener = std::function<void(const URL&)>;

    static void open(const URL& url);

    // Tests see what would open instead of starting a browser; returns the opener in place
    // before. An empty one restores the desktop's.
    static Opener replaceOpener(Opener opener);
};

} // namespace ui
