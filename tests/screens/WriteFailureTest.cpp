/*
 * Screen tests for what the user sees when the library cannot be written. A FullDisk object makes
 * the disk full while it is in scope, so each inner block ends where there is room again.
 * showWriteFailuresIn routes write failures into alerts over the presented screen. The live-screen
 * test checks that a key still changes and plays while the unsaved change is rolled back in memory
 * and in the file, and that the alert comes once. The sheet test checks that sheets stay open
 * under the alert and save later, and the last test empties the write-ahead log to reach the
 * recovery message.
 */
#include "platform/store/FullDisk.h"
#include "platform/store/SqliteQuery.h"
#include "platform/ui/AlertController.h"
#include "screens/LiveScreenFixture.h"
#include "screens/NewSongVC.h"
#include "screens/SlotViewController.h"
#include "screens/WriteFailureAlert.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace morvella::test {
namespace {

using store_test::FullDisk;

// Returns null both when nothing is presented and when the presented controller is not an alert,
// since dynamic_cast on a pointer yields null on a type mismatch.
ui::AlertController* alertOver(const ui::ViewController& screen) {
    return dynamic_cast<ui::AlertController*>(screen.presentedViewController());
}

// The live screen on a disk that can be made full, with the songs Opener and Closer (selected).
class LiveOnFillableDisk : private store_test::FillableDiskInstalled, public LiveScreen {
protected:
    // FillableDiskInstalled is a base listed before LiveScreen, so it is constructed first. Closer
    // is selected last so that the first key tap has a selection flag to clear, which forces a
    // write.
    void SetUp() override {
        LiveScreen::SetUp();
        showWriteFailuresIn(driver->window());
        users.appendSong(makeSong("Opener", "G", slot(1)));
        users.appendSong(makeSong("Closer", "D", slot(2)));
        selectCloser();
    }
    // Index 1 is Closer, the second song appended. ASSERT_TRUE in a void helper only returns from
    // the helper, so a failure here does not stop the calling test.
    void selectCloser() { ASSERT_TRUE(users.selectSong(users.allSongs()[1])); }
    // Reads the selection flags straight from the library file in list order, so it shows what was
    // stored rather than the objects in memory; {"0","1"} means only Closer is selected.
    std::vector<std::string> flagsInFile() const {
        return store_test::queryColumn(users.realm->path(),
                                       "SELECT s.isSelected FROM User_songList l JOIN Song s ON "
                                       "s.id = l.target ORDER BY l.position");
    }
    // Dismisses the alert by its first action and waits one presentation time; the assertion then
    // checks that the dismissal has finished.
    void tapOk() {
        driver->tap(*alertOver(*live)->actionButton(0));
        driver->advance(ui::ViewController::presentationSeconds);
        ASSERT_EQ(live->presentedViewController(), nullptr);
    }
};

TEST_F(LiveOnFillableDisk, AKeyTapOnAFullDiskStillPlaysItsPadAndSaysSoOnce) {
    {
        FullDisk full;
        tapKey("A");
        EXPECT_EQ(selection.currentKey(), "A");
        EXPECT_EQ(shownKeyPictures(), keyPicturesWithLit("A"));
        EXPECT_GT(peakOver(8), 0.01) << "the pad plays";
        EXPECT_TRUE(users.allSongs()[1]->isSelected) << "the clearing was undone";
        // The file agrees with memory: the failed write left Closer's flag set on disk too.
        EXPECT_EQ(flagsInFile(), (std::vector<std::string>{"0", "1"}));

        const ui::AlertController* alert = alertOver(*live);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), "Could Not Save");
        EXPECT_NE(alert->message().find("could not be saved"), std::string::npos);
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        tapOk();

        // A second tap under the same full disk still changes the key and plays, but must not
        // raise a second alert.
        tapKey("C");
        EXPECT_EQ(selection.currentKey(), "C");
        EXPECT_GT(peakOver(8), 0.01);
        EXPECT_EQ(live->presentedViewController(), nullptr) << "told once";
    }
    // Room again: the next tap clears the flag, and a later failure is told again.
    tapKey("E");
    EXPECT_FALSE(users.allSongs()[1]->isSelected);
    EXPECT_EQ(flagsInFile(), (std::vector<std::string>{"0", "0"}));
    // Selecting Closer again gives the next tap a flag to clear, so it must write and fail again
    // under the new FullDisk, which lasts to the end of the test.
    selectCloser();
    FullDisk full;
    tapKey("F");
    EXPECT_EQ(selection.currentKey(), "F");
    EXPECT_NE(alertOver(*live), nullptr);
}

// A plain screen on a disk that can be made full, on which the sheets are presented.
class SheetsOnFillableDisk : private store_test::FillableDiskInstalled, public ScreenTest {
protected:
    void SetUp() override {
        startApp();
        presenter = show<ui::ViewController>(phone, phoneSafeArea);
        showWriteFailuresIn(driver->window());
    }
    std::shared_ptr<ui::ViewController> presenter;
};

