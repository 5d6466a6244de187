/*
 * Checks a slider and a segmented control: the values they take in code and from touches, where
 * they draw their parts, and which changes reach their targets. ValueRecorder is the valueChanged
 * target of each fixture's control and reads the sender's value at each call, so each test
 * compares the recorded sequence.
 */
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFixture.h"

#include <vector>

namespace ui::testing {
namespace {

class ValueRecorder {
public:
    void sliderChanged(Control* sender) {
        // Reading value() during the call records the value at the moment of each change, not just
        // the final one.
        values.push_back(dynamic_cast<Slider*>(sender)->value());
    }
    void segmentChanged(Control* sender) {
        segments.push_back(dynamic_cast<SegmentedControl*>(sender)->selectedSegmentIndex());
    }
    std::vector<float> values;
    std::vector<int> segments;
};

class SliderTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        slider->setFrame(makeRect(195, 100, 175, 100));
        slider->addTarget(&recorder, &ValueRecorder::sliderChanged, ControlEvent::valueChanged);
        root->addSubview(slider);
    }
    std::shared_ptr<Slider> slider = std::make_shared<Slider>();
    ValueRecorder recorder;
};

TEST_F(SliderTest, ValueStaysInItsRangeAndPlacesTheThumb) {
    struct Case {
        float set;
        float shown;
    };
    // Each value is set in the full 0 to 1 range, then the range narrows to 0.03 to 0.15 and
    // clamps it: 0.5 shows 0.15 and 0.01 shows 0.03; the range is reset after each case.
    for (const Case c : std::vector<Case>{{0.07F, 0.07F}, {0.5F, 0.15F}, {0.01F, 0.03F}}) {
        slider->setValue(c.set, false);
        slider->setMinimumValue(0.03F);
        slider->setMaximumValue(0.15F);
        EXPECT_FLOAT_EQ(slider->value(), c.shown) << c.set;
        slider->setMinimumValue(0);
        slider->setMaximumValue(1);
    }
    slider->setMinimumValue(0.03F);
    slider->setMaximumValue(0.15F);
    slider->setValue(0.07F, false);
    // The thumb's centre travels from 14 to 175 - 14 points.
    const Rect thumb = slider->thumbRect();
    // (0.07 - 0.03) / (0.15 - 0.03) is 1/3 of the 147-point travel, so the centre lies at 14 + 49
    // = 63.
    EXPECT_NEAR(thumb.midX(), 14 + (0.04 / 0.12) * (175 - 28), 1e-4);
    // 50 is half the slider's 100-point height.
    EXPECT_EQ(thumb.midY(), 50);
    EXPECT_TRUE(recorder.values.empty()) << "values set in code send nothing";
}

TEST_F(SliderTest, DraggingTheThumbSendsEveryChangeAndStopsAtTheEnds) {
    slider->setMinimumValue(0.03F);
    slider->setMaximumValue(0.15F);
    slider->setValue(0.07F, false);
    // The thumb's rect is converted to window points, the coordinates the driver's presses use.
    const Rect thumb = slider->convert(slider->thumbRect(), nullptr);

    driver->press({thumb.midX() - 150, thumb.midY()});
    driver->moveTo({thumb.midX(), thumb.midY()});
    driver->release();
    EXPECT_TRUE(recorder.values.empty()) << "the track away from the thumb does not drag";

    driver->press(thumb.center());
    // Nine steps of 20 points to the right carry the value past the maximum, where it must hold at
    // 0.15, before the jump 400 points left pins it to 0.03.
    for (double x = thumb.midX() + 20; x <= thumb.midX() + 200; x += 20)
        driver->moveTo({x, thumb.midY()});
    driver->moveTo({thumb.midX() - 400, thumb.midY()});
    driver->release();
    ASSERT_GE(recorder.values.size(), 5u);
    EXPECT_GT(recorder.values[0], 0.07F);
    EXPECT_FLOAT_EQ(*std::max_element(recorder.values.begin(), recorder.values.end()), 0.15F);
    EXPECT_FLOAT_EQ(recorder.values.back(), 0.03F);
    EXPECT_FLOAT_EQ(slider->value(), 0.03F);

    recorder.values.clear();
    slider->setContinuous(false);
    const Rect start = slider->convert(slider->thumbRect(), nullptr);
    driver->press(start.center());
    driver->moveTo({start.midX() + 30, start.midY()});
    driver->moveTo({start.midX() + 60, start.midY()});
    driver->release();
    EXPECT_EQ(recorder.values.size(), 1u) << "once, at the end of the drag";
}

class SegmentTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        control->setFrame(makeRect(195, 100, 150, 50));
        control->addTarget(&recorder, &ValueRecorder::segmentChanged, ControlEvent::valueChanged);
        root->addSubview(control);
    }
    Point segmentCentre(int segment) {
        return control->convert(control->segmentFrame(segment).center(), nullptr);
    }
    std::shared_ptr<SegmentedControl> control =
        std::make_shared<SegmentedControl>(std::vector<std::string>{"L", "L+R", "R"});
    ValueRecorder recorder;
};

TEST_F(SegmentTest, ATapOnAnotherSegmentSelectsItAndReportsOnlyChanges) {
    // Selecting segment 1 in code sends nothing, and tapping it again is no change, so only the
    // taps on 0 and then 2 are recorded.
    control->setSelectedSegmentIndex(1);
    driver->tap(segmentCentre(1));
    driver->tap(segmentCentre(0));
    driver->tap(segmentCentre(0));
    driver->tap(segmentCentre(2));
    EXPECT_EQ(recorder.segments, (std::vector<int>{0, 2}));
    EXPECT_EQ(control->selectedSegmentIndex(), 2);

    // Only indexes 0 to 2 exist for three titles, so 3 leaves no segment selected.
    control->setSelectedSegmentIndex(3);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::noSegment);
    EXPECT_EQ(recorder.segments.size(), 2u) << "set in code: nothing sent";
}

TEST_F(SegmentTest, TitlesTakeTheirStatesAttributesAndTheSelectionItsTint) {
    root->setBackgroundColor(Color::blackColor());
    control->setSelectedSegmentTintColor(Color::whiteColor());
    control->setTitleTextAttributes({Font::systemFont(12), Color::whiteColor()},
                                    ControlState::normal);
    control->setTitleTextAttributes({Font::boldSystemFont(12), Color::blackColor()},
                                    ControlState::selected);
    control->setSelectedSegmentIndex(2);
    driver->layout();
    EXPECT_EQ(control->segmentLabel(0).font(), Font::systemFont(12));
    EXPECT_EQ(control->segmentLabel(0).textColor(), Color::whiteColor());
    EXPECT_EQ(control->segmentLabel(2).font(), Font::boldSystemFont(12));
    EXPECT_EQ(control->segmentLabel(2).textColor(), Color::blackColor());
    // The 150-point control splits into three 50-point segments, so segment 1 starts at 195 + 50 =
    // 245 in the window.
    EXPECT_EQ(frameOf(control->segmentLabel(1)), makeRect(245, 100, 50, 50));

    const Screenshot shot = driver->screenshot();
    // (300, 105) lies in segment 2, from 295 to 345, so it shows the white selection tint; (200,
    // 105) lies in unselected segment 0 and stays dark.
    expectColorNear(shot.colorAt({300, 105}), Color::whiteColor());
    const Color unselected = shot.colorAt({200, 105});
    EXPECT_LT(unselected.red, 0.3);
}

} // namespace
} // namespace ui::testing
