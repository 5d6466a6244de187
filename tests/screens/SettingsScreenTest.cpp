/*
 * Drives the settings screen through the test driver and checks its layout, fonts and colours,
 * then its two controls and the promotion button end to end. Each test builds the screen with
 * `open`, then taps or drags in window coordinates. The panning segments and the crossfade slider
 * write to user defaults and the user record, and the tests read those stores back, along with the
 * console, the haptic count and the offline renderer's samples. Playback tests select a patch and
 * a key through the shared selection manager, so that there is an audio player to observe.
 */
#include "model/LibraryFixture.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/Console.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Text.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/URLOpener.h"
#include "playback/AudioManager.h"
#include "playback/OstraPlayer.h"
#include "playback/SelectionManager.h"
#include "screens/ScreenFixture.h"
#include "screens/SettingsViewController.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace morvella::test {
namespace {

// The loaded library and playback on the virtual clock with the offline renderer; the settings
// screen in a phone-sized window (390 x 844, safe area 47 / 34), opened by `open`.
class SettingsScreen : public ScreenTest {
protected:
    // Only the app is started here; the screen waits for `open`, so a test can change user
    // defaults first, as the panning test does.
    void SetUp() override { startApp(); }

    void open() {
        // Each call builds a new controller and replaces `settings`, so calling `open` again
        // re-reads the stored pan; layout runs afterwards so frames are final before they are
        // read.
        settings = show<SettingsViewController>(phone, phoneSafeArea);
        driver->layout();
    }

    // The views of the two rows: label and control each.
    ui::View& rowView(std::size_t row, std::size_t column) const {
        // The stack's arranged subviews are the rows, each a stack of label then control; `at`
        // throws std::out_of_range past the end, and a row that is not a StackView leaves `stack`
        // null.
        auto stack = std::dynamic_pointer_cast<ui::StackView>(
            settings->settingsStackView->arrangedSubviews().at(row));
        return *stack->arrangedSubviews().at(column);
    }
    // Column 1 of row 0 is the crossfade slider and of row 1 the panning control; the reference
    // dynamic_cast throws std::bad_cast if another view type is there.
    ui::Slider& slider() const { return dynamic_cast<ui::Slider&>(rowView(0, 1)); }
    ui::SegmentedControl& panning() const {
        return dynamic_cast<ui::SegmentedControl&>(rowView(1, 1));
    }
    void tapSegment(int segment) {
        // The segment centre is in the control's own coordinates; converting to nullptr gives the
        // window coordinates the driver taps in.
        driver->tap(panning().convert(panning().segmentFrame(segment).center(), nullptr));
    }

    // Root mean square of each channel over the next `seconds`.
    std::pair<double, double> channelLevels(double seconds) {
        // Clearing first leaves only what this advance renders, so the levels reflect the state
        // after the last tap.
        audio::OfflineOutput::clearRendered();
        driver->advance(seconds);
        const auto& samples = audio::OfflineOutput::rendered();
        double left = 0;
        double right = 0;
        // Samples are interleaved left, right, and the `i + 1 < size` bound drops an unpaired
        // trailing sample. For {0.2, 0, 0.2, 0}, left is sqrt((0.04 + 0.04) / 2) = 0.2 and right
        // is 0.
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
            left += static_cast<double>(samples[i]) * samples[i];
            right += static_cast<double>(samples[i + 1]) * samples[i + 1];
        }
        // Integer division counts whole frames; with nothing rendered it is 0 and both levels are
        // NaN, which fails every greater-than check made on them.
        const double frames = static_cast<double>(samples.size() / 2);
        return {std::sqrt(left / frames), std::sqrt(right / frames)};
    }

    std::shared_ptr<SettingsViewController> settings;
};

