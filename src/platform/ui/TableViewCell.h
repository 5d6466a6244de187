#pragma once

#include "platform/ui/Highlightable.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

enum class TableViewCellStyle { standard };

enum class TableViewCellSelectionStyle {
    // A tapped or selected row looks as before.
    none,
    // A grey background shows behind the content while the row is held or selected.
    standard
};

// One row's view in a table view. Its content goes into contentView, which fills the cell (less
// the reorder control, which shows at the trailing edge while the table is editing and the cell
// showsReorderControl). A hairline separator runs along the bottom, inset by separatorInset; an
// inset that leaves it no width hides it.
//
// Cells are made by the table through their reuse identifier and used again for other rows;
// prepareForReuse runs before a cell is handed out again. layoutSubviews places the content view
// afresh on every pass, so a subclass may move it after calling the base.
class TableViewCell : public View, public Highlightable {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    ~TableViewCell() override;

    const std::shared_ptr<View>& contentView() const { return contentArea; }
    const std::string& reuseIdentifier() const { return cellReuseIdentifier; }

    TableViewCellSelectionStyle selectionStyle() const { return selection; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected; }
    void setSelected(bool selected);
    bool isHighlighted() const override { return highlighted; }
    void setHighlighted(bool highlighted) override;

    bool showsReorderControl() const { return reorderControlShown; }
    void setShowsReorderControl(bool shows);
    bool isEditing() const { return editing; }
    void setEditing(bool editing);
    // The rectangle of the reorder control in the cell's bounds; empty when it does not show.
    Rect reorderControlFrame() const;

    // Kept for the cell's own use: the content view is not moved by it.
    int indentationLevel() const { return indentation; }
    void setIndentationLevel(int level) { indentation = level; }
    double indentationWidth() const { return 10; }

    EdgeInsets separatorInset() const { return separatorInsets; }
    void setSeparatorInset(EdgeInsets inset);
    // Whether the table draws separators at all (set by the table).
    void setSeparatorShown(bool shown);

    virtual void prepareForReuse() {}
    void layoutSubviews() override;

    static constexpr double reorderControlWidth = 40;

private:
    void updateSelectedBackground();

    const std::shared_ptr<View> selectedBackground;
    const std::shared_ptr<View> contentArea;
    const std::shared_ptr<View> reorderControl;
    const std::shared_ptr<View> separator;
    std::string cellReuseIdentifier;
    TableViewCellSelectionStyle selection = TableViewCellSelectionStyle::standard;
    bool selected = false;
    bool highlighted = false;
    bool reorderControlShown = false;
    bool editing = false;
    bool separatorShown = true;
    int indentation = 0;
    EdgeInsets separatorInsets{0, 16, 0, 0};
};

} // namespace ui
