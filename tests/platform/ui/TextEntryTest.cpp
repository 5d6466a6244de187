/*
 * Drives text fields, a picker, an alert and constrained labels through the test driver and checks
 * what they end up holding or reporting. FieldWatcher is both delegate and editingChanged target
 * of two fields, so one event list records begin, change, return and end in the order they happen
 * across both fields. The text tests check that whole UTF-8 characters arrive and leave, that
 * control characters stay out, that input methods learn the caret's pixel position and that long
 * text lays out only what shows. Columns feeds a two-column picker and logs what a user chooses.
 */
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Constraint.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/detail/TextLayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui::testing {
namespace {

// Records what a text field tells its delegate and its targets.
class FieldWatcher : public TextFieldDelegate {
public:
    void textFieldDidBeginEditing(TextField& field) override {
        // Logs the text present when editing begins, so a field that starts empty logs "begin:".
        events.push_back("begin:" + field.text());
    }
    void textFieldDidEndEditing(TextField&) override { events.push_back("end"); }
    bool textFieldShouldReturn(TextField& field) override {
        events.push_back("return");
        // Resigning here ends editing, so "return" is followed at once by "end", and later keys
        // reach no field.
        field.resignFirstResponder();
        return true;
    }
    void changed(Control* sender) {
        events.push_back("changed:" + static_cast<TextField*>(sender)->text());
    }
    std::vector<std::string> events;
};

class TextFieldTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        for (auto& field : {first, second}) {
            field->setDelegate(&watcher);
            field->addTarget(&watcher, &FieldWatcher::changed, ControlEvent::editingChanged);
            field->setClearButtonMode(TextFieldViewMode::whileEditing);
            root->addSubview(field);
        }
        first->setFrame(makeRect(20, 100, 350, 45));
        second->setFrame(makeRect(20, 200, 350, 45));
    }
    std::shared_ptr<TextField> first = std::make_shared<TextField>();
    std::shared_ptr<TextField> second = std::make_shared<TextField>();
    FieldWatcher watcher;
};

TEST_F(TextFieldTest, ATappedFieldTakesTheKeysUntilItResigns) {
    driver->typeText("x");
    // With no first responder yet, typed keys reach neither field.
    EXPECT_TRUE(watcher.events.empty()) << "no field edits before a tap";

    driver->tap(*first);
    EXPECT_TRUE(first->isEditing());
    driver->typeText(" Hé ");
    driver->pressBackspace();
    // Typing " Hé " sends one change per character, four in all, with é's two bytes taken as one;
    // backspace then removes the trailing space.
    EXPECT_EQ(first->text(), " Hé");
    EXPECT_EQ(watcher.events,
              (std::vector<std::string>{"begin:", "changed: ", "changed: H", "changed: Hé",
                                        "changed: Hé ", "changed: Hé"}));
    watcher.events.clear();

    // The clear button empties it; another field takes over the keys.
    ASSERT_TRUE(first->showsClearButton());
    const Rect clear = first->clearButtonFrame();
    // clearButtonFrame is in the field's own coordinates, so the field's origin (20, 100) is added
    // to reach window points.
    driver->tap(Point{20 + clear.midX(), 100 + clear.midY()});
    EXPECT_EQ(first->text(), "");
    driver->tap(*second);
    EXPECT_FALSE(first->isEditing());
    driver->typeText("a");
    driver->pressReturn();
    EXPECT_EQ(second->text(), "a");
    EXPECT_FALSE(second->isEditing()) << "the delegate resigned it";
    // Clearing logs "changed:" with empty text, switching fields ends the first before beginning
    // the second, and Return logs "return" and then "end" from the resign.
    EXPECT_EQ(watcher.events, (std::vector<std::string>{"changed:", "end", "begin:", "changed:a",
                                                        "return", "end"}));
    driver->typeText("b");
    EXPECT_EQ(second->text(), "a");
}