TEST_F(SettingsScreen, RowsThenThePromotionBlockFillTheSafeArea) {
    open();
    EXPECT_EQ(settings->view()->backgroundColor(), ui::Color::blackColor());
    // The stack sits 15 points below the safe-area top (47 + 15 = 62) and 20 in from each side
    // (390 - 40 = 350); its 150-point height is the 100-point slider row plus the 50-point panning
    // row, each split into 175-point halves.
    EXPECT_EQ(driver->frameInWindow(*settings->settingsStackView), ui::makeRect(20, 62, 350, 150));
    EXPECT_EQ(driver->frameInWindow(rowView(0, 0)), ui::makeRect(20, 62, 175, 100));
    EXPECT_EQ(driver->frameInWindow(rowView(0, 1)), ui::makeRect(195, 62, 175, 100));
    EXPECT_EQ(driver->frameInWindow(rowView(1, 0)), ui::makeRect(20, 162, 175, 50));
    EXPECT_EQ(driver->frameInWindow(rowView(1, 1)), ui::makeRect(195, 162, 175, 50));

    // One device pixel at three pixels per point; centred views land on that grid, so width and
    // centre are compared within it.
    constexpr double pixel = 1.0 / 3;
    const ui::Rect question = driver->frameInWindow(*settings->promoLbl);
    EXPECT_EQ(question.minY(), 212);
    EXPECT_EQ(question.height(), 100);
    EXPECT_NEAR(question.width(), 351, pixel);
    EXPECT_NEAR(question.midX(), 195, pixel);
    const ui::Rect button = driver->frameInWindow(*settings->learnMoreBtn);
    EXPECT_EQ(button.maxY(), 844 - 34 - 20);
    EXPECT_EQ(button.height(), 40);
    EXPECT_NEAR(button.width(), 312, pixel);
    EXPECT_NEAR(button.midX(), 195, pixel);
    // The image spans the full width between 15 points below the question and 35 above the button.
    // The question ends at 312 and the button starts at 750, so the image runs from 327 for 388
    // points.
    EXPECT_EQ(
        driver->frameInWindow(*settings->promoImage),
        ui::makeRect(0, question.maxY() + 15, 390, button.minY() - 35 - question.maxY() - 15));
    EXPECT_EQ(settings->promoImage->image(), ui::Image::named("productpromo"));
    EXPECT_EQ(settings->promoImage->contentMode(), ui::ContentMode::scaleAspectFit);

    const auto regular = ui::Font::named("ProximaNova-Regular", 20);
    for (const ui::Label* label :
         {&dynamic_cast<ui::Label&>(rowView(0, 0)), &dynamic_cast<ui::Label&>(rowView(1, 0)),
          settings->promoLbl.get()}) {
        SCOPED_TRACE(label->text());
        EXPECT_EQ(label->textAlignment(), ui::TextAlignment::left);
        EXPECT_EQ(label->font(), regular);
        EXPECT_EQ(label->textColor(), ui::Color::whiteColor());
        EXPECT_EQ(label->numberOfLines(), 0);
    }
    EXPECT_EQ(settings->promoLbl->shownLines().size(), 2u) << "wraps within its 100 points";
    EXPECT_EQ(settings->learnMoreBtn->titleLabel().text(), "LEARN MORE");
    EXPECT_EQ(settings->learnMoreBtn->titleLabel().font(), regular);
    EXPECT_EQ(settings->learnMoreBtn->layer().borderWidth(), 1);
}

TEST_F(SettingsScreen, ThePanningControlShowsTheStoredPanAndStoresZeroWhenNoneIs) {
    auto& defaults = core::UserDefaults::standard();
    // Relies on no "Pan" key being stored yet, so that opening the screen is what writes the zero.
    ASSERT_FALSE(defaults.hasObject("Pan"));
    open();
    EXPECT_TRUE(defaults.hasObject("Pan"));
    EXPECT_EQ(defaults.floatForKey("Pan"), 0);
    EXPECT_EQ(panning().selectedSegmentIndex(), 1);
    EXPECT_EQ(panning().titleForSegmentAt(0), "L");
    EXPECT_EQ(panning().titleForSegmentAt(1), "L+R");
    EXPECT_EQ(panning().titleForSegmentAt(2), "R");

    // A stored -1 selects segment 0 and +1 selects segment 2; each value is written before `open`,
    // so the new controller reads it.
    for (const auto& [stored, segment] : std::vector<std::pair<float, int>>{{-1, 0}, {1, 2}}) {
        defaults.setFloat(stored, "Pan");
        open();
        EXPECT_EQ(panning().selectedSegmentIndex(), segment) << stored;
    }
}

TEST_F(SettingsScreen, TheSliderStartsAtTheStoredCrossfadeAndStoresEveryValueItIsDraggedTo) {
    open();
    EXPECT_FLOAT_EQ(slider().value(), 0.07F);
    EXPECT_FLOAT_EQ(slider().minimumValue(), 0.03F);
    EXPECT_FLOAT_EQ(slider().maximumValue(), 0.15F);
    // Continuous means a value change fires on every drag step, which is why each move below is
    // counted.
    EXPECT_TRUE(slider().isContinuous());

    core::ConsoleCapture console;
    const auto writesBefore = users.realm->committedWriteCount();
    const ui::Rect thumb = slider().convert(slider().thumbRect(), nullptr);
    driver->press(thumb.center());
    // Five moves, at +15, +30, +45, +60 and +75 points from the thumb's centre.
    for (double x = thumb.midX() + 15; x <= thumb.midX() + 75; x += 15)
        driver->moveTo({x, thumb.midY()});
    driver->release();
    // One console line and one committed write per move; the press and the release add none.
    EXPECT_EQ(console.lines().size(), 5u);
    EXPECT_EQ(users.realm->committedWriteCount(), writesBefore + 5) << "one write per change";
    // The last line logs the final value with a "**" prefix.
    EXPECT_EQ(console.lines().back(), "**" + core::shortestDecimal(slider().value()));
    EXPECT_GT(slider().value(), 0.07F);
    EXPECT_FLOAT_EQ(users.thisUser->crossFade.get(), slider().value());

    // The next fade steps at the stored pace.
    SelectionManager::shared().selectPatch(users.thisUser->slotOne.get());
    SelectionManager::shared().selectKey("C");
    ASSERT_EQ(AudioManager::shared().playerArray().size(), 1u);
    EXPECT_FLOAT_EQ(
        static_cast<float>(AudioManager::shared().playerArray()[0]->fadeTimer->intervalSeconds()),
        slider().value());
}

