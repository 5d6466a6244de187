#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReuseQueue.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionView;

// Where a collection view's items come from.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView& /*collectionView*/) { return 1; }
    virtual int numberOfItemsInSection(CollectionView& collectionView, int section) = 0;
    // A configured cell, dequeued from the collection view.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& collectionView,
                                                              const IndexPath& indexPath) = 0;
};

// What a collection view reports.
class CollectionViewDelegate {
public:
    virtual ~CollectionViewDelegate() = default;
    // A touch that began on the item ended on it.
    virtual void didSelectItemAt(CollectionView& /*collectionView*/,
                                 const IndexPath& /*indexPath*/) {}
};

// A delegate that sizes the items of a flow layout.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    // The default is the layout's itemSize.
    virtual Size sizeForItemAt(CollectionView& collectionView, CollectionViewFlowLayout& layout,
                               const IndexPath& indexPath);
};

// Shows items as cells placed by its flow layout. Cells are registered by reuse identifier and
// made or reused through dequeueReusableCell. Data is read lazily: reloadData() asks the data
// source again for every item in the next layout pass; until then the cells shown stay as they
// are. A touch held on an item highlights its cell; releasing it on the same item selects it.
// The content is not scrolled: it is meant to fit.
//
// The data source and delegate are not owned and must outlive their use by the view.
class CollectionView : public View {
public:
    CollectionView(Rect frame, std::shared_ptr<CollectionViewFlowLayout> layout);
    ~CollectionView() override;

    CollectionViewFlowLayout& collectionViewLayout() { return *layout; }
    void setDataSource(CollectionViewDataSource* dataSource);
    CollectionViewDataSource* dataSource() const { return source; }
    void setDelegate(CollectionViewDelegate* delegate) { itemDelegate = delegate; }
    CollectionViewDelegate* delegate() const { return itemDelegate; }

    // Cells of `Cell` (made with Cell(Rect)) for the identifier.
    template <class Cell> void registerClass(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [](Rect frame) { return std::make_shared<Cell>(frame); });
    }
    void registerCell(const std::string& reuseIdentifier,
                      std::function<std::shared_ptr<CollectionViewCell>(Rect)> make);

    // A cell for the item: a spare one of the identifier, or a new one. An identifier that was
    // never registered ends the program.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                            const IndexPath& indexPath);
    // The same, as the registered class; a different class ends the program.
    template <class Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& reuseIdentifier,
                                              const IndexPath& indexPath) {
        return ReuseQueue<CollectionViewCell>::as<Cell>(
            dequeueReusableCell(reuseIdentifier, indexPath), reuseIdentifier);
    }

    void reloadData();
    // The cell shown for the item, if any.
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForItem(Point point) const;
    Size contentSize() const { return layout->contentSize(); }

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    void setPressedHighlighted(bool highlighted);

    std::shared_ptr<CollectionViewFlowLayout> layout;
    CollectionViewDataSource* source = nullptr;
    CollectionViewDelegate* itemDelegate = nullptr;
    ReuseQueue<CollectionViewCell> reusableCells;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visibleCells;
    bool needsReload = true;
    Size laidOutSize{-1, -1};
    std::optional<IndexPath> pressedItem;
};

} // namespace ui
