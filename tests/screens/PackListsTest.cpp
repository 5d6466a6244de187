/*
 * Checks the Soundpacks tab from its list of packs down to a single patch row. The PackLists
 * fixture starts on that tab and keeps the root pack-list controller. Its helpers lay the table
 * out before reading a cell. They also push or pop a pack's patch list and then wait out the
 * navigation animation. The tests cover the two pack rows and the patch list that each pack opens.
 * They also cover the slot sheet a patch row presents, how a slot assignment reaches the live
 * screen, and where a patch row places its views.
 */
#include "screens/PaidPatchesAssignViewController.h"
#include "screens/PurchasedPadsCell.h"
#include "screens/ShellFixture.h"
#include "screens/SlotViewController.h"

namespace morvella::test {
namespace {

// The shell on its Soundpacks tab.
class PackLists : public Shell {
protected:
    // Shell::SetUp must run first because it builds the driver and the tabs. Selecting the
    // Soundpacks tab before reading the navigation stack ensures front() is that tab's root
    // controller.
    void SetUp() override {
        Shell::SetUp();
        tapTab(soundpacks);
        packs = std::dynamic_pointer_cast<GroupedPatchesViewController>(
            packsNavigation()->viewControllers().front());
        driver->layout();
    }

    // Layout comes first so the table has made cells for its current rows. The cast gives null if
    // the row's cell is not a PurchasedPadsCell.
    std::shared_ptr<PurchasedPadsCell> cellOf(ui::TableView& table, int row) {
        driver->layout();
        return std::dynamic_pointer_cast<PurchasedPadsCell>(
            table.cellForRow(ui::indexPathForRow(row)));
    }
    // Taps a pack row and waits for its patch list to slide in.
    std::shared_ptr<PaidPatchesAssignViewController> openPack(int row) {
        // Waiting 0.1 seconds past the push duration lets the push finish, so back() is the pushed
        // list rather than the pack list. The result is null if the top controller is some other
        // type.
        driver->tap(*cellOf(*packs->padsTableView, row));
        driver->advance(ui::NavigationController::pushSeconds + 0.1);
        return std::dynamic_pointer_cast<PaidPatchesAssignViewController>(
            packsNavigation()->viewControllers().back());
    }
    // The pop uses the same wait as the push, so the next openPack starts from the pack list
    // alone.
    void goBack() {
        driver->tap(*packsNavigation()->navigationBar().backButton());
        driver->advance(ui::NavigationController::pushSeconds + 0.1);
    }

