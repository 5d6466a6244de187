/*
 * Tests the slot sheet, a modal panel of three marbles over a black presenter, which stores a
 * passed patch into one of the user's three patch slots. Each test starts from a sheet shown by
 * `open` or reopened by `showSheet`. It taps with the driver and advances the virtual clock
 * through the close delay and the slide-down. It then reads the user's slots, the write count,
 * posted notifications, haptic taps and marble pictures. A marble tap stores, posts, rings its
 * picture and schedules a close; the tested taps elsewhere on the sheet close it at once without
 * storing.
 */
#include "model/LibraryFixture.h"
#include "model/Notifications.h"
#include "platform/audio/OfflineOutput.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ImpactFeedbackGenerator.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "playback/AudioManager.h"
#include "playback/SelectionManager.h"
#include "screens/NewSongVC.h"
#include "screens/ScreenFixture.h"
#include "screens/SlotViewController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace morvella::test {
namespace {

// The loaded library on the virtual clock, a black screen in a phone-sized window, and on it the
// slot sheet for the seventh catalogue patch, presented as the pack list presents it.
class SlotSheet : public ScreenTest {
protected:
    void SetUp() override {
        startApp();
        open(phone, phoneSafeArea);
    }

    // The presenter is a plain controller on black, so the dimming and the cut corners show
    // against a known colour; the passed patch is always the seventh in the patch list.
    void open(ui::Size screen, ui::EdgeInsets safeArea) {
        presenter = show<ui::ViewController>(screen, safeArea);
        presenter->view()->setBackgroundColor(ui::Color::blackColor());
        passed = users.thisUser->patchList[6];
        showSheet();
    }

    void showSheet() {
        // Dismissing first, without animation, removes any sheet still up, so each call leaves one
        // new sheet presented; reassigning `sheet` drops the fixture's hold on the old one.
        presenter->dismiss(false);
        sheet = std::make_shared<SlotViewController>();
        sheet->setModalTransitionStyle(ui::ModalTransitionStyle::coverVertical);
        sheet->passedPatch = passed;
        presenter->present(sheet, true);
        // Advancing by the presentation time lets the slide-up finish, so later frames and taps
        // see the sheet at rest.
        driver->advance(ui::ViewController::presentationSeconds);
    }

    std::shared_ptr<Patch> slot(int index) const {
        const User& user = *users.thisUser;
        // Any index other than 0 or 1 gives slot three.
        return index == 0   ? user.slotOne.get()
               : index == 1 ? user.slotTwo.get()
                            : user.slotThree.get();
    }
    std::vector<std::string> slotNames() const {
        return {slot(0)->name, slot(1)->name, slot(2)->name};
    }
    const ui::ImageView& marblePicture(int index) const {
        return index == 0   ? *sheet->imageView
               : index == 1 ? *sheet->imageView2
                            : *sheet->imageView3;
    }
    const ui::View& marble(int index) const {
        return index == 0   ? *sheet->marbleViewLeft
               : index == 1 ? *sheet->marbleViewCenter
                            : *sheet->marbleViewRight;
    }
    // Which marbles show the ringed picture of their slot's patch.
    std::vector<bool> ringed() const {
        // Each marble must show either its slot patch's selected or unselected picture; the EXPECT
        // flags a marble showing neither, and the flag pushed is true only for the selected
        // picture.
        std::vector<bool> result;
        for (int i = 0; i < 3; ++i) {
            result.push_back(samePixels(marblePicture(i).image(),
                                        ui::Image::fromData(slot(i)->marbleSelectedImage)));
            EXPECT_TRUE(result.back() ||
                        samePixels(marblePicture(i).image(),
                                   ui::Image::fromData(slot(i)->marbleUnselectedImage)));
        }
        return result;
    }
    // Compares against the current `sheet`, so it reads false once an older sheet has been
    // replaced or dismissed.
    bool isShown() const { return presenter->presentedViewController() == sheet.get(); }
    std::uint64_t writes() const { return users.realm->committedWriteCount(); }

