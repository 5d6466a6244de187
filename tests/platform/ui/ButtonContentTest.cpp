/*
 * Checks how a Button places its content inside its frame on a black root view. The image is
 * centred at its own size over a background stretched to the full frame and placed beneath it, and
 * it shrinks when the button gets smaller. The title label fills the frame, white, centred and on
 * one line.
 */
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiFixture.h"

namespace ui::testing {
namespace {

class ButtonContentTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        root->setBackgroundColor(Color::blackColor());
        // A 50 by 50 frame at 100, 100 puts the centre at 125, 125.
        button->setFrame(makeRect(100, 100, 50, 50));
        root->addSubview(button);
    }
    std::shared_ptr<Button> button = std::make_shared<Button>();
};

TEST_F(ButtonContentTest, ImageSitsAtItsOwnSizeInTheMiddleOverTheStretchedBackground) {
    EXPECT_TRUE(button->subviews().empty()) << "nothing of its own until set";
    const auto cross = Image::named("X");
    ASSERT_TRUE(cross);
    button->setImage(cross, ControlState::normal);
    EXPECT_EQ(button->intrinsicContentSize(), cross->size());
    driver->layout();
    const Size size = cross->size();
    // The image is centred at its own size: its origin is the centre minus half its width and half
    // its height.
    EXPECT_EQ(frameOf(*button->imageView()),
              makeRect(125 - size.width / 2, 125 - size.height / 2, size.width, size.height));

    button->setBackgroundImage(Image::named("Check"), ControlState::normal);
    driver->layout();
    EXPECT_EQ(frameOf(*button->backgroundImageView()), makeRect(100, 100, 50, 50));
    // The background view comes first among the subviews, so it lies beneath the image.
    EXPECT_EQ(button->subviews().front(), button->backgroundImageView());

    // A 10 by 10 frame is smaller than the image, which must shrink to the frame.
    button->setFrame(makeRect(100, 100, 10, 10));
    driver->layout();
    EXPECT_EQ(frameOf(*button->imageView()).size, (Size{10, 10})) << "shrunk to fit";
}

TEST_F(ButtonContentTest, TitleIsWhiteOnOneLineInTheMiddle) {
    button->setFrame(makeRect(40, 100, 310, 40));
    button->setTitle("LEARN MORE", ControlState::normal);
    button->titleLabel().setFont(*Font::named("ProximaNova-Regular", 20));
    driver->layout();
    // The label takes the button's whole frame rather than its text's size.
    EXPECT_EQ(frameOf(button->titleLabel()), makeRect(40, 100, 310, 40));
    EXPECT_EQ(button->titleLabel().textColor(), Color::whiteColor());
    EXPECT_EQ(button->titleLabel().textAlignment(), TextAlignment::center);
    EXPECT_EQ(button->titleLabel().shownLines(), std::vector<std::string>{"LEARN MORE"});
    // With only a title set, the button's natural size is the label's.
    EXPECT_EQ(button->intrinsicContentSize(), button->titleLabel().intrinsicContentSize());
}

} // namespace
} // namespace ui::testing
