/*
 * Shows one wheel-like column per component, with rows stacked above and below a middle band that
 * marks the selection. Column state (row count, selection, width, row height and shown row views)
 * is rebuilt lazily by readComponents after reloadAllComponents. layoutSubviews places each row
 * from its offset to the selected row plus any drag offset. It keeps views still on screen, asks
 * the delegate for new ones and drops the rest. Taps, drags and wheel steps all end in choose,
 * which clamps the row and tells the delegate only on a change. A fade overlay is kept above the
 * rows, and the band is drawn behind them.
 */
#include "platform/ui/PickerView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Path.h"
#include "platform/ui/Touch.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// A vertical move under 10 points still counts as a tap on a row.
constexpr double touchSlop = 10;
// How far the wheel turns for one row: a notch.
constexpr double wheelPointsPerRow = 40;
constexpr double edgeOpacity = 0.85;

Color withAlpha(Color color, double alpha) {
    color.alpha = alpha;
    return color;
}

void bringToFront(View& parent, const std::shared_ptr<View>& child) {
    // An existing child re-added with addSubview moves to the front; this is skipped when it is
    // already there.
    if (parent.subviews().empty() || parent.subviews().back() != child)
        parent.addSubview(child);
}

} // namespace

double PickerViewDelegate::widthForComponent(PickerView& pickerView, int) {
    const int components =
        pickerView.dataSource() ? pickerView.dataSource()->numberOfComponents(pickerView) : 1;
    const double spacing = PickerView::columnSpacing * std::max(0, components - 1);
    // The width is split evenly after the gaps. With no data source, or zero components, one
    // column takes the full width.
    return (pickerView.bounds().width() - spacing) / std::max(1, components);
}

// Fades the rows away from the middle band into the picker's background colour.
class PickerView::FadeOverlay final : public View {
public:
    explicit FadeOverlay(PickerView& owner) : picker(owner) { setUserInteractionEnabled(false); }

protected:
    void drawContent(GraphicsContext& context) const override {
        // The band is as tall as the tallest row among the columns.
        double bandHeight = 0;
        for (const Column& column : picker.columns)
            bandHeight = std::max(bandHeight, column.rowHeight);
        const double height = bounds().height();
        const double bandTop = (height - bandHeight) / 2;
        Color fade = picker.backgroundColor();
        // A clear background would make the fade invisible, so it fades to black instead.
        if (fade.alpha == 0)
            fade = Color::blackColor();
        // For example, height 200 with a band of 40 places the gradient stops at 0, 0.4, 0.6 and
        // 1. The band stays unfaded and the edges reach 0.85 opacity.
        context.fillVerticalGradient(bounds(),
                                     {{0, withAlpha(fade, edgeOpacity)},
                                      {bandTop / height, withAlpha(fade, 0)},
                                      {(bandTop + bandHeight) / height, withAlpha(fade, 0)},
                                      {1, withAlpha(fade, edgeOpacity)}});
    }

private:
    PickerView& picker;
};

PickerView::PickerView() : overlay(std::make_shared<FadeOverlay>(*this)) {
    // Clipping hides rows laid out beyond the picker's edges.
    setClipsToBounds(true);
    addSubview(overlay);
}

PickerView::~PickerView() = default;

void PickerView::setDataSource(PickerViewDataSource* dataSource) {
    source = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate* delegate) {
    pickerDelegate = delegate;
    reloadAllComponents();
}

void PickerView::reloadAllComponents() {
    // The data source is read at the next query or layout, not here.
    needsReload = true;
    setNeedsLayout();
}

void PickerView::readComponents() {
    if (!needsReload)
        return;
    needsReload = false;
    for (Column& column : columns) {
        // Existing row views are removed because the delegate will be asked for them again.
        for (auto& [row, view] : column.shownRows)
            view->removeFromSuperview();
    }
    std::vector<Column> previous = std::move(columns);
    columns.clear();
    const int components = source == nullptr ? 0 : std::max(0, source->numberOfComponents(*this));
    columns.resize(static_cast<std::size_t>(components));
    for (int component = 0; component < components; ++component) {
        Column& column = columns[static_cast<std::size_t>(component)];
        column.rows = std::max(0, source->numberOfRowsInComponent(*this, component));
        // The selection is kept by component index across reloads. It is clamped to the new row
        // count, so a column with no rows gets 0.
        if (static_cast<std::size_t>(component) < previous.size())
            column.selected = previous[static_cast<std::size_t>(component)].selected;
        column.selected = std::clamp(column.selected, 0, std::max(0, column.rows - 1));
        PickerViewDelegate fallback;
        // With no delegate, a default delegate supplies widths and row heights.
        PickerViewDelegate& sizes = pickerDelegate != nullptr ? *pickerDelegate : fallback;
        column.width = sizes.widthForComponent(*this, component);
        column.rowHeight = sizes.rowHeightForComponent(*this, component);
    }
}

