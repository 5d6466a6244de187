#pragma once

#include "platform/ui/Highlightable.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

// One item's view in a collection view. Its content goes into contentView, which always fills
// the cell. Highlighting the cell (while a touch is held on it) highlights every highlightable
// view inside it. Cells are made by the collection view through their reuse identifier and used
// again for other items; prepareForReuse runs before a cell is handed out again.
class CollectionViewCell : public View, public Highlightable {
public:
    explicit CollectionViewCell(Rect frame);

    const std::shared_ptr<View>& contentView() const { return content; }
    const std::string& reuseIdentifier() const { return identifier; }

    bool isHighlighted() const override { return highlighted; }
    void setHighlighted(bool highlighted) override;

    virtual void prepareForReuse() {}
    void layoutSubviews() override;

private:
    friend class CollectionView;
    std::shared_ptr<View> content;
    std::string identifier;
    std::optional<IndexPath> shownItem;
    bool highlighted = false;
};

} // namespace ui
