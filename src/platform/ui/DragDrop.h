#pragma once

#include <memory>
#include <vector>

namespace ui {

// What a dragged item carries. The app's drags move rows within the app and carry no data.
class ItemProvider {};

class DragItem {
public:
    explicit DragItem(std::shared_ptr<ItemProvider> itemProvider)
        : provider(std::move(itemProvider)) {}
    const std::shared_ptr<ItemProvider>& itemProvider() const { return provider; }

private:
    std::shared_ptr<ItemProvider> provider;
};

// A drag under way: the items lifted when it began.
class DragSession {
public:
    std::vector<DragItem> items;
};

// A drag seen by the view it is over. A drag that began inside the app has its drag session
// here; one from another application has none.
class DropSession {
public:
    explicit DropSession(DragSession* localSession) : local(localSession) {}
    DragSession* localDragSession() const { return local; }

private:
    DragSession* local;
};

enum class DropOperation { cancel = 0, forbidden = 1, copy = 2, move = 3 };

} // namespace ui
