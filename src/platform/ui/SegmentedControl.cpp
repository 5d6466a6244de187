/*
 * Keeps one centred Label per title as a subview, laid out over equal-width segments. styleLabels
 * reapplies fonts and colours whenever the selection or the attributes change. A tap that ends
 * inside maps its x to a segment. Drawing fills the background, adds separators between unselected
 * neighbours, and draws a rounded, inset fill under the selected segment.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Path.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double selectionInset = 2;
constexpr double selectionCornerRadius = 6;
constexpr double titlePadding = 12;

} // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> items) : titles(std::move(items)) {
    for (const auto& title : titles) {
        auto label = std::make_shared<Label>(title);
        label->setTextAlignment(TextAlignment::center);
        addSubview(label);
        labels.push_back(std::move(label));
    }
    styleLabels();
}

const std::string& SegmentedControl::titleForSegmentAt(int segment) const {
    return titles.at(static_cast<std::size_t>(segment));
}

void SegmentedControl::setSelectedSegmentIndex(int segment) {
    // With 3 segments, 3 or -2 both become noSegment.
    selected = segment >= 0 && segment < numberOfSegments() ? segment : noSegment;
    styleLabels();
    setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentTintColor(Color color) {
    selectedTint = color;
    setNeedsDisplay();
}

void SegmentedControl::setTitleTextAttributes(TextAttributes attributes, ControlState state) {
    (state == ControlState::selected ? selectedAttributes : normalAttributes) =
        std::move(attributes);
    styleLabels();
    // New attributes may change the font and so the labels' widths, on which the intrinsic size
    // depends.
    invalidateIntrinsicContentSize();
}

const TextAttributes& SegmentedControl::titleTextAttributes(ControlState state) const {
    return state == ControlState::selected ? selectedAttributes : normalAttributes;
}

void SegmentedControl::styleLabels() {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Each label takes its own state's attribute, then the normal state's, then the built-in
        // default.
        const TextAttributes& own =
            static_cast<int>(i) == selected ? selectedAttributes : normalAttributes;
        labels[i]->setFont(own.font.value_or(normalAttributes.font.value_or(Font::systemFont(13))));
        labels[i]->setTextColor(own.foregroundColor.value_or(
            normalAttributes.foregroundColor.value_or(Color::blackColor())));
    }
}

Rect SegmentedControl::segmentFrame(int segment) const {
    // With no segments the width is 0, so there is no division by zero.
    const double width = numberOfSegments() > 0 ? bounds().width() / numberOfSegments() : 0;
    return makeRect(segment * width, 0, width, bounds().height());
}

Size SegmentedControl::intrinsicContentSize() const {
    double widest = 0;
    for (const auto& label : labels)
        widest = std::max(widest, label->intrinsicContentSize().width);
    // For example, a widest title of 40 points and 3 segments give (40 + 24) × 3 = 192 points.
    return {(widest + 2 * titlePadding) * numberOfSegments(), 32};
}

void SegmentedControl::layoutSubviews() {
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setFrame(segmentFrame(static_cast<int>(i)));
}

void SegmentedControl::touchesEnded(const Touch& touch) {
    const Point at = touch.locationIn(*this);
    Control::touchesEnded(touch);
    // A tap that ends outside the control, or on a control with no segments, changes nothing.
    if (!pointInside(at) || numberOfSegments() == 0)
        return;
    const int segment =
        std::min(numberOfSegments() - 1, static_cast<int>(at.x / segmentFrame(0).width()));
    if (segment == selected)
        return;
    setSelectedSegmentIndex(segment);
    sendActions(ControlEvent::valueChanged);
}

void SegmentedControl::drawContent(GraphicsContext& context) const {
    context.fillRect(bounds(), palette::controlFill, EdgeBlending::antialiased);
    for (int i = 1; i < numberOfSegments(); ++i) {
        // No separator is drawn beside the selected segment.
        if (i == selected || i - 1 == selected)
            continue;
        const double x = segmentFrame(i).minX();
        // A 1-point line centred on the boundary, covering the middle half of the height.
        context.fillRect(makeRect(x - 0.5, bounds().height() * 0.25, 1, bounds().height() * 0.5),
                         palette::segmentSeparator, EdgeBlending::antialiased);
    }
    if (selected != noSegment) {
        const Rect frame = segmentFrame(selected);
        // The selection is inset 2 points on every side of its segment, with 6-point corners.
        context.fillPath(Path::roundedRect(makeRect(frame.minX() + selectionInset, selectionInset,
                                                    frame.width() - 2 * selectionInset,
                                                    frame.height() - 2 * selectionInset),
                                           selectionCornerRadius),
                         selectedTint);
    }
}

} // namespace ui
