#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {
namespace {

struct Observer {
    NotificationCenter::ObserverId id = 0;
    std::function<void()> handler;
    bool removed = false;
};

} // namespace

struct NotificationCenter::Impl {
    ObserverId nextId = 1;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Observer>>> observersByName;
    std::unordered_map<ObserverId, std::string> nameOfObserver;
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: objects that remove their observers in their destructors may outlive
    // any static destruction order.
    static NotificationCenter* const center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() : impl(std::make_unique<Impl>()) {
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter::ObserverId NotificationCenter::addObserver(std::string name,
                                                               std::function<void()> handler) {
    const ObserverId id = impl->nextId++;
    impl->nameOfObserver.emplace(id, name);
    impl->observersByName[std::move(name)].push_back(
        std::make_shared<Observer>(Observer{id, std::move(handler), false}));
    return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    const auto named = impl->nameOfObserver.find(id);
    if (named == impl->nameOfObserver.end())
        return;
    const auto observers = impl->observersByName.find(named->second);
    impl->nameOfObserver.erase(named);
    if (observers == impl->observersByName.end())
        return;

    auto& list = observers->second;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [id](const auto& observer) { return observer->id == id; });
    if (found == list.end())
        return;
    // Destroyed when this function returns, once the maps are consistent again: the handler's
    // captures may add or remove observers in their destructors.
    const auto removed = *found;
    removed->removed = true;
    list.erase(found);
    if (list.empty())
        impl->observersByName.erase(observers);
}

void NotificationCenter::post(const std::string& name) {
    const auto observers = impl->observersByName.find(name);
    if (observers == impl->observersByName.end())
        return;
    // The observers of this moment: added ones wait for the next post, removed ones are skipped,
    // and each handler stays alive while it runs even if it removes itself.
    const auto snapshot = observers->second;
    for (const auto& observer : snapshot) {
        if (!observer->removed)
            observer->handler();
    }
}

} // namespace core
