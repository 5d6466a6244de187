/*
 * Checks a button's target-action dispatch and touch tracking through taps, presses and moves on a
 * test window. The fixture places an 80 by 40 button at (100, 100), and a Recorder logs which
 * action ran and with which sender.
 */
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"

#include <string>
#include <vector>

namespace ui::testing {
namespace {

class Recorder {
public:
    void first(Control*) { calls.push_back("first"); }
    void second(Control* sender) {
        calls.push_back("second");
        lastSender = sender;
    }
    std::vector<std::string> calls;
    Control* lastSender = nullptr;
};

class ButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        button->setFrame(makeRect(100, 100, 80, 40));
        root->addSubview(button);
    }
    std::shared_ptr<Button> button = std::make_shared<Button>();
    Recorder recorder;
};

TEST_F(ButtonTest, EachDistinctTargetActionRunsOncePerTapInOrder) {
    button->addTarget(&recorder, &Recorder::first, ControlEvent::touchUpInside);
    button->addTarget(&recorder, &Recorder::second, ControlEvent::touchUpInside);
    // Adding the same target and action pair again adds no second call, while the same action on
    // another target counts on its own.
    button->addTarget(&recorder, &Recorder::first, ControlEvent::touchUpInside);
    Recorder other;
    button->addTarget(&other, &Recorder::first, ControlEvent::touchUpInside);

    driver->tap(*button);
    // Actions run in the order they were first added.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(recorder.lastSender, button.get());
    EXPECT_EQ(other.calls, std::vector<std::string>{"first"});
}

TEST_F(ButtonTest, HighlightedWhileHeldAndNoActionWhenReleasedOutside) {
    button->addTarget(&recorder, &Recorder::first, ControlEvent::touchUpInside);
    driver->press(*button);
    EXPECT_TRUE(button->isHighlighted());
    // (10, 10) lies outside the button's frame of 100–180 by 100–140, so the highlight drops and
    // releasing there sends no touchUpInside.
    driver->moveTo({10, 10});
    EXPECT_FALSE(button->isHighlighted());
    driver->release();
    EXPECT_TRUE(recorder.calls.empty());

    // A subview that takes no touches (an image) passes them to the button beneath.
    auto picture = std::make_shared<View>(makeRect(0, 0, 80, 40));
    picture->setUserInteractionEnabled(false);
    button->addSubview(picture);
    driver->tap(*picture);
    // The list now holds exactly one entry, so this tap through the picture is the only one that
    // fired.
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"first"});
}

} // namespace
} // namespace ui::testing
