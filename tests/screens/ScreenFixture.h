#pragma once

#include "model/LibraryFixture.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/TestDriver.h"
#include "playback/AudioManager.h"
#include "playback/SelectionManager.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace morvella::test {

inline bool samePixels(const std::optional<ui::Image>& a, const std::optional<ui::Image>& b) {
    return a && b && a->pixels().pngData() == b->pixels().pngData();
}

// What every screen test starts from: the loaded library, playback on the virtual clock with the
// offline renderer, and a driver for the screen under test (made by the fixture that derives).
class ScreenTest : public ::testing::Test {
protected:
    void startApp() {
        core::RunLoop::useVirtualClock();
        audio::OfflineOutput::install();
        users.thisUser = users.loadUser();
    }

    // The loudest sample rendered while the clock moves by `seconds`.
    double peakOver(double seconds) {
        audio::OfflineOutput::clearRendered();
        driver->advance(seconds);
        double peak = 0;
        for (float sample : audio::OfflineOutput::rendered())
            peak = std::max(peak, static_cast<double>(std::fabs(sample)));
        return peak;
    }

    // The phone most tests run on.
    static constexpr ui::Size phone{390, 844};
    static constexpr ui::EdgeInsets phoneSafeArea{47, 0, 34, 0};

    // A new controller as the root of a new window on a screen of this size, worked by `driver`.
    template <class Controller>
    std::shared_ptr<Controller> show(ui::Size screen, ui::EdgeInsets safeArea) {
        ui::TestDriver::useScreen(screen, safeArea);
        auto root = std::make_shared<Controller>();
        driver = std::make_unique<ui::TestDriver>(root);
        return root;
    }

    static std::uint64_t lightTaps() {
        return ui::ImpactFeedbackGenerator::impactsOccurred(ui::ImpactStyle::light);
    }

    UserManager& users = UserManager::shared();
    SelectionManager& selection = SelectionManager::shared();
    AudioManager& audioManager = AudioManager::shared();
    std::unique_ptr<ui::TestDriver> driver;
};

} // namespace morvella::test