int PickerView::numberOfComponents() {
    readComponents();
    return static_cast<int>(columns.size());
}

int PickerView::numberOfRowsInComponent(int component) {
    readComponents();
    if (component < 0 || component >= static_cast<int>(columns.size()))
        return 0;
    return columns[static_cast<std::size_t>(component)].rows;
}

int PickerView::selectedRowInComponent(int component) {
    // Returns -1 for an out-of-range component or a column with no rows.
    if (numberOfRowsInComponent(component) == 0)
        return -1;
    return columns[static_cast<std::size_t>(component)].selected;
}

void PickerView::selectRow(int row, int component, bool) {
    if (numberOfRowsInComponent(component) == 0)
        return;
    Column& column = columns[static_cast<std::size_t>(component)];
    // The animated flag is ignored; the change takes effect at the next layout.
    column.selected = std::clamp(row, 0, column.rows - 1);
    column.dragOffset = 0;
    setNeedsLayout();
}

// This does not reload; it returns only views from the last layout.
std::shared_ptr<View> PickerView::viewForRow(int row, int component) const {
    if (component < 0 || component >= static_cast<int>(columns.size()))
        return nullptr;
    const auto& shown = columns[static_cast<std::size_t>(component)].shownRows;
    const auto found = shown.find(row);
    return found == shown.end() ? nullptr : found->second;
}

Rect PickerView::componentFrame(int component) {
    readComponents();
    double total = 0;
    for (const Column& column : columns)
        total += column.width;
    total += columnSpacing * std::max(0.0, static_cast<double>(columns.size()) - 1);
    double x = (bounds().width() - total) / 2;
    // An out-of-range component gets width 0 at the x it would have had.
    for (int i = 0; i < component && i < static_cast<int>(columns.size()); ++i)
        x += columns[static_cast<std::size_t>(i)].width + columnSpacing;
    const double width = component >= 0 && component < static_cast<int>(columns.size())
                             ? columns[static_cast<std::size_t>(component)].width
                             : 0;
    return makeRect(x, 0, width, bounds().height());
}

Rect PickerView::rowFrame(int row, int component) {
    const Rect columnFrame = componentFrame(component);
    if (component < 0 || component >= static_cast<int>(columns.size()))
        return {};
    const Column& column = columns[static_cast<std::size_t>(component)];
    // For example, height 200, rowHeight 40, selected 3, row 5 and drag -10 give middle = 100 + 80
    // - 10 = 170, so the frame spans 150 to 190.
    const double middle =
        bounds().height() / 2 + (row - column.selected) * column.rowHeight + column.dragOffset;
    return makeRect(columnFrame.minX(), middle - column.rowHeight / 2, columnFrame.width(),
                    column.rowHeight);
}

void PickerView::layoutSubviews() {
    readComponents();
    for (int component = 0; component < static_cast<int>(columns.size()); ++component) {
        Column& column = columns[static_cast<std::size_t>(component)];
        std::map<int, std::shared_ptr<View>> kept;
        for (int row = 0; row < column.rows; ++row) {
            const Rect frame = rowFrame(row, component);
            // Rows wholly outside the bounds are not shown.
            if (frame.maxY() <= 0 || frame.minY() >= bounds().height())
                continue;
            std::shared_ptr<View> view;
            if (auto found = column.shownRows.find(row); found != column.shownRows.end()) {
                view = found->second;
                // Erasing reused entries leaves in shownRows only the views that left the screen.
                column.shownRows.erase(found);
            } else if (pickerDelegate != nullptr) {
                view = pickerDelegate->viewForRow(*this, row, component, nullptr);
                if (view) {
                    view->setTranslatesAutoresizingMaskIntoConstraints(true);
                    addSubview(view);
                }
            }
            if (!view)
                continue;
            view->setFrame(frame);
            kept[row] = std::move(view);
        }
        // These rows moved off screen or were not laid out this pass.
        for (auto& [row, view] : column.shownRows)
            view->removeFromSuperview();
        column.shownRows = std::move(kept);
    }
    overlay->setFrame(bounds());
    // Row views added this pass would otherwise lie above the fade.
    bringToFront(*this, overlay);
}