    std::shared_ptr<ui::ViewController> presenter;
    std::shared_ptr<SlotViewController> sheet;
    std::shared_ptr<Patch> passed;
};

TEST_F(SlotSheet, PanelTitleMarblesAndCloseButtonSitAtTheirPlacesOnEveryPhone) {
    struct Case {
        ui::Size screen;
        ui::EdgeInsets safeArea;
    };
    for (const Case& c : std::vector<Case>{
             {{390, 844}, {47, 0, 34, 0}}, {{375, 667}, {20, 0, 0, 0}}, {{390, 763}, {}}}) {
        SCOPED_TRACE(c.screen.height);
        // The 844-point case reuses the sheet from SetUp; the others reopen on their own screen.
        if (c.screen.height != 844)
            open(c.screen, c.safeArea);
        driver->layout();
        const double width = c.screen.width;
        // The sheet starts 10 points below the safe-area top: at 57, 30 and 10 on the three
        // screens.
        const double sheetTop = c.safeArea.top + 10;
        // On every screen the panel starts 350 points down the sheet and is 600 points high.
        EXPECT_EQ(sheet->lowerSheetView->frame(), ui::makeRect(0, 350, width, 600));
        EXPECT_EQ(sheet->view()->frame().size, (ui::Size{width, c.screen.height - sheetTop}));
        const double panelTop = sheetTop + 350;

        const ui::Rect title = driver->frameInWindow(*sheet->label);
        EXPECT_EQ(title.minY(), panelTop + 40);
        EXPECT_EQ(title.minX(), 0);
        EXPECT_EQ(title.width(), width);
        EXPECT_EQ(sheet->label->text(), "Select a patch slot:");
        EXPECT_EQ(sheet->label->font(), ui::Font::systemFont(30));
        EXPECT_EQ(sheet->label->textAlignment(), ui::TextAlignment::center);

        constexpr double pixel = 1.0 / 3;
        const ui::Rect row = driver->frameInWindow(*sheet->stackView);
        EXPECT_EQ(row.minY(), title.maxY() + 40);
        EXPECT_EQ(row.height(), 70);
        EXPECT_NEAR(row.width(), width * 0.85, pixel);
        EXPECT_NEAR(row.midX(), width / 2, pixel);
        for (int i = 0; i < 3; ++i) {
            const ui::Rect frame = driver->frameInWindow(marble(i));
            // Three equal marbles with two 12-point gaps: on a 390-point screen the row is 331.5
            // wide, so each marble is (331.5 - 24) / 3 = 102.5.
            EXPECT_NEAR(frame.width(), (width * 0.85 - 24) / 3, pixel);
            EXPECT_EQ(frame.height(), 70);
            EXPECT_EQ(driver->frameInWindow(marblePicture(i)), frame);
            EXPECT_EQ(marblePicture(i).contentMode(), ui::ContentMode::scaleAspectFit);
        }
        EXPECT_NEAR(driver->frameInWindow(marble(1)).minX() -
                        driver->frameInWindow(marble(0)).maxX(),
                    12, pixel);

        const ui::Rect close = driver->frameInWindow(*sheet->dismissBtn);
        // The close button is 50 points square, 100 points under the marble row.
        EXPECT_EQ(close.minY(), row.maxY() + 100);
        EXPECT_EQ(close.size, (ui::Size{50, 50}));
        EXPECT_NEAR(close.midX(), width / 2, pixel);
        EXPECT_EQ(sheet->dismissBtn->imageView()->image(), ui::Image::named("X"));
    }
}

// The height, in points, of the white strokes painted inside a button.
double paintedHeight(ui::TestDriver& driver, const ui::View& button) {
    constexpr double pixelsPerPoint = 3;
    const ui::Screenshot shot = driver.screenshot(pixelsPerPoint);
    const ui::Rect frame = driver.frameInWindow(button);
    double top = frame.maxY();
    double bottom = frame.minY();
    // Every device pixel of the frame is sampled. The bottom is taken one pixel past the last red
    // row, so strokes on rows 10 through 30 give 30⅓ - 10 = 20⅓. Top and bottom start inverted, so
    // a button with no pixel above 0.5 red returns minus its own height.
    for (double y = frame.minY(); y < frame.maxY(); y += 1 / pixelsPerPoint) {
        for (double x = frame.minX(); x < frame.maxX(); x += 1 / pixelsPerPoint) {
            if (shot.colorAt({x, y}).red > 0.5) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1 / pixelsPerPoint);
            }
        }
    }
    return bottom - top;
}

TEST_F(SlotSheet, TheCloseButtonsXIsAsLargeAsTheNewSongSheets) {
    const double here = paintedHeight(*driver, *sheet->dismissBtn);
    // The slot sheet goes without animation, so the new-song sheet is presented alone.
    presenter->dismiss(false);
    auto newSong = std::make_shared<NewSongVC>();
    presenter->present(newSong, false);
    const double onTheNewSongSheet = paintedHeight(*driver, *newSong->closeBtn);
    // Over 20 points rules out comparing two blank buttons; the X marks must then match within one
    // point.
    EXPECT_GT(onTheNewSongSheet, 20);
    EXPECT_NEAR(here, onTheNewSongSheet, 1);
}

