/*
 * Tests the sheet for adding a song. It checks the two-wheel picker's rows and defaults, the alert
 * for a missing title, that the title is stored untrimmed with the chosen key and patch, that
 * closing stores nothing, and the reduce-transparency look. The fixture presents the sheet over a
 * plain view controller in a phone-sized window on the virtual clock. open() can be called again
 * after a dismissal to get a fresh sheet that reads the library as it is then.
 */
#include "model/KeyNames.h"
#include "model/LibraryFixture.h"
#include "model/Notifications.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/VisualEffectView.h"
#include "screens/NewSongVC.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace morvella::test {
namespace {

// The loaded library on the virtual clock and, over a plain screen in a phone-sized window, the
// new-song sheet presented as the setlist presents it.
class NewSongSheet : public ::testing::Test {
protected:
    // The clock switches to virtual before anything is presented, and the user loads before the
    // sheet reads its patch list.
    void SetUp() override {
        core::RunLoop::useVirtualClock();
        users.thisUser = users.loadUser();
        ui::TestDriver::useScreen({390, 844}, {47, 0, 34, 0});
        driver = std::make_unique<ui::TestDriver>(presenter);
        open();
    }

    void open() {
        sheet = std::make_shared<NewSongVC>();
        sheet->setModalPresentationStyle(ui::ModalPresentationStyle::pageSheet);
        presenter->present(sheet, true);
        // Advancing by the presentation time finishes the animation before a test touches the
        // sheet.
        driver->advance(ui::ViewController::presentationSeconds);
    }

    // Asks the sheet for the view it supplies for the row. The result is an empty string when that
    // view is not a label.
    std::string rowText(int row, int component) {
        auto label = std::dynamic_pointer_cast<ui::Label>(
            sheet->viewForRow(*sheet->myPickerView, row, component, nullptr));
        return label ? label->text() : "";
    }
    // Scrolls at the column's centre and the picker's vertical middle. The sign of points sets
    // which way the wheel turns.
    void turnWheel(int component, double points) {
        const ui::Rect picker = driver->frameInWindow(*sheet->myPickerView);
        const ui::Rect column = sheet->myPickerView->componentFrame(component);
        driver->scrollWheel({picker.minX() + column.midX(), picker.midY()}, points);
    }
    // Null when nothing is presented over the sheet, or when what is presented is not an alert.
    ui::AlertController* alert() const {
        return dynamic_cast<ui::AlertController*>(sheet->presentedViewController());
    }

    UserManager& users = UserManager::shared();
    std::shared_ptr<ui::ViewController> presenter = std::make_shared<ui::ViewController>();
    std::unique_ptr<ui::TestDriver> driver;
    std::shared_ptr<NewSongVC> sheet;
};

// Row 2 is preselected in both wheels, which gives key B and the user's third patch.
TEST_F(NewSongSheet, ThePickerOpensOnKeyBAndTheThirdPatch) {
    ui::PickerView& picker = *sheet->myPickerView;
    EXPECT_EQ(picker.numberOfComponents(), 2);
    ASSERT_EQ(picker.numberOfRowsInComponent(0), 12);
    ASSERT_EQ(picker.numberOfRowsInComponent(1), 10);
    EXPECT_EQ(picker.selectedRowInComponent(0), 2);
    EXPECT_EQ(picker.selectedRowInComponent(1), 2);
    EXPECT_EQ(picker.componentFrame(0).width(), 70);
    EXPECT_EQ(picker.componentFrame(1).width(), 180);
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(rowText(row, 0), keyNames[static_cast<std::size_t>(row)]);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(rowText(row, 1), users.patchesManager.names[static_cast<std::size_t>(row)]);
    EXPECT_EQ(sheet->keyToSave, "B");
    EXPECT_EQ(sheet->patchTosave, users.thisUser->patchList[2]);
    EXPECT_FALSE(sheet->titleTextField->isEditing()) << "the keyboard waits for a tap";
}

TEST_F(NewSongSheet, PatchRowsNameAndSaveTheLibrarysPatchesWhenTheyLeaveTheCatalogueOrder) {
    users.realm->write([&] { users.thisUser->patchList.move(0, 9); });
    const User& user = *users.thisUser;
    // Confirms that the reorder really moved row 2 away from catalogue order, so the checks below
    // can tell the two orders apart.
    ASSERT_NE(user.patchList[2]->name.get(), users.patchesManager.names[2]);
    // The new sheet reads the reordered list; the old one would still show the earlier order.
    presenter->dismiss(false);
    open();
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(rowText(row, 1), user.patchList[static_cast<std::size_t>(row)]->name.get());

    driver->tap(*sheet->titleTextField);
    driver->typeText("Reordered");
    driver->tap(*sheet->saveBtn);
    const auto songs = users.allSongs();
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0]->patch.get(), user.patchList[2]);
}