    // Set once in SetUp and shared by every helper and test.
    std::shared_ptr<GroupedPatchesViewController> packs;
};

TEST_F(PackLists, TheSoundpacksTabListsTheTwoPacksAndOpensEach) {
    ui::TableView& table = *packs->padsTableView;
    // ASSERT rather than EXPECT, so the loop's fixed bound of two never reads a row that is not
    // there.
    ASSERT_EQ(table.numberOfRowsInSection(0), 2);
    const std::vector<std::string> names{"Veradune", "Quensil"};
    for (int row = 0; row < 2; ++row) {
        auto cell = cellOf(table, row);
        EXPECT_EQ(cell->courseName->text(), names[static_cast<std::size_t>(row)]);
        EXPECT_EQ(cell->patchImage->image(),
                  ui::Image::named(names[static_cast<std::size_t>(row)]));
        // Pack rows show a name and picture only: an empty description and no assigned-icon image.
        EXPECT_EQ(cell->descriptionText->text(), "");
        EXPECT_FALSE(cell->isAssignedIcon->image());
        EXPECT_EQ(driver->frameInWindow(*cell).height(), 100);
    }
    const ui::Rect tableFrame = driver->frameInWindow(table);
    const ui::Rect bar = driver->frameInWindow(packsNavigation()->navigationBar());
    // The table sits 20 points in, starts at the navigation bar's bottom and is 350 wide. Its
    // height runs to y 761 (844 - 83). If the bar ended at y 140, the height would be 621.
    EXPECT_EQ(tableFrame, ui::makeRect(20, bar.maxY(), 350, 844 - 83 - bar.maxY()));
    EXPECT_EQ(packsNavigation()->navigationBar().largeTitleLabel().text(), "Soundpacks");

    std::vector<std::shared_ptr<PaidPatchesAssignViewController>> opened;
    // Rows are opened in the order 1, 0, 1, so Quensil is opened twice and its two lists can be
    // compared at the end.
    for (int row : {1, 0, 1}) {
        opened.push_back(openPack(row));
        ASSERT_TRUE(opened.back());
        EXPECT_EQ(opened.back()->patchBatch, names[static_cast<std::size_t>(row)]);
        // While a patch list is pushed, the navigation bar's tint is white.
        EXPECT_EQ(packsNavigation()->navigationBar().tintColor(), ui::Color::whiteColor());
        goBack();
    }
    // Distinct pointers show that a new list controller is made for each tap, not one reused.
    EXPECT_NE(opened[0], opened[2]) << "each tap opens a list of its own";
    // After every goBack, only the root pack list stays on the stack.
    EXPECT_EQ(packsNavigation()->viewControllers().size(), 1u);
}

TEST_F(PackLists, APatchListShowsItsPacksPatchesWithTheirDescriptions) {
    // One pushed list serves all three cases: each case rewrites patchBatch and reloads the table.
    auto list = openPack(0);
    struct Case {
        std::string pack;
        std::vector<std::size_t> patches;
    };
    // Each case maps a pack name to indexes in thisUser->patchList. Veradune is 0 to 4 and Quensil
    // 5 to 9. A name matching no pack gives an empty table.
    const std::vector<Case> cases{
        {"Veradune", {0, 1, 2, 3, 4}}, {"Quensil", {5, 6, 7, 8, 9}}, {"Elsewhere", {}}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.pack);
        list->patchBatch = testCase.pack;
        list->reloadPatchesTableView();
        ui::TableView& table = *list->patchesTableView;
        ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<int>(testCase.patches.size()));
        for (std::size_t row = 0; row < testCase.patches.size(); ++row) {
            // Row r is compared with the patch at the case's r-th index, so Quensil row 2 is
            // checked against patchList[7].
            const Patch& patch = *users.thisUser->patchList[testCase.patches[row]];
            auto cell = cellOf(table, static_cast<int>(row));
            EXPECT_EQ(cell->courseName->text(), patch.name.get());
            // The descriptions are indexed like patchList, and .second holds the shown text.
            EXPECT_EQ(cell->descriptionText->text(),
                      users.patchesManager.descriptions[testCase.patches[row]].second);
            // samePixels compares PNG-encoded pixels and fails if either image is absent, so a
            // missing picture cannot pass.
            EXPECT_TRUE(samePixels(cell->patchImage->image(),
                                   ui::Image::fromData(patch.marbleUnselectedImage)));
            EXPECT_EQ(driver->frameInWindow(*cell).height(), 100);
        }
    }
}

