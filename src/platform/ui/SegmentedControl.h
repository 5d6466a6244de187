#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/TextAttributes.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Label;

// A row of equally wide segments, each with a title, of which at most one is selected. A tap
// that ends on a segment other than the selected one selects it and sends valueChanged; a tap on
// the selected segment sends nothing, nor does setting the selection in code. The selected
// segment is drawn in selectedSegmentTintColor; titles are drawn with the attributes of their
// state (the selected state's for the selected segment), each left unset falling back to the
// normal state's and then to the system font at 13 points in black. Its intrinsic height is 32
// points.
class SegmentedControl : public Control {
public:
    static constexpr int noSegment = -1;

    explicit SegmentedControl(std::vector<std::string> items);

    int numberOfSegments() const { return static_cast<int>(titles.size()); }
    const std::string& titleForSegmentAt(int segment) const;
    int selectedSegmentIndex() const { return selected; }
    // An index outside the segments selects none.
    void setSelectedSegmentIndex(int segment);

    Color selectedSegmentTintColor() const { return selectedTint; }
    void setSelectedSegmentTintColor(Color color);
    void setTitleTextAttributes(TextAttributes attributes, ControlState state);
    const TextAttributes& titleTextAttributes(ControlState state) const;

    // A segment's rectangle in the control's bounds, and the label that shows its title.
    Rect segmentFrame(int segment) const;
    const Label& segmentLabel(int segment) const {
        return *labels.at(static_cast<std::size_t>(segment));
    }

    Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void touchesEnded(const Touch& touch) override;

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    void styleLabels();

    std::vector<std::string> titles;
    std::vector<std::shared_ptr<Label>> labels;
    int selected = noSegment;
    Color selectedTint = Color::whiteColor();
    TextAttributes normalAttributes;
    TextAttributes selectedAttributes;
};

} // namespace ui
