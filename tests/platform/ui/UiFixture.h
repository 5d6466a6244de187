#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>
#include <memory>

namespace ui::testing {

// A phone-sized window (390 x 844, safe area 47 / 34) with a plain root view, on the virtual
// clock: a screen with unsafe edges shows what the safe area does.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::RunLoop::useVirtualClock();
        TestDriver::useScreen({390, 844}, {47, 0, 34, 0});
        driver = std::make_unique<TestDriver>(controller);
        root = controller->view();
    }

    // A subview of the root placed by constraints.
    template <class V = View> std::shared_ptr<V> addConstrained() {
        auto view = std::make_shared<V>();
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
        return view;
    }

    Rect frameOf(const View& view) { return driver->frameInWindow(view); }

    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::unique_ptr<TestDriver> driver;
    std::shared_ptr<View> root;
};

inline void expectColorNear(Color actual, Color expected, double tolerance = 0.02) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

} // namespace ui::testing

namespace ui {
inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.minX() << ", " << rect.minY() << ", " << rect.width() << " x "
         << rect.height() << ")";
}
} // namespace ui
