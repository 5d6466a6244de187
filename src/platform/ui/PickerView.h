#pragma once

#include "platform/ui/View.h"
#include "platform/ui/WheelReceiver.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui {

class PickerView;

// How many columns (components) a picker has and how many rows each.
class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponents(PickerView& pickerView) = 0;
    virtual int numberOfRowsInComponent(PickerView& pickerView, int component) = 0;
};

// What a picker shows in its rows and reports of the user's choices.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    // The default shares the picker's width equally.
    virtual double widthForComponent(PickerView& pickerView, int component);
    virtual double rowHeightForComponent(PickerView& /*pickerView*/, int /*component*/) {
        return 32;
    }
    // The view of a row, sized by the picker to the row; `reusingView` is the one it showed
    // before, if any. The default shows nothing.
    virtual std::shared_ptr<View> viewForRow(PickerView& /*pickerView*/, int /*row*/,
                                             int /*component*/,
                                             std::shared_ptr<View> /*reusingView*/) {
        return nullptr;
    }
    // The user chose a row (selectRow does not report).
    virtual void didSelectRow(PickerView& /*pickerView*/, int /*row*/, int /*component*/) {}
};

// Columns of rows side by side, centred in the picker, each with its selected row in the middle
// band and its other rows above and below fading towards the edges. Dragging a column up or down
// moves its rows; on release the row nearest the middle is selected and reported if it changed.
// A tap on a row above or below the band, or a turn of the mouse wheel (a row per notch), selects
// and reports too. Row views come from the delegate while they are on screen.
//
// The data source and delegate are not owned and must outlive their use. Main thread only.
class PickerView : public View, public WheelReceiver {
public:
    PickerView();
    ~PickerView() override;

    void setDataSource(PickerViewDataSource* dataSource);
    void setDelegate(PickerViewDelegate* delegate);
    PickerViewDataSource* dataSource() const { return source; }
    PickerViewDelegate* delegate() const { return pickerDelegate; }

    void reloadAllComponents();
    int numberOfComponents();
    int numberOfRowsInComponent(int component);
    // -1 when the column has no rows.
    int selectedRowInComponent(int component);
    // Moves the column to the row without reporting it.
    void selectRow(int row, int component, bool animated);
    // The view shown for a row, if it is on screen.
    std::shared_ptr<View> viewForRow(int row, int component) const;
    // A column's rectangle in the picker's bounds.
    Rect componentFrame(int component);
    // Where a row of a column is now, in the picker's bounds.
    Rect rowFrame(int row, int component);

    static constexpr double columnSpacing = 5;

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void scrollWheel(Point locationInWindow, double deltaPoints) override;

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    struct Column {
        int rows = 0;
        int selected = 0;
        double width = 0;
        double rowHeight = 32;
        // How far the rows are dragged down from where the selected row sits.
        double dragOffset = 0;
        std::map<int, std::shared_ptr<View>> shownRows;
    };
    class FadeOverlay;

    void readComponents();
    std::optional<int> componentAt(Point point);
    void choose(int component, int row);

    PickerViewDataSource* source = nullptr;
    PickerViewDelegate* pickerDelegate = nullptr;
    std::vector<Column> columns;
    bool needsReload = true;
    std::shared_ptr<FadeOverlay> overlay;
    std::optional<int> trackedComponent;
    Point touchStart;
    bool dragged = false;
    // Wheel movement not yet turned into rows (touchpads move in small steps).
    double wheelTravel = 0;
};

} // namespace ui
