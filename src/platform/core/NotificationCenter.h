#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace core {

// Named notifications with no object and no user information, delivered synchronously: every
// observer of the name has run, in the order observers were added, before post() returns.
// An observer added during a post is not called for that post; one removed during a post is not
// called after its removal. Main thread only.
class NotificationCenter {
public:
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    ObserverId addObserver(std::string name, std::function<void()> handler);
    void removeObserver(ObserverId id);
    void post(const std::string& name);

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace core