TEST_F(SheetsOnFillableDisk, ASheetWhoseSaveFailedStaysOpenUnderTheAlertAndSavesOnceThereIsRoom) {
    // Each case builds a sheet, performs its save gesture and reports whether the change reached
    // the library, so one loop covers both sheets.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ui::ViewController>(UserManager&)> make;
        std::function<void(ui::TestDriver&, ui::ViewController&)> save;
        std::function<bool(UserManager&)> saved;
    };
    const Case cases[] = {
        {"new song", [](UserManager&) { return std::make_shared<NewSongVC>(); },
         [](ui::TestDriver& tester, ui::ViewController& sheet) {
             auto& newSong = static_cast<NewSongVC&>(sheet);
             tester.tap(*newSong.titleTextField);
             tester.typeText("Hymn");
             tester.tap(*newSong.saveBtn);
         },
         [](UserManager& library) {
             // Counts on the library holding no songs before this save, so exactly one means the
             // new song was stored.
             return library.allSongs().size() == 1;
         }},
        {"slot",
         [](UserManager& library) {
             auto sheet = std::make_shared<SlotViewController>();
             // The slot sheet is given the patch at index 6, so the saved check can compare slot
             // one against that same pointer.
             sheet->passedPatch = library.thisUser->patchList[6];
             return sheet;
         },
         [](ui::TestDriver& tester, ui::ViewController& sheet) {
             tester.tap(*static_cast<SlotViewController&>(sheet).marbleViewLeft);
         },
         [](UserManager& library) {
             return library.thisUser->slotOne.get() == library.thisUser->patchList[6];
         }},
    };
    // Long enough for the slot sheet's close delay plus two presentation times. It is waited after
    // each gesture so that any dismissal or alert has finished before the checks.
    const double settle =
        SlotViewController::closeDelaySeconds + 2 * ui::ViewController::presentationSeconds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = c.make(users);
        // Presented animated, then given one presentation time to settle before the disk is
        // filled.
        presenter->present(sheet, true);
        driver->advance(ui::ViewController::presentationSeconds);
        {
            FullDisk full;
            c.save(*driver, *sheet);
            driver->advance(settle);
            // With the disk full nothing is saved, the sheet is still the presented controller,
            // and the alert sits on the sheet rather than on the presenter.
            EXPECT_FALSE(c.saved(users));
            EXPECT_EQ(presenter->presentedViewController(), sheet.get());
            ASSERT_NE(alertOver(*sheet), nullptr);
            // Tapping OK removes the alert but leaves the sheet open for another try.
            driver->tap(*alertOver(*sheet)->actionButton(0));
            driver->advance(settle);
            EXPECT_EQ(presenter->presentedViewController(), sheet.get());
            EXPECT_EQ(alertOver(*sheet), nullptr);
        }
        // FullDisk has left scope, so the same gesture now saves and the sheet is dismissed.
        c.save(*driver, *sheet);
        driver->advance(settle);
        EXPECT_TRUE(c.saved(users));
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
    }
}

// Another program empties the library's log while the live screen shows: the next change finds
// it, and the alert says that the set was saved again and where the damaged files are.
class LiveWithItsLogEmptied : public LiveScreen {
protected:
    void SetUp() override {
        LiveScreen::SetUp();
        showWriteFailuresIn(driver->window());
        users.appendSong(makeSong("Opener", "G", slot(1)));
    }
};

TEST_F(LiveWithItsLogEmptied, AKeyTapSaysTheSetWasSavedAgainAndWhereTheDamagedFilesAre) {
    // The canonical path is used so that the paths quoted in the message compare equal character
    // for character.
    const std::string library = std::filesystem::canonical(users.realm->path()).string();
    // Opening the -wal file with trunc and letting the temporary stream close at once empties the
    // log on disk.
    std::ofstream(library + "-wal", std::ios::trunc);
    // The tap needs a write, and that write is where the emptied log is found.
    tapKey("A");
    EXPECT_EQ(selection.currentKey(), "A");
    const ui::AlertController* alert = alertOver(*live);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Could Not Save");
    // The check stops at the start of the damaged-files suffix and prints the whole message on
    // failure.
    EXPECT_TRUE(alert->message().starts_with(
        "The library's write-ahead log \"" + library +
        "-wal\" was emptied while Morvella was running. Your set, as you see it, was saved again "
        "into a new library at \"" +
        library + "\", and the damaged files were kept as \"" + library + ".damaged-"))
        << alert->message();
    EXPECT_TRUE(alert->message().ends_with(
        "Your last change was not saved, and nothing more is saved until Morvella starts again."));
    // The new library, read straight from its file, holds the one song the set had.
    EXPECT_EQ(store_test::queryColumn(library, "SELECT name FROM Song"),
              std::vector<std::string>{"Opener"});
}

} // namespace
} // namespace morvella::test