// Every way the desktop hands text over ends up in the field whole: characters of one to four
// UTF-8 bytes (emoji beyond the first plane among them) and a combining sequence.
TEST_F(TextFieldTest, TakesWholeCharactersTypedCommittedAndPasted) {
    // One-byte x, two-byte é, three-byte euro sign, a four-byte emoji, a space, another four-byte
    // emoji, then e with a combining acute, and y.
    const std::string text = "x\u00E9\u20AC\U0001F3B9 \U0001F305e\u0301y";
    const struct {
        const char* way;
        std::function<void()> give;
    } ways[]{
        {"typed",
         [&] {
             driver->typeText(text);
         }},
        {"committed by an input method",
         [&] {
             driver->commitInputMethodText(text);
         }},
        {"pasted with Ctrl+V",
         [&] {
             QGuiApplication::clipboard()->setText(QString::fromStdString(text));
             driver->pressPaste();
         }},
        {"pasted with the middle button",
         [&] {
             driver->middleClick(driver->centerInWindow(*first), text);
         }},
    };
    driver->tap(*first);
    // Each way starts from "Song " with a cleared log, so the last change must show the whole text
    // appended.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        first->setText("Song ");
        watcher.events.clear();
        way.give();
        EXPECT_EQ(first->text(), "Song " + text);
        EXPECT_FALSE(watcher.events.empty());
        EXPECT_EQ(watcher.events.back(), "changed:Song " + text);
    }
}

// Control characters are keys, not text; a pasted line break or tab becomes a space, since the
// field has one line.
TEST_F(TextFieldTest, KeepsControlCharactersAndShortcutsOutOfTheText) {
    driver->tap(*first);
    // Escape, delete and tab are keys here, so only a and b remain.
    driver->typeText("a\x1b\x7f\tb");
    EXPECT_EQ(first->text(), "ab");
    QGuiApplication::clipboard()->setText(QStringLiteral("one\r\ntwo\tthree\n"));
    driver->pressPaste();
    // The CR LF pair becomes one space, not two, and the trailing line feed becomes a trailing
    // space.
    EXPECT_EQ(first->text(), "abone two three ");
    QGuiApplication::clipboard()->clear();
    driver->pressPaste();
    // An empty clipboard paste and an empty commit leave the text as it was.
    driver->commitInputMethodText("");
    EXPECT_EQ(first->text(), "abone two three ");
}

// A middle click pastes into the field under the pointer, which takes over the keys, and does
// nothing elsewhere.
TEST_F(TextFieldTest, TheMiddleButtonPastesTheSelectionIntoTheFieldUnderIt) {
    driver->tap(*first);
    // (200, 400) lies below both fields, which end at y = 145 and 245, so nothing is pasted and
    // the first field keeps editing.
    driver->middleClick({200, 400}, "nowhere");
    EXPECT_EQ(first->text(), "");
    EXPECT_TRUE(first->isEditing());
    driver->middleClick(driver->centerInWindow(*second), "Kessil");
    EXPECT_FALSE(first->isEditing());
    EXPECT_TRUE(second->isEditing());
    driver->typeText("!");
    EXPECT_EQ(second->text(), "Kessil!");
    EXPECT_EQ(first->text(), "");
}

// The window takes input methods only while a field is edited, and tells them where the caret
// is in its desktop window's pixels, so a candidate window opens beside it at any scale.
TEST_F(TextFieldTest, InputMethodsAreAcceptedWhileEditingAndToldWhereTheCaretIs) {
    // 780 x 1688 pixels is twice the 390 x 844 point window, so each point is two pixels.
    driver->resizeWindow({780, 1688});
    EXPECT_FALSE(driver->inputMethodCaret());
    driver->tap(*second);
    const auto caretNow = [&] {
        // The caret is converted to window points first, then each corner to pixels, matching the
        // space the driver reports in.
        const Rect caret = second->convert(second->caretRect(), nullptr);
        const Point topLeft = driver->pixelAt({caret.minX(), caret.minY()});
        const Point bottomRight = driver->pixelAt({caret.maxX(), caret.maxY()});
        return makeRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    };
    // Commits accumulate, so the caret moves right after each one, and the empty commit checks
    // that the caret is known before any text.
    for (const char* typed : {"", "Sunrise", " \U0001F305"}) {
        SCOPED_TRACE(typed);
        driver->commitInputMethodText(typed);
        const auto caret = driver->inputMethodCaret();
        ASSERT_TRUE(caret);
        const Rect expected = caretNow();
        EXPECT_NEAR(caret->minX(), expected.minX(), 1e-6);
        EXPECT_NEAR(caret->minY(), expected.minY(), 1e-6);
        EXPECT_NEAR(caret->height(), expected.height(), 1e-6);
        EXPECT_GT(caret->minY(), 400) << "the second field's row, at twice the pixels";
        EXPECT_GT(caret->height(), 30);
    }
    // The field starts at 20 points, which is 40 pixels, so this asks the caret to lie more than
    // 100 pixels further on, beyond the committed text.
    EXPECT_GT(driver->inputMethodCaret()->minX(), 2 * 20 + 100) << "after the text";
    second->resignFirstResponder();
    EXPECT_FALSE(driver->inputMethodCaret());
}

