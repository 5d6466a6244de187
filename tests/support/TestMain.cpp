#include "platform/core/Bundle.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Shared main of the test programs: isolated XDG folders, no real screen or sound device, then a
// Qt application so that platform code that needs one finds it.
int main(int argc, char** argv) {
    testing_support::temporaryRoot();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    core::Bundle::setMainResourceRoot(testing_support::resourceRoot());
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
