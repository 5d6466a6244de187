/*
 * Holds scheduled work in a map ordered by due time, then by a sequence number, so work due at the
 * same time runs in the order it was added. add returns the key that remove needs later, and
 * takeDue pops from the front.
 */
#include "platform/core/detail/WorkQueue.h"

#include <utility>

namespace core {

WorkQueue::Key WorkQueue::add(double dueSeconds, std::function<void()> work) {
    // The ever-growing sequence makes every key unique, so emplace always inserts.
    const Key key{dueSeconds, nextSequence++};
    const auto inserted = items.emplace(key, std::move(work)).first;
    // Only work that lands at the front fires the callback, for example work due sooner than
    // anything queued.
    if (inserted == items.begin() && onNewEarliest)
        onNewEarliest();
    return key;
}

std::function<void()> WorkQueue::remove(const Key& key) {
    // An unknown key gives an empty node and so an empty function.
    auto node = items.extract(key);
    if (node.empty())
        return {};
    return std::move(node.mapped());
}

std::optional<double> WorkQueue::nextDueSeconds() const {
    if (items.empty())
        return std::nullopt;
    return items.begin()->first.dueSeconds;
}

std::optional<WorkQueue::Item> WorkQueue::takeDue(double limitSeconds) {
    if (items.empty() || items.begin()->first.dueSeconds > limitSeconds)
        return std::nullopt;
    auto node = items.extract(items.begin());
    return Item{node.key(), std::move(node.mapped())};
}

} // namespace core