void PickerView::drawContent(GraphicsContext& context) const {
    if (columns.empty())
        return;
    double total = 0;
    double bandHeight = 0;
    for (const Column& column : columns) {
        total += column.width;
        bandHeight = std::max(bandHeight, column.rowHeight);
    }
    total += columnSpacing * (static_cast<double>(columns.size()) - 1);
    const Rect band = makeRect((bounds().width() - total) / 2, (bounds().height() - bandHeight) / 2,
                               total, bandHeight);
    // One band spans all the columns and the gaps between them.
    context.fillPath(Path::roundedRect(band, 8), palette::controlFill);
}

std::optional<int> PickerView::componentAt(Point point) {
    // numberOfComponents reloads first if needed, so the frames match current data.
    for (int component = 0; component < numberOfComponents(); ++component) {
        const Rect frame = componentFrame(component);
        if (point.x >= frame.minX() && point.x < frame.maxX())
            return component;
    }
    return std::nullopt;
}

void PickerView::choose(int component, int row) {
    // The caller must pass a valid component index.
    Column& column = columns[static_cast<std::size_t>(component)];
    column.dragOffset = 0;
    setNeedsLayout();
    row = std::clamp(row, 0, std::max(0, column.rows - 1));
    if (column.rows == 0 || row == column.selected)
        return;
    column.selected = row;
    // The delegate may drop the last outside reference to the picker during the callback. This
    // requires the picker to be owned by a shared_ptr.
    const auto keptAlive = shared_from_this();
    if (pickerDelegate != nullptr)
        pickerDelegate->didSelectRow(*this, row, component);
}

void PickerView::touchesBegan(const Touch& touch) {
    touchStart = touch.locationIn(*this);
    // A touch outside every column is not tracked.
    trackedComponent = componentAt(touchStart);
    dragged = false;
}

void PickerView::touchesMoved(const Touch& touch) {
    if (!trackedComponent)
        return;
    const double dy = touch.locationIn(*this).y - touchStart.y;
    if (!dragged && std::abs(dy) < touchSlop)
        return;
    dragged = true;
    Column& column = columns[static_cast<std::size_t>(*trackedComponent)];
    // The first row may come down to the band and the last go up to it, no further.
    column.dragOffset = std::clamp(dy, -(column.rows - 1 - column.selected) * column.rowHeight,
                                   column.selected * column.rowHeight);
    setNeedsLayout();
}

void PickerView::touchesEnded(const Touch& touch) {
    if (!trackedComponent)
        return;
    const int component = *trackedComponent;
    trackedComponent.reset();
    const Column& column = columns[static_cast<std::size_t>(component)];
    if (dragged) {
        // A drag of +85 with rowHeight 40 rounds to 2 rows down, which selects 2 rows earlier.
        choose(component, column.selected -
                              static_cast<int>(std::lround(column.dragOffset / column.rowHeight)));
        return;
    }
    const double fromMiddle = touch.locationIn(*this).y - bounds().height() / 2;
    // A tap 50 points below the middle rounds to 1, which selects the next row.
    choose(component,
           column.selected + static_cast<int>(std::lround(fromMiddle / column.rowHeight)));
}

void PickerView::touchesCancelled(const Touch&) {
    if (trackedComponent) {
        // The column snaps back to its selected row.
        columns[static_cast<std::size_t>(*trackedComponent)].dragOffset = 0;
        setNeedsLayout();
    }
    trackedComponent.reset();
}

void PickerView::scrollWheel(Point locationInWindow, double deltaPoints) {
    // The picker's origin in window coordinates turns the window location into the picker's own.
    const Point origin = convert(Point{0, 0}, nullptr);
    const auto component =
        componentAt({locationInWindow.x - origin.x, locationInWindow.y - origin.y});
    if (!component)
        return;
    wheelTravel += deltaPoints;
    // Travel accumulates across calls, and the remainder is kept. For example, 100 points gives 2
    // rows and leaves 20. Truncation toward zero treats both directions alike.
    const int rows = static_cast<int>(wheelTravel / wheelPointsPerRow);
    if (rows == 0)
        return;
    wheelTravel -= rows * wheelPointsPerRow;
    // Positive travel moves the selection to earlier rows.
    choose(*component, columns[static_cast<std::size_t>(*component)].selected - rows);
}

} // namespace ui
