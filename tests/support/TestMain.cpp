#include "support/TestEnvironment.h"

#include "platform/core/Bundle.h"

#include <QApplication>
#include <gtest/gtest.h>

// Shared main of the test programs: isolated XDG folders, then a Qt application (offscreen in
// tests) so that platform code that needs one finds it.
int main(int argc, char** argv) {
    testing_support::temporaryRoot();
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    core::Bundle::setMainResourceRoot(testing_support::resourceRoot());
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
