/*
 * The out-of-line failures for ReuseQueue: each ends the program through core::fatalError with a
 * message naming the reuse identifier.
 */
#include "platform/ui/ReuseQueue.h"

#include "platform/core/Fatal.h"

namespace ui {

void unregisteredReuseIdentifier(const std::string& reuseIdentifier) {
    core::fatalError("unable to dequeue a cell with identifier \"" + reuseIdentifier +
                     "\": no cell class is registered for it");
}

void wrongCellClass(const std::string& reuseIdentifier) {
    core::fatalError("the cell dequeued for \"" + reuseIdentifier +
                     "\" is not of the class asked for");
}

} // namespace ui