TEST_F(SlotSheet, ThePanelIsDarkGreyWithRoundCornersAndTheScreenBehindShowsAroundIt) {
    const ui::Screenshot shot = driver->screenshot();
    const double grey = 20.0 / 255;
    // 417 is 10 points into the panel: the sheet top at 57 plus the panel's 350.
    const ui::Color panel = shot.colorAt({200, 57 + 350 + 10});
    EXPECT_NEAR(panel.red, grey, 0.01);
    EXPECT_NEAR(panel.green, grey, 0.01);
    // The corner is cut away: the dimmed black screen shows there.
    EXPECT_LT(shot.colorAt({1, 57 + 350 + 1}).red, 0.02);
    // The sheet's own view is clear, so only the panel is painted and the presenter shows around
    // it.
    EXPECT_EQ(sheet->view()->backgroundColor(), ui::Color::clearColor());
}

TEST_F(SlotSheet, MarblesShowTheRingWhereTheirPatchIsCurrent) {
    EXPECT_EQ(ringed(), (std::vector<bool>{false, false, false})) << "no current patch";

    struct Case {
        int current;
        std::vector<bool> ring;
    };
    for (const Case& c : std::vector<Case>{
             {0, {true, false, false}}, {1, {false, true, false}}, {2, {false, false, true}}}) {
        selection.setCurrentPatch(slot(c.current));
        // The sheet is reopened after each change of current patch, before its rings are read.
        showSheet();
        EXPECT_EQ(ringed(), c.ring) << c.current;
    }

    // Slot one's patch is also put in slot three, so both of those marbles ring.
    users.updateSlot(2, slot(0));
    selection.setCurrentPatch(slot(0));
    showSheet();
    EXPECT_EQ(ringed(), (std::vector<bool>{true, false, true})) << "one patch in two slots";
}

TEST_F(SlotSheet, AMarbleStoresThePassedPatchInItsSlotAloneAndClosesHalfASecondLater) {
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        if (index > 0)
            showSheet();
        // The passed patch is made current, so its marble must ring once it has been stored.
        selection.setCurrentPatch(passed);
        std::vector<std::string> expected = slotNames();
        expected[static_cast<std::size_t>(index)] = passed->name;
        const auto currentBefore = selection.currentPatch();
        const auto tapsBefore = lightTaps();
        const auto writesBefore = writes();
        // All four notifications are recorded, so the check below shows that only the
        // patches-table reload is posted.
        PostRecorder posts({notifications::reloadPatchesTableView, notifications::updateTopBar,
                            notifications::updateMarbles,
                            notifications::reloadSetlistViewController});

        driver->tap(marble(index));
        EXPECT_EQ(lightTaps(), tapsBefore + 1);
        EXPECT_EQ(writes(), writesBefore + 1);
        EXPECT_EQ(slotNames(), expected);
        // Compared by pointer: the slot holds the same object as `passed`.
        EXPECT_EQ(slot(index), passed) << "the stored record itself, not a copy";
        EXPECT_EQ(posts.posts, std::vector<std::string>{"reloadPatchesTableView"});
        EXPECT_TRUE(samePixels(marblePicture(index).image(),
                               ui::Image::fromData(passed->marbleSelectedImage)))
            << "the new patch, ringed since it is current";
        EXPECT_EQ(selection.currentPatch(), currentBefore);
        EXPECT_FALSE(selection.currentKey());
        EXPECT_TRUE(AudioManager::shared().playerArray().empty());
        // Tapping adds no gesture recognizer to the marbles.
        EXPECT_EQ(sheet->marbleViewLeft->gestureRecognizers().size(), 1u);

        // Just short of the close delay, the sheet is still up and still at its resting top.
        driver->advance(SlotViewController::closeDelaySeconds - 0.01);
        EXPECT_TRUE(isShown());
        EXPECT_EQ(driver->frameInWindow(*sheet->view()).minY(), 57) << "not yet moving";
        // The last 0.01 seconds reach the delay, and the presentation time covers the slide-down,
        // after which the view has left the window.
        driver->advance(0.01 + ui::ViewController::presentationSeconds);
        EXPECT_FALSE(isShown());
        EXPECT_EQ(sheet->view()->window(), nullptr);
    }
    // Audio was rendered the whole time and every sample is zero, so no marble tap made a sound.
    EXPECT_EQ(audio::OfflineOutput::renderedFrameCount() > 0, true);
    for (float sample : audio::OfflineOutput::rendered())
        ASSERT_EQ(sample, 0) << "no sound";
}

