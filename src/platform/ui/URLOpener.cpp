/*
 * Sends each URL either to a replaceable process-wide opener or, when that is empty, to the
 * desktop through Qt's QDesktopServices. A line is printed when no browser takes the URL.
 */
#include "platform/ui/URLOpener.h"

#include "platform/core/Console.h"
#include "platform/ui/detail/PrivateFiles.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {
namespace {

void openInBrowser(const URL& url) {
    bool opened = false;
    detail::withUsersFileMask([&] {
        opened = QDesktopServices::openUrl(QUrl(QString::fromStdString(url.absoluteString())));
    });
    if (!opened)
        core::printLine("No browser could open " + url.absoluteString());
}

// Created on first use; it stays empty until replaceOpener installs one.
URLOpener::Opener& currentOpener() {
    static URLOpener::Opener opener;
    return opener;
}

} // namespace

void URLOpener::open(const URL& url) {
    if (currentOpener()) {
        currentOpener()(url);
    } else {
        openInBrowser(url);
    }
}

URLOpener::Opener URLOpener::replaceOpener(Opener opener) {
    // The old opener is moved out before the new one is put in place, so it can be handed back.
    Opener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

} // namespace ui