TEST_F(NewSongSheet, WithoutATitleSavingAlertsAndKeepsTheSheet) {
    // Never typed in; typed in and emptied; only spaces.
    const std::vector<std::vector<std::string>> typings{{}, {"x", "\b"}, {"   "}};
    for (const auto& typing : typings) {
        if (!typing.empty())
            driver->tap(*sheet->titleTextField);
        for (const auto& keys : typing) {
            if (keys == "\b")
                driver->pressBackspace();
            else
                driver->typeText(keys);
        }
        // A fresh recorder each time, so each attempt is checked on its own to post nothing.
        PostRecorder posts({notifications::reloadSetlistViewController});
        driver->tap(*sheet->saveBtn);
        driver->advance(ui::ViewController::presentationSeconds);
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title(), "Title Required");
        EXPECT_EQ(alert()->message(), "Please create a song title to save a song new song");
        ASSERT_EQ(alert()->actions().size(), 1u);
        EXPECT_EQ(alert()->actions()[0]->title(), "Ok");
        EXPECT_EQ(alert()->actions()[0]->style(), ui::AlertActionStyle::standard);
        EXPECT_TRUE(users.allSongs().empty());
        EXPECT_TRUE(posts.posts.empty());

        // Tapping Ok closes only the alert; the sheet stays presented for another try.
        driver->tap(*alert()->actionButton(0));
        driver->advance(ui::ViewController::presentationSeconds);
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(presenter->presentedViewController(), sheet.get());
    }
}

TEST_F(NewSongSheet, TheTitleIsStoredAsTypedWithTheChosenKeyAndPatch) {
    driver->tap(*sheet->titleTextField);
    driver->typeText("  Hymn  ");
    driver->pressReturn();
    EXPECT_FALSE(sheet->titleTextField->isEditing()) << "Done hides the keyboard";
    EXPECT_EQ(presenter->presentedViewController(), sheet.get());
    // From B, 80 points on the key wheel lands on A. On the patch wheel, -280 points moves from
    // row 2 to row 9.
    turnWheel(0, 80);
    turnWheel(1, -280);
    EXPECT_EQ(sheet->keyToSave, "A");
    EXPECT_EQ(sheet->patchTosave, users.thisUser->patchList[9]);
    driver->tap(*sheet->saveBtn);

    // The same again in a second sheet: a second song.
    driver->advance(ui::ViewController::presentationSeconds + 0.1);
    // This sheet saves the same choices again. The title field is not confirmed this time, so
    // saving must not depend on pressing Done.
    open();
    driver->tap(*sheet->titleTextField);
    driver->typeText("  Hymn  ");
    turnWheel(0, 80);
    turnWheel(1, -280);
    driver->tap(*sheet->saveBtn);

    const auto songs = users.allSongs();
    ASSERT_EQ(songs.size(), 2u);
    for (const auto& song : songs) {
        // Surrounding spaces are kept, so only an all-space title counts as empty.
        EXPECT_EQ(song->name.get(), "  Hymn  ");
        EXPECT_EQ(song->key.get(), "A");
        EXPECT_EQ(song->patch.get(), users.thisUser->patchList[9]);
    }
    // Two identical songs still get distinct identifiers.
    EXPECT_NE(songs[0]->identifier.get(), songs[1]->identifier.get());
}

TEST_F(NewSongSheet, ClosingStoresAndPostsNothing) {
    PostRecorder posts({notifications::reloadSetlistViewController});
    driver->tap(*sheet->titleTextField);
    driver->typeText("Unsaved");
    turnWheel(0, 40);
    // The typed title and the turned wheel must both be discarded when the sheet is closed.
    driver->tap(*sheet->closeBtn);
    driver->advance(ui::ViewController::presentationSeconds);
    EXPECT_FALSE(presenter->presentedViewController());
    EXPECT_TRUE(users.allSongs().empty());
    EXPECT_TRUE(posts.posts.empty());
}

TEST_F(NewSongSheet, ReduceTransparencyGivesAnOpaqueBlackSheetInsteadOfTheBlur) {
    for (const bool reduce : {false, true}) {
        // Dismiss first so that each pass presents a new sheet built under that pass's setting.
        presenter->dismiss(false);
        ui::Accessibility::setReduceTransparencyEnabled(reduce);
        open();
        const ui::View& root = *sheet->view();
        // The blur, when present, is the root's first subview and must cover the whole sheet.
        const bool blurred =
            dynamic_cast<const ui::VisualEffectView*>(root.subviews().front().get()) != nullptr;
        EXPECT_EQ(blurred, !reduce);
        EXPECT_EQ(root.backgroundColor(),
                  reduce ? ui::Color::blackColor() : ui::Color::clearColor());
        if (blurred) {
            EXPECT_EQ(driver->frameInWindow(*root.subviews().front()), driver->frameInWindow(root));
        }
    }
}

} // namespace
} // namespace morvella::test