TEST_F(SlotSheet, ATapAnywhereButAMarbleClosesAtOnceWithNothingStored) {
    const auto names = slotNames();
    const auto writesBefore = writes();
    const auto tapsBefore = lightTaps();
    PostRecorder posts({notifications::reloadPatchesTableView});
    const ui::Rect panel = driver->frameInWindow(*sheet->lowerSheetView);
    const ui::Rect row = driver->frameInWindow(*sheet->stackView);
    // Five taps that must each close the sheet: the title, the blank panel 40 points under the
    // marbles, 10 points left of the row, the dimmed screen above the panel, and the close button.
    const std::vector<std::function<void()>> taps{
        [&] { driver->tap(*sheet->label); },
        [&] {
            driver->tap({panel.midX(), row.maxY() + 40});
        }, // blank panel
        [&] {
            driver->tap({row.minX() - 10, row.midY()});
        }, // beside the marbles
        [&] {
            driver->tap({195, 200});
        }, // above the panel
        [&] { driver->tap(*sheet->dismissBtn); },
    };
    for (std::size_t i = 0; i < taps.size(); ++i) {
        SCOPED_TRACE(i);
        // Each tap after the first needs a newly shown sheet, because the previous one has closed.
        if (i > 0)
            showSheet();
        taps[i]();
        // Right after the tap the sheet is still presented while it slides down; it is gone once
        // the presentation time has passed.
        EXPECT_TRUE(isShown()) << "sliding down";
        driver->advance(ui::ViewController::presentationSeconds);
        EXPECT_FALSE(isShown());
    }
    EXPECT_EQ(slotNames(), names);
    EXPECT_EQ(writes(), writesBefore);
    // Only the patches-table reload is recorded, so this checks that no reload was posted.
    EXPECT_TRUE(posts.posts.empty());
    EXPECT_EQ(lightTaps(), tapsBefore);
}

// The thin dimmed strip above the sheet, under the window's top edge, is the presentation's and
// not the sheet's: a tap there leaves the sheet up.
TEST_F(SlotSheet, ATapOnTheStripAboveTheSheetLeavesItUp) {
    const double sheetTop = driver->frameInWindow(*sheet->view()).minY();
    // The sheet starts at 57, so the point 5 above it, at 52, lies below the 47-point safe-area
    // top.
    ASSERT_GT(sheetTop - 5, phoneSafeArea.top) << "the strip shows in the window";
    driver->tap({195, sheetTop - 5});
    driver->advance(ui::ViewController::presentationSeconds);
    EXPECT_TRUE(isShown());
}

TEST_F(SlotSheet, ASecondTapBeforeTheCloseAssignsAgainAndItsLateCloseLeavesTheNextSheetAlone) {
    driver->tap(marble(0));
    // 0.45 seconds is before the first tap's close, so the second tap lands on the same sheet.
    driver->advance(0.45);
    driver->tap(marble(2));
    EXPECT_EQ(slot(0), passed);
    EXPECT_EQ(slot(2), passed);
    // Slot two keeps its name from the patches manager.
    EXPECT_EQ(slot(1)->name.get(), users.patchesManager.names[1]);

    // The first close at 0.5 s; the sheet has gone by 0.85 s.
    driver->advance(0.05 + ui::ViewController::presentationSeconds);
    EXPECT_FALSE(isShown());
    // The weak pointer watches the first sheet without keeping it alive; `showSheet` drops the
    // fixture's strong pointer to it.
    const std::weak_ptr<SlotViewController> first = sheet;
    showSheet();
    // The second tap's close falls due now, for a sheet no longer shown.
    driver->advance(0.2);
    EXPECT_TRUE(isShown()) << "the new sheet stays";
    EXPECT_TRUE(first.expired()) << "released once its scheduled close has run";
}

TEST_F(SlotSheet, WithoutAPatchToAssignAMarbleStoresNothing) {
    // With no patch passed, a marble tap must neither write nor empty its slot.
    sheet->passedPatch = nullptr;
    const auto names = slotNames();
    const auto writesBefore = writes();
    driver->tap(marble(1));
    EXPECT_EQ(slotNames(), names);
    EXPECT_EQ(writes(), writesBefore);
    EXPECT_TRUE(slot(1));
}

} // namespace
} // namespace morvella::test