// A pasted title of a million characters: only the end the field shows is measured and drawn,
// its start while it is not edited and, while it is, its end beside the caret.
TEST_F(TextFieldTest, AFieldHoldingAMillionCharactersDrawsOnlyTheEndItShows) {
    root->setBackgroundColor(Color::blackColor());
    first->setTextColor(Color::whiteColor());
    const auto whitePixels = [&] {
        const Screenshot shot = driver->screenshot();
        int white = 0;
        // Samples the first field's rows, y 100 to 145, at half-point offsets, counting a colour
        // as white once its three channels sum past 2.4.
        for (double y = 100.5; y < 145; y += 1) {
            for (double x = 20.5; x < 300; x += 1) {
                const Color color = shot.colorAt({x, y});
                white += color.red + color.green + color.blue > 2.4 ? 1 : 0;
            }
        }
        return white;
    };
    std::vector<long> work;
    for (const std::size_t length : {std::size_t{100'000}, std::size_t{1'000'000}}) {
        SCOPED_TRACE(length);
        // The W's fill the field's start and the 100 dots its end, so a view of the start shows
        // far more white than a view of the end.
        first->setText(std::string(length, 'W') + std::string(100, '.'));
        const long before = detail::textLayoutWork().characters;
        const int start = whitePixels();
        driver->tap(*first);
        const int end = whitePixels();
        first->resignFirstResponder();
        work.push_back(detail::textLayoutWork().characters - before);
        EXPECT_GT(end, 0);
        EXPECT_GT(start, end * 4) << "W's at the start, dots at the end";
    }
    // Layout work is the same for 100,000 and for 1,000,000 characters and stays under 40,000, so
    // it does not grow with the text's length.
    EXPECT_EQ(work[1], work[0]);
    EXPECT_LT(work[1], 40'000);
}

// Two columns of 12 and 10 rows, each row a label; records the reported choices.
class Columns : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponents(PickerView&) override { return 2; }
    int numberOfRowsInComponent(PickerView&, int component) override {
        return component == 0 ? 12 : 10;
    }
    double widthForComponent(PickerView&, int component) override {
        return component == 0 ? 70 : 180;
    }
    std::shared_ptr<View> viewForRow(PickerView&, int row, int component,
                                     std::shared_ptr<View>) override {
        // Each row label reads component:row, so "1:2" below names row 2 of the second column; the
        // reusable view passed in is ignored.
        return std::make_shared<Label>(std::to_string(component) + ":" + std::to_string(row));
    }
    void didSelectRow(PickerView&, int row, int component) override {
        chosen.emplace_back(component, row);
    }
    std::vector<std::pair<int, int>> chosen;
};

TEST_F(TextFieldTest, BackspaceTakesOffOneWholeCharacter) {
    // Characters of two, three and four bytes, and a combining accent, which is one of its own.
    const std::pair<std::string, std::string> cases[] = {
        {"Hé", "H"}, {"a\u20AC", "a"}, {"a\U0001F3B9", "a"}, {"\U0001F3B9", ""}, {"e\u0301", "e"}};
    driver->tap(*first);
    for (const auto& [typed, left] : cases) {
        SCOPED_TRACE(typed);
        first->setText(typed);
        // Each case starts afresh from setText, so one backspace must drop the last character
        // whole: a multi-byte one entirely, and for e plus combining acute only the accent.
        driver->pressBackspace();
        EXPECT_EQ(first->text(), left);
    }
}

TEST_F(WindowTest, PickerColumnsChooseByDraggingTappingAndTheWheel) {
    Columns columns;
    auto picker = std::make_shared<PickerView>();
    picker->setFrame(makeRect(10, 300, 370, 216));
    picker->setDataSource(&columns);
    picker->setDelegate(&columns);
    root->addSubview(picker);
    picker->selectRow(2, 0, false);
    picker->selectRow(2, 1, false);
    driver->layout();
    EXPECT_TRUE(columns.chosen.empty()) << "rows chosen in code are not reported";
    // The two columns, 70 and 180 wide, span 255 here, 5 more than their widths; centred in 370,
    // that leaves (370 - 255) / 2 = 57.5 on the left.
    EXPECT_EQ(picker->componentFrame(0), makeRect((370 - 255) / 2.0, 0, 70, 216));
    auto middle = std::dynamic_pointer_cast<Label>(picker->viewForRow(2, 1));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->text(), "1:2");
    // 108 is half the picker's 216-point height, so row 2 sits at the picker's vertical middle.
    EXPECT_EQ(frameOf(*middle).midY(), 300 + 108) << "the chosen row sits in the middle band";

    const double keysX = 10 + picker->componentFrame(0).midX();
    driver->press(Point{keysX, 408});
    driver->moveTo(Point{keysX, 408 - 40});
    // Dragging up 64 points moves two rows, and the tap 32 points below the middle picks the next
    // row; both fit rows 32 points tall.
    driver->moveTo(Point{keysX, 408 - 64});
    driver->release();
    EXPECT_EQ(picker->selectedRowInComponent(0), 4) << "dragged up by two rows";

    const double patchesX = 10 + picker->componentFrame(1).midX();
    driver->tap(Point{patchesX, 408 + 32});
    // From row 3, the wheel's -120 lands on row 6, and the huge 5000 stops at row 0 rather than
    // going past it.
    driver->scrollWheel(Point{patchesX, 408}, -120);
    driver->scrollWheel(Point{patchesX, 408}, 5000);
    EXPECT_EQ(columns.chosen, (std::vector<std::pair<int, int>>{{0, 4}, {1, 3}, {1, 6}, {1, 0}}));
}

TEST_F(WindowTest, AnAlertGoesWhenItsActionIsTappedThenRunsTheHandler) {
    auto alert = std::make_shared<AlertController>("Title Required", "Please give it a title",
                                                   AlertControllerStyle::alert);
    bool handled = false;
    alert->addAction(std::make_shared<AlertAction>("Ok", AlertActionStyle::standard,
                                                   [&](AlertAction&) { handled = true; }));
    controller->present(alert, true);
    driver->advance(ViewController::presentationSeconds);
    const Rect box = frameOf(*alert->box());
    EXPECT_EQ(box.midX(), 195);
    // (195, 422) is the centre of the 390 x 844 window.
    EXPECT_NEAR(box.midY(), 422, 1);
    driver->tap(*alert->actionButton(0));
    // The handler waits for the dismissal to finish, so it runs only after the next advance.
    EXPECT_FALSE(handled) << "after the alert has gone";
    driver->advance(ViewController::presentationSeconds);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(controller->presentedViewController());
}

TEST_F(WindowTest, LabelsTiedToTheSameWidthTakeTheWiderText) {
    auto name = addConstrained<Label>();
    auto description = addConstrained<Label>();
    name->setText("Ambrel");
    // The description's text is the longer one, so the shared width must come from it.
    description->setText("Lush, vibrant and lively");
    Constraint::activate({
        name->leftAnchor().constraintEqualTo(root->leftAnchor(), 20),
        name->topAnchor().constraintEqualTo(root->topAnchor(), 100),
        description->leadingAnchor().constraintEqualTo(name->leadingAnchor()),
        description->trailingAnchor().constraintEqualTo(name->trailingAnchor()),
        description->topAnchor().constraintEqualTo(name->bottomAnchor()),
    });
    EXPECT_EQ(frameOf(*name).width(), frameOf(*description).width());
    // Both ends of the description are tied to name's, and name has only left and top set, so the
    // wider intrinsic width sets both.
    EXPECT_NEAR(frameOf(*description).width(), description->intrinsicContentSize().width, 0.34);
}

} // namespace
} // namespace ui::testing
