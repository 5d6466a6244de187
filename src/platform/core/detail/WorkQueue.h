#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

namespace core {

// The run loop's single schedule of due work (timer ticks and delayed calls), in time order with
// ties in the order work was added. Internal to the core layer: reached through RunLoop and Timer.
class WorkQueue {
public:
    struct Key {
        double dueSeconds = 0;
        std::uint64_t sequence = 0;
        bool operator<(const Key& other) const {
            if (dueSeconds != other.dueSeconds)
                return dueSeconds < other.dueSeconds;
            return sequence < other.sequence;
        }
    };
    struct Item {
        Key key;
        std::function<void()> work;
    };

    Key add(double dueSeconds, std::function<void()> work);

    // Returns the removed work (empty if it already ran or was removed) so that the caller, not
    // the queue, destroys what it captures: those destructors may add or remove work themselves.
    std::function<void()> remove(const Key& key);

    std::optional<double> nextDueSeconds() const;

    // Removes and returns the earliest work if it is due at or before `limitSeconds`.
    std::optional<Item> takeDue(double limitSeconds);

    // Called whenever add() puts work ahead of everything already queued.
    std::function<void()> onNewEarliest;

private:
    std::map<Key, std::function<void()>> items;
    std::uint64_t nextSequence = 0;
};

} // namespace core
