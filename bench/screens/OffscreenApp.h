#pragma once

// The app's shared instances in this process, as the in-process screen benchmarks run them: XDG
// folders of their own, offscreen windows, the build's bundle, the virtual clock, the offline
// renderer and the library loaded as at start-up.

#include "BenchSupport.h"
#include "model/UserManager.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/Bundle.h"
#include "platform/core/RunLoop.h"

#include <QApplication>

namespace bench {

class OffscreenApp {
public:
    // `argc` and `argv` must outlive the app, as Qt's own.
    OffscreenApp(int& argc, char** argv) : application(beforeQt(folders, argc), argv) {
        core::Bundle::setMainResourceRoot(MORVELLA_TEST_RESOURCES);
        core::RunLoop::useVirtualClock();
        audio::OfflineOutput::install();
        auto& users = morvella::UserManager::shared();
        users.thisUser = users.loadUser();
    }

private:
    // Qt reads the platform and the folders when the application is made.
    static int& beforeQt(const XdgFolders& folders, int& argc) {
        folders.applyToThisProcess();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    XdgFolders folders;
    QApplication application;
};

} // namespace bench
