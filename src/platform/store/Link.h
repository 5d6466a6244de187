#pragma once

#include "platform/store/Field.h"

#include <memory>
#include <source_location>
#include <string_view>
#include <utility>

namespace store {

// An optional reference to one record of type T (a nullable INTEGER column holding the target's
// row id).
//
//   store::Link<Patch> slotOne{*this, "slotOne"};
//   std::shared_ptr<Patch> p = user->slotOne.get();    // null when none
//   realm->write([&] { user->slotOne = patch; });      // or = nullptr
//
// Setting a stored record's link to an unstored record stores that record first (with whatever
// it links and lists); the link then refers to that very object. Deleting the target sets the
// link to nothing.
template <class T> class Link final : public LinkField {
public:
    Link(Object& owner, std::string_view name) : LinkField(owner, name, &detail::typeOf<T>) {}

    std::shared_ptr<T> get() const { return std::static_pointer_cast<T>(target()); }
    operator std::shared_ptr<T>() const { return get(); }
    explicit operator bool() const { return target() != nullptr; }

    void set(std::shared_ptr<T> record,
             std::source_location where = std::source_location::current()) {
        setTarget(std::move(record), where);
    }
    Link& operator=(Assigned<std::shared_ptr<T>> assigned) {
        setTarget(std::move(assigned.value), assigned.where);
        return *this;
    }

    friend bool operator==(const Link& link, const std::shared_ptr<T>& record) {
        return link.target() == record;
    }
};

} // namespace store