TEST_F(SettingsScreen, ASegmentStoresItsPanAndMovesTheSoundingPadAtOnce) {
    open();
    SelectionManager::shared().selectPatch(users.thisUser->slotOne.get());
    SelectionManager::shared().selectKey("A");
    driver->advance(8);
    // The pads drift across the stereo field on their own, so "centred" is judged loosely.
    const auto [left, right] = channelLevels(2.0);
    // The left level must clear the 0.01 floor the cases below treat as silence, or the ratio
    // would be taken against almost nothing.
    ASSERT_GT(left, 0.01);
    EXPECT_NEAR(right / left, 1, 0.35) << "centred";

    struct Case {
        int segment;
        float pan;
        bool leftSounds;
        bool rightSounds;
    };
    for (const Case& c :
         std::vector<Case>{{0, -1, true, false}, {2, 1, false, true}, {1, 0, true, true}}) {
        SCOPED_TRACE(c.segment);
        const auto taps = lightTaps();
        tapSegment(c.segment);
        EXPECT_EQ(lightTaps(), taps + 1);
        EXPECT_EQ(core::UserDefaults::standard().floatForKey("Pan"), c.pan);
        // Half a second after a tap, pan -1 leaves only the left channel above 0.01, +1 only the
        // right, and 0 both.
        const auto [nowLeft, nowRight] = channelLevels(0.5);
        EXPECT_EQ(nowLeft > 0.01, c.leftSounds) << nowLeft;
        EXPECT_EQ(nowRight > 0.01, c.rightSounds) << nowRight;
    }

    // The selected segment again: no haptic, no write, no re-pan.
    core::UserDefaults::standard().setFloat(0.5F, "Pan");
    const auto taps = lightTaps();
    tapSegment(1);
    EXPECT_EQ(lightTaps(), taps);
    EXPECT_EQ(core::UserDefaults::standard().floatForKey("Pan"), 0.5F);
}

TEST_F(SettingsScreen, LearnMoreOpensTheMakersPageOnEveryTapAndChangesNothingElse) {
    std::vector<std::string> opened;
    // The replacement records URLs instead of opening them; it captures `opened` by reference, so
    // the test's last line restores the default opener before `opened` goes out of scope.
    ui::URLOpener::replaceOpener(
        [&](const ui::URL& url) { opened.push_back(url.absoluteString()); });
    open();
    const auto writesBefore = users.realm->committedWriteCount();
    driver->tap(*settings->learnMoreBtn);
    driver->tap(*settings->learnMoreBtn);
    EXPECT_EQ(opened, (std::vector<std::string>{SettingsViewController::makerWebPage,
                                                SettingsViewController::makerWebPage}));
    // Opening the page commits no write, selects no key and starts no player.
    EXPECT_EQ(users.realm->committedWriteCount(), writesBefore);
    EXPECT_FALSE(SelectionManager::shared().currentKey());
    EXPECT_TRUE(AudioManager::shared().playerArray().empty());
    ui::URLOpener::replaceOpener({});
}

TEST_F(SettingsScreen, UnderALargeTitleNavigationBarTheRowsStartBelowTheBar) {
    // Builds its own window: the settings controller is the root of a large-title navigation
    // controller, and a new driver over it replaces the fixture's.
    ui::TestDriver::useScreen(phone, phoneSafeArea);
    settings = std::make_shared<SettingsViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(settings);
    navigation->navigationBar().setPrefersLargeTitles(true);
    settings->navigationItem().setTitle("Settings");
    driver = std::make_unique<ui::TestDriver>(navigation);
    driver->layout();
    const ui::Rect bar = driver->frameInWindow(navigation->navigationBar());
    // The bar must reach below the 47-point safe-area top, or the row checks would not show the
    // bar having any effect.
    ASSERT_GT(bar.maxY(), 47);
    EXPECT_EQ(driver->frameInWindow(*settings->settingsStackView).minY(),
              driver->frameInWindow(*settings->view()).minY() + 15);
    EXPECT_GE(driver->frameInWindow(*settings->settingsStackView).minY(), bar.maxY() + 15);
    const ui::Rect button = driver->frameInWindow(*settings->learnMoreBtn);
    EXPECT_EQ(button.maxY(), 844 - 34 - 20);
    // The button keeps its bottom at 790, and the image stays over 100 points tall between the
    // question and the button.
    EXPECT_GT(driver->frameInWindow(*settings->promoImage).height(), 100);

    // The panning control still stores its pan inside the navigation controller: segment 2 writes
    // 1.
    tapSegment(2);
    EXPECT_EQ(core::UserDefaults::standard().floatForKey("Pan"), 1);
}

} // namespace
} // namespace morvella::test
