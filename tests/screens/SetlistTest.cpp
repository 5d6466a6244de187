/*
 * Checks the Setlist tab: row contents, playing and stopping songs, reordering by drag, swipe
 * deletion, adding a song through the footer sheet, and a very long title. The Setlist fixture
 * starts on that tab and keeps its controller. Its helpers lay the table out before reading rows,
 * and drive the long-press drag and the left swipe through the driver's press, move and release.
 * Tests that check playback read the shared selection and audio managers, and count haptic taps.
 * isUuidString checks the identifier a saved song receives. A last test lays out one SetlistCell
 * alone in a plain window.
 */
#include "platform/core/Timer.h"
#include "screens/NewSongVC.h"
#include "screens/SetlistCell.h"
#include "screens/ShellFixture.h"
#include "screens/TopBarHeight.h"

#include <cctype>

namespace morvella::test {
namespace {

// The 36-character upper-case form of a random (version 4) UUID.
bool isUuidString(const std::string& text) {
    // Index 14 is the first character of the third group, which must be the version digit 4.
    // Dashes must stand at 8, 13, 18 and 23. Every other character must be 0 to 9 or upper-case A
    // to F, so a lower-case UUID fails.
    if (text.size() != 36 || text[14] != '4')
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        if (dash ? c != '-'
                 : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// The shell on its Setlist tab.
class Setlist : public Shell {
protected:
    // Shell::SetUp runs first. The tab is then selected before its controller is fetched.
    void SetUp() override {
        Shell::SetUp();
        tapTab(setlist);
        screen = setlistScreen();
        driver->layout();
    }

    // Lays out first so the cell reflects the latest reload. The result is null if the row has no
    // SetlistCell.
    std::shared_ptr<SetlistCell> row(int index) {
        driver->layout();
        return std::dynamic_pointer_cast<SetlistCell>(
            screen->tableView->cellForRow(ui::indexPathForRow(index)));
    }
    int rowCount() { return screen->tableView->numberOfRowsInSection(0); }
    // Which rows are framed in white.
    std::vector<bool> framedRows() {
        std::vector<bool> framed;
        for (int index = 0; index < rowCount(); ++index) {
            framed.push_back(row(index)->contentView()->layer().borderColor() ==
                             ui::Color::whiteColor());
        }
        return framed;
    }
    // The picture is taken to be the top bar's last subview. The cast gives null if that view is
    // not an image view.
    std::shared_ptr<ui::ImageView> topBarPicture() const {
        return std::dynamic_pointer_cast<ui::ImageView>(screen->topBar->subviews().back());
    }
    // Holds the first row until it lifts, then drags it down by `points` and drops it.
    void dragFirstRowDown(double points) {
        // Rows are 150 points high. Dragging 320 points therefore carries the first row past the
        // next two, so in the three-song tests it lands last.
        const ui::Rect first = driver->frameInWindow(*row(0));
        driver->press(first.center());
        // Holding 0.1 seconds past the long-press time lets the row lift before it moves. The move
        // through +150 passes a middle point before the final offset.
        driver->advance(ui::TableView::longPressSeconds + 0.1);
        driver->moveTo({first.midX(), first.midY() + 150});
        driver->moveTo({first.midX(), first.midY() + points});
        driver->release();
    }
    // Moves 100 points left in two steps, from x 300 to 200, at the row's middle height.
    void swipeLeft(int index) {
        const ui::Rect frame = driver->frameInWindow(*row(index));
        driver->press({300, frame.midY()});
        driver->moveTo({250, frame.midY()});
        driver->moveTo({200, frame.midY()});
        driver->release();
    }

    std::shared_ptr<SetlistViewController> screen;
};

TEST_F(Setlist, RowsShowEachSongWithItsKeyAndRinglessMarbleAboveTheFooter) {
    const ui::Rect table = driver->frameInWindow(*screen->tableView);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(driver->frameInWindow(*screen->footerView).minY(), table.minY())
        << "with no songs the footer sits under the top bar";
    const ui::Rect bar = driver->frameInWindow(*screen->topBar);
    EXPECT_EQ(bar.minY(), 47);
    EXPECT_GT(topBarHeight, 0);
    EXPECT_EQ(bar.height(), topBarHeight) << "as high as the live screen's bar";
    EXPECT_EQ(table.minY(), bar.maxY());
    EXPECT_EQ(topBarPicture()->image(), ui::Image::named("Viz_OFF"));

    // The third value of each tuple is checked below as an index into patchList.
    addSongs({{"Opening", "C", 0}, {"Middle", "F#", 4}, {"Closing", "A", 9}});
    ASSERT_EQ(rowCount(), 3);
    const std::vector<std::tuple<std::string, std::string, std::size_t>> expected{
        {"Opening", "C", 0}, {"Middle", "F#", 4}, {"Closing", "A", 9}};
    for (int index = 0; index < 3; ++index) {
        const auto& [title, key, patch] = expected[static_cast<std::size_t>(index)];
        auto cell = row(index);
        EXPECT_EQ(cell->titleLbl->text(), title);
        EXPECT_EQ(cell->keyLbl->text(), key);
        EXPECT_TRUE(samePixels(
            cell->marbleImageView->image(),
            ui::Image::fromData(users.thisUser->patchList[patch]->marbleUnselectedImage)));
        EXPECT_EQ(driver->frameInWindow(*cell).height(), SetlistViewController::rowHeight);
    }
    // Three 150-point rows push the footer 450 points down the table.
    EXPECT_EQ(driver->frameInWindow(*screen->footerView).minY(), table.minY() + 3 * 150);
    EXPECT_EQ(framedRows(), (std::vector<bool>{false, false, false}));
}

TEST_F(Setlist, ATappedSongPlaysAloneAndTappingItAgainStopsEverything) {
    addSongs({{"One", "C", 0}, {"Two", "E", 3}});
    const auto songs = users.allSongs();
    const auto tapsBefore = lightTaps();
    // Records only these two notifications, in the order they are posted.
    PostRecorder posts({notifications::updateTopBar, notifications::reloadSetlistViewController});

    driver->tap(*row(0));
    // Every row tap gives one light impact, even on a row with no patch, as 661 shows.
    EXPECT_EQ(lightTaps(), tapsBefore + 1);
    EXPECT_EQ(selection.currentPatch(), songs[0]->patch.get());
    EXPECT_EQ(selection.currentKey(), "C");
    ASSERT_EQ(audioManager.playerArray().size(), 1u);
    const auto first = audioManager.playerArray().front();
    EXPECT_EQ(first->patch, songs[0]->patch.get());
    EXPECT_EQ(first->key, "C");
    ASSERT_TRUE(audioManager.managingTimer());
    EXPECT_TRUE(audioManager.managingTimer()->isValid());
    // One tap posts updateTopBar twice, then reloadSetlistViewController.
    EXPECT_EQ(posts.posts, (std::vector<std::string>{"updateTopBar", "updateTopBar",
                                                     "reloadSetlistViewController"}));
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{true, false}));
    EXPECT_EQ(framedRows(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(samePixels(topBarPicture()->image(),
                           ui::Image::fromData(songs[0]->patch.get()->topBarImage)));
    // Two seconds of rendering must reach a peak above 0.01, so the song is audible.
    EXPECT_GT(peakOver(2), 0.01);

    // Another song crossfades from the first.
    driver->tap(*row(1));
    // The array holds only the new player. The old one is kept alive by the test's pointer and
    // fades toward volume 0.
    ASSERT_EQ(audioManager.playerArray().size(), 1u);
    const auto second = audioManager.playerArray().front();
    EXPECT_EQ(second->key, "E");
    EXPECT_EQ(first->destinationVolume, 0.0F);
    EXPECT_EQ(second->destinationVolume, 1.0F);
    EXPECT_EQ(framedRows(), (std::vector<bool>{false, true}));

    // The selected song again: silence, nothing current, no row framed.
    driver->tap(*row(1));
    EXPECT_FALSE(selection.currentPatch());
    EXPECT_FALSE(selection.currentKey());
    EXPECT_EQ(second->destinationVolume, 0.0F);
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false}));
    EXPECT_EQ(framedRows(), (std::vector<bool>{false, false}));
    EXPECT_EQ(topBarPicture()->image(), ui::Image::named("Viz_OFF"));
    // Eight seconds let the fade finish, so the next second of rendering is silent.
    driver->advance(8);
    EXPECT_EQ(peakOver(1), 0);
}

TEST_F(Setlist, ASongWhosePadIsAlreadyCurrentStartsItAfresh) {
    addSongs({{"One", "D", 1}});
    driver->tap(*row(0));
    const auto first = audioManager.playerArray().front();
    // As a key or marble tap on the live screen does, the song is no longer selected.
    users.deselectAllSongs();
    EXPECT_EQ(framedRows(), std::vector<bool>{false});

    driver->tap(*row(0));
    ASSERT_EQ(audioManager.playerArray().size(), 1u);
    EXPECT_NE(audioManager.playerArray().front(), first);
    EXPECT_EQ(first->destinationVolume, 0.0F);
    EXPECT_EQ(selectedFlags(), std::vector<bool>{true});
}

TEST_F(Setlist, RowsMoveByDraggingAndDragsFromElsewhereAreRefused) {
    addSongs({{"A", "C", 0}, {"B", "C", 1}, {"C", "C", 2}});
    dragFirstRowDown(320);
    EXPECT_EQ(songNames(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(row(2)->titleLbl->text(), "A");

    // A drop session tied to a local drag is a move with an insert intent. A session with no local
    // drag is cancelled.
    ui::DragSession local;
    ui::DropSession fromHere(&local);
    ui::DropSession fromAnotherApp(nullptr);
    const auto move = screen->dropSessionDidUpdate(*screen->tableView, fromHere, std::nullopt);
    EXPECT_EQ(move.operation, ui::DropOperation::move);
    EXPECT_EQ(move.intent, ui::TableViewDropIntent::insertAtDestinationIndexPath);
    const auto refused =
        screen->dropSessionDidUpdate(*screen->tableView, fromAnotherApp, ui::indexPathForRow(0));
    EXPECT_EQ(refused.operation, ui::DropOperation::cancel);
    EXPECT_EQ(refused.intent, ui::TableViewDropIntent::unspecified);
}

// The last song of a long setlist goes to its top in one drag: held at the list's top edge, the
// lifted row scrolls the list up under it and is dropped first.
TEST_F(Setlist, ASongHeldAtTheTopEdgeOfALongListTravelsToItsTopInOneDrag) {
    std::vector<std::tuple<std::string, std::string, std::size_t>> songs;
    for (int index = 0; index < 12; ++index)
        songs.emplace_back("Song " + std::to_string(index), "C", 0);
    // Twelve songs, all on patch 0 and key C, overflow the table.
    addSongs(songs);
    ui::TableView& table = *screen->tableView;
    const ui::Rect tableFrame = driver->frameInWindow(table);
    // A very large wheel movement scrolls to the bottom, and the asserts confirm that the last row
    // is fully shown.
    driver->scrollWheel(tableFrame.center(), -100000);
    ASSERT_GT(table.contentOffsetY(), 0);
    const ui::Rect last = driver->frameInWindow(*row(11));
    ASSERT_LE(last.maxY(), tableFrame.maxY());

    driver->press(last.center());
    driver->advance(ui::TableView::longPressSeconds + 0.1);
    driver->moveTo({last.midX(), last.midY() - 150});
    // Holding the lifted row 5 points under the table's top edge for 5 seconds scrolls the list
    // back to offset 0 before the drop.
    driver->moveTo({last.midX(), tableFrame.minY() + 5});
    driver->advance(5);
    EXPECT_EQ(table.contentOffsetY(), 0);
    driver->release();
    EXPECT_EQ(songNames().front(), "Song 11");
    EXPECT_EQ(songNames().at(1), "Song 0");
}

TEST_F(Setlist, SwipingASongAwayDeletesItAndLeavesTheSoundAsItIs) {
    addSongs({{"One", "C", 0}, {"Two", "G", 2}});
    driver->tap(*row(1));
    const auto playing = audioManager.playerArray().front();
    // Recording starts after the tap, so only posts caused by the deletion would be counted.
    PostRecorder posts({notifications::reloadSetlistViewController, notifications::updateTopBar});

    swipeLeft(1);
    auto button = screen->tableView->swipeActionButton(0);
    ASSERT_TRUE(button);
    // The configuration is read directly for row 1 to check its one action: no title, a black
    // background and a 60 by 60 image.
    const auto configuration = screen->trailingSwipeActionsConfigurationForRowAt(
        *screen->tableView, ui::indexPathForRow(1));
    ASSERT_EQ(configuration->actions().size(), 1u);
    const auto& action = *configuration->actions()[0];
    EXPECT_EQ(action.title(), "");
    EXPECT_EQ(action.backgroundColor(), ui::Color::blackColor());
    ASSERT_TRUE(action.image());
    EXPECT_EQ(action.image()->size(), (ui::Size{60, 60}));

    driver->tap(*button);
    EXPECT_EQ(songNames(), std::vector<std::string>{"One"});
    EXPECT_TRUE(posts.posts.empty()) << "a deletion is announced to no one";
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(framedRows(), std::vector<bool>{false});
    // Deleting the playing song keeps key G current and the same player at full volume.
    EXPECT_EQ(selection.currentKey(), "G");
    EXPECT_EQ(audioManager.playerArray().front(), playing);
    EXPECT_EQ(playing->destinationVolume, 1.0F);

    swipeLeft(0);
    driver->tap(*screen->tableView->swipeActionButton(0));
    EXPECT_EQ(rowCount(), 0);
    // With no songs left, the footer returns to the table's top.
    EXPECT_EQ(driver->frameInWindow(*screen->footerView).minY(),
              driver->frameInWindow(*screen->tableView).minY());
}

TEST_F(Setlist, ASwipeDeletesTheSongItsRowShowsNowAndAReloadTakesAnOpenSwipeAway) {
    addSongs({{"A", "C", 0}, {"B", "C", 1}, {"C", "C", 2}});
    dragFirstRowDown(320);
    ASSERT_EQ(songNames(), (std::vector<std::string>{"B", "C", "A"}));

    swipeLeft(0);
    // Row 0 now shows B after the drag, so the swipe deletes B and not the song first added there.
    driver->tap(*screen->tableView->swipeActionButton(0));
    EXPECT_EQ(songNames(), (std::vector<std::string>{"C", "A"}));

    // A delete button left open over a row that now shows another song would delete that one.
    swipeLeft(1);
    ASSERT_TRUE(screen->tableView->swipeActionButton(0));
    // Adding a song, followed by layout, must close the delete button left open on row 1. The list
    // itself keeps all three songs.
    addSongs({{"D", "C", 3}});
    driver->layout();
    EXPECT_FALSE(screen->tableView->swipeActionButton(0));
    EXPECT_EQ(songNames(), (std::vector<std::string>{"C", "A", "D"}));
}

TEST_F(Setlist, ASongWithoutAPatchShowsNoMarbleAndATapOnItStartsNothing) {
    users.appendSong(makeSong("Unlinked", "D", nullptr));
    // The song is appended straight to the library, so the reload is posted by hand for the row to
    // appear.
    core::NotificationCenter::defaultCenter().post(notifications::reloadSetlistViewController);
    const auto current = selection.currentPatch();
    const auto tapsBefore = lightTaps();

    EXPECT_EQ(row(0)->titleLbl->text(), "Unlinked");
    EXPECT_EQ(row(0)->keyLbl->text(), "D");
    EXPECT_FALSE(row(0)->marbleImageView->image());
    driver->tap(*row(0));
    EXPECT_EQ(lightTaps(), tapsBefore + 1);
    EXPECT_TRUE(audioManager.playerArray().empty());
    EXPECT_EQ(selection.currentPatch(), current);
    // A tap on a song with no patch makes no player and leaves the current patch alone, but clears
    // the current key.
    EXPECT_FALSE(selection.currentKey());
    EXPECT_EQ(selectedFlags(), std::vector<bool>{false});
}

TEST_F(Setlist, TheFooterOpensTheSheetAndASavedSongBecomesTheLastRow) {
    addSongs({{"First", "C", 0}});
    driver->tap(*screen->addButton);
    auto* sheet = dynamic_cast<NewSongVC*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::pageSheet);
    driver->advance(ui::ViewController::presentationSeconds);

    PostRecorder posts({notifications::reloadSetlistViewController});
    driver->tap(*sheet->titleTextField);
    driver->typeText("Encore");
    driver->tap(*sheet->saveBtn);
    // Saving posts one reload before the sheet's dismissal has run.
    EXPECT_EQ(posts.posts, std::vector<std::string>{"reloadSetlistViewController"});
    driver->advance(ui::ViewController::presentationSeconds);
    EXPECT_FALSE(screen->presentedViewController());

    const auto songs = users.allSongs();
    ASSERT_EQ(songs.size(), 2u);
    const Song& added = *songs[1];
    EXPECT_EQ(added.name.get(), "Encore");
    // A song saved with only a title gets key B, the patch at index 2, an unselected state and a
    // random UUID identifier.
    EXPECT_EQ(added.key.get(), "B");
    EXPECT_EQ(added.patch.get(), users.thisUser->patchList[2]);
    EXPECT_FALSE(added.isSelected.get());
    EXPECT_TRUE(isUuidString(added.identifier.get())) << added.identifier.get();
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(row(1)->titleLbl->text(), "Encore");
}

// A title a million characters long, pasted into the sheet, shows in the row's three lines and
// the setlist goes on taking taps.
TEST_F(Setlist, AMillionCharacterTitleShowsInThreeLinesAndTheListStillTakesTaps) {
    driver->tap(*screen->addButton);
    auto* sheet = dynamic_cast<NewSongVC*>(screen->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    driver->advance(ui::ViewController::presentationSeconds);
    driver->tap(*sheet->titleTextField);
    const std::string title(1'000'000, 'W');
    // The whole title is inserted in one call instead of being typed.
    sheet->titleTextField->insertText(title);
    // Screenshots render the sheet and then the setlist while the long text is in them.
    driver->screenshot();
    driver->tap(*sheet->saveBtn);
    driver->advance(ui::ViewController::presentationSeconds);
    driver->screenshot();

    ASSERT_EQ(rowCount(), 1);
    const auto lines = row(0)->titleLbl->shownLines();
    ASSERT_EQ(lines.size(), 3u);
    // The ellipsis is three bytes in UTF-8, so the last three bytes of the last shown line are
    // compared.
    EXPECT_EQ(lines.back().substr(lines.back().size() - 3), "\u2026");
    driver->tap(*row(0));
    EXPECT_EQ(selectedFlags(), std::vector<bool>{true});
    EXPECT_EQ(framedRows(), std::vector<bool>{true});
    // The stored name keeps the full million characters. Only the row's display is cut off.
    EXPECT_TRUE(users.allSongs()[0]->name.get() == title);
}

// The row cell on its own, in a window of its own.
TEST(SetlistRow, APanelInsetByFourPointsWithTheTitleWrappedBesideTheKeyAndMarble) {
    core::RunLoop::useVirtualClock();
    // A phone-sized screen with the same insets the fixtures use, but no library or shell.
    ui::TestDriver::useScreen({390, 844}, {47, 0, 34, 0});
    auto holder = std::make_shared<ui::ViewController>();
    ui::TestDriver driver(holder);
    auto cell = std::make_shared<SetlistCell>(ui::TableViewCellStyle::standard, "SetlistCell");
    cell->setFrame(ui::makeRect(0, 100, 390, 150));
    holder->view()->addSubview(cell);
    driver.layout();

    // A fresh cell shows this placeholder title, key and marble.
    EXPECT_EQ(cell->titleLbl->text(), "Song Title");
    EXPECT_EQ(cell->keyLbl->text(), "A");
    EXPECT_EQ(cell->marbleImageView->image(), ui::Image::named("Veradune"));
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::none);
    // Repeating layout three times shows the content inset is applied once and not added again on
    // each pass: 390 - 8 = 382 and 150 - 8 = 142.
    for (int pass = 0; pass < 3; ++pass) {
        cell->setNeedsLayout();
        driver.layout();
        EXPECT_EQ(cell->contentView()->frame(), ui::makeRect(4, 4, 382, 142));
    }
    EXPECT_EQ(cell->contentView()->layer().cornerRadius(), 13);
    EXPECT_EQ(cell->contentView()->layer().borderWidth(), 3);
    const ui::Rect marble = driver.frameInWindow(*cell->marbleImageView);
    // The marble sits 10 from the content's right edge: x = 4 + 382 - 10 - 80 = 296. Its y offset
    // of 31 centres it, since (142 - 80) / 2 = 31, giving y 135.
    EXPECT_EQ(marble, ui::makeRect(4 + 382 - 10 - 80, 100 + 4 + 31, 80, 80));

    // A wider key text widens the key label but keeps its right edge 10 points left of the marble,
    // at x 286. The title then ends where the key begins and wraps to three lines.
    const double narrowKey = driver.frameInWindow(*cell->keyLbl).width();
    cell->keyLbl->setText("C#");
    cell->titleLbl->setText("A title long enough to need more than the three lines a row has");
    driver.layout();
    const ui::Rect key = driver.frameInWindow(*cell->keyLbl);
    EXPECT_GT(key.width(), narrowKey);
    EXPECT_EQ(key.maxX(), marble.minX() - 10);
    EXPECT_EQ(driver.frameInWindow(*cell->marbleImageView), marble);
    EXPECT_EQ(driver.frameInWindow(*cell->titleLbl).maxX(), key.minX());
    EXPECT_EQ(cell->titleLbl->shownLines().size(), 3u);
}

} // namespace
} // namespace morvella::test