TEST_F(PackLists, ARowOpensTheSlotSheetForItsPatchAndAnAssignmentReloadsTheList) {
    // Row 1 is Quensil, so the sheet's patch is checked against the patches patchesInPack returns
    // for that name.
    auto list = openPack(1);
    ui::TableView& table = *list->patchesTableView;
    const auto quensil = users.patchesInPack("Quensil");

    driver->tap(*cellOf(table, 2));
    auto* sheet = dynamic_cast<SlotViewController*>(list->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->passedPatch, quensil[2]);
    EXPECT_EQ(sheet->modalTransitionStyle(), ui::ModalTransitionStyle::coverVertical);
    // The sheet must finish presenting before its dismiss button can be tapped.
    driver->advance(ui::ViewController::presentationSeconds);
    // Closed with nothing stored: the tapped row stays selected.
    driver->tap(*sheet->dismissBtn);
    driver->advance(ui::ViewController::presentationSeconds);
    EXPECT_EQ(table.indexPathForSelectedRow(), ui::indexPathForRow(2));

    driver->tap(*cellOf(table, 3));
    sheet = dynamic_cast<SlotViewController*>(list->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    driver->advance(ui::ViewController::presentationSeconds);
    // Tapping the left marble stores the sheet's patch in slotOne. The reload that follows clears
    // the row selection.
    driver->tap(*sheet->marbleViewLeft);
    EXPECT_EQ(users.thisUser->slotOne.get(), quensil[3]);
    EXPECT_FALSE(table.indexPathForSelectedRow()) << "the list reloaded";
    // The reloaded row 3 still shows the same patch.
    EXPECT_EQ(cellOf(table, 3)->courseName->text(), quensil[3]->name.get());

    // The live screen shows the new slot patch once it is shown again.
    driver->advance(SlotViewController::closeDelaySeconds +
                    ui::ViewController::presentationSeconds);
    // By now the sheet's close delay and its dismissal have both run, so switching tabs shows the
    // live screen with the updated slot.
    tapTab(live);
    // Here live is the Shell's index of the live tab, used to pick that tab's controller.
    auto liveScreen = std::dynamic_pointer_cast<LiveViewController>(tabs->viewControllers()[live]);
    EXPECT_TRUE(samePixels(liveScreen->imageView->image(),
                           ui::Image::fromData(quensil[3]->marbleUnselectedImage)));
}

TEST_F(PackLists, APatchRowPlacesItsPictureNameAndDescriptionByTheRowsHeight) {
    auto list = openPack(0);
    auto cell = cellOf(*list->patchesTableView, 0);
    const ui::Rect content = driver->frameInWindow(*cell->contentView());
    // Every expected frame below is measured in this 350 by 100 content view.
    ASSERT_EQ(content.size, (ui::Size{350, 100}));
    // Moves a view's window frame into content-view coordinates by subtracting the content's
    // origin. The size is kept.
    auto inContent = [&](const ui::View& view) {
        ui::Rect frame = driver->frameInWindow(view);
        frame.origin = {frame.minX() - content.minX(), frame.minY() - content.minY()};
        return frame;
    };
    EXPECT_EQ(inContent(*cell->patchImage), ui::makeRect(10, 10, 80, 80));
    // The icon is 30 square, inset 10 from the right edge: x = 350 - 10 - 30 = 310. Its top at 35
    // puts its middle at the row's middle, 50.
    EXPECT_EQ(inContent(*cell->isAssignedIcon), ui::makeRect(350 - 10 - 30, 35, 30, 30));
    const ui::Rect name = inContent(*cell->courseName);
    const ui::Rect description = inContent(*cell->descriptionText);
    // The name starts at 100, which is the image's 10-point inset, plus its 80-point width, plus a
    // 10-point gap. It is 50 high and centred at 50, so it spans y 25 to 75.
    EXPECT_EQ(name.minX(), 100);
    EXPECT_EQ(name.height(), 50);
    EXPECT_EQ(name.midY(), 50);
    EXPECT_EQ(description.minX(), name.minX());
    EXPECT_EQ(description.width(), name.width()) << "the two share both edges";
    // The description's width must be within 0.34 points of the width its text asks for.
    EXPECT_NEAR(description.width(), cell->descriptionText->intrinsicContentSize().width, 0.34)
        << "the longer description is shown whole";
    // The description starts 8 points above the name's bottom. With the name ending at 75, it
    // starts at 67.
    EXPECT_EQ(description.minY(), name.maxY() - 8);
    EXPECT_EQ(cell->contentView()->backgroundColor(), ui::Color::blackColor());
    EXPECT_EQ(cell->courseName->textColor(), ui::Color::whiteColor());
    EXPECT_EQ(cell->descriptionText->textColor(), (ui::Color{0.67, 0.67, 0.67, 1}));
}

} // namespace
} // namespace morvella::test
