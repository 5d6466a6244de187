#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

#include <utility>
#include <vector>

namespace ui {

class CollectionView;

// Lays items out in rows, left to right and top to bottom: each section starts on a new row
// below the previous one, inside its section inset. A row takes as many items as fit its width
// with at least the minimum spacing between them; the room left over is spread evenly between
// the row's items (a row of one item centres it); items are centred vertically in their row.
// Rows are the minimum line spacing apart. Item sizes come from the collection view's delegate
// (CollectionViewDelegateFlowLayout) or else from itemSize.
class CollectionViewFlowLayout {
public:
    EdgeInsets sectionInset() const { return inset; }
    void setSectionInset(EdgeInsets sectionInset);
    Size itemSize() const { return size; }
    void setItemSize(Size itemSize);
    double minimumInteritemSpacing() const { return interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    double minimumLineSpacing() const { return lineSpacing; }
    void setMinimumLineSpacing(double spacing);

    // Places every item for the collection view's current bounds and data.
    void prepare(CollectionView& collectionView);
    const std::vector<std::pair<IndexPath, Rect>>& itemFrames() const { return frames; }
    Size contentSize() const { return content; }

private:
    friend class CollectionView;
    void invalidateLayout();

    CollectionView* collectionView = nullptr;
    EdgeInsets inset;
    Size size{50, 50};
    double interitemSpacing = 10;
    double lineSpacing = 10;
    std::vector<std::pair<IndexPath, Rect>> frames;
    Size content;
};

} // namespace ui
