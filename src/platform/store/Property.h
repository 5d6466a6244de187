#pragma once

#include "platform/store/Field.h"

#include <source_location>
#include <string_view>
#include <utility>

namespace store {

// A scalar field: std::string (TEXT), Bytes (BLOB), float (REAL), bool (INTEGER 0/1),
// std::int64_t (INTEGER) or std::optional<std::int64_t> (INTEGER NULL).
//
//   store::Property<float> crossFade{*this, "crossFade", 0.07f};
//   float f = user->crossFade;            // or user->crossFade.get()
//   realm->write([&] { user->crossFade = 0.1f; });
//
// Reads never touch the file, but for the first read of a stored BLOB: the value is kept in step
// with every write. Writing a stored
// record's field outside Database::write ends the program, naming the assignment's file and line.
template <class T> class Property final : public ScalarField {
public:
    Property(Object& owner, std::string_view name, T initial = T{})
        : ScalarField(owner, name, ValueTraits<T>::column, ValueTraits<T>::nullable),
          value_(std::move(initial)) {}

    const T& get() const {
        readIfDeferred();
        return value_;
    }
    operator const T&() const { return get(); }

    void set(T value, std::source_location where = std::source_location::current()) {
        checkWritable(where);
        willChange();
        value_ = std::move(value);
        didChange(where);
    }
    Property& operator=(Assigned<T> assigned) {
        set(std::move(assigned.value), assigned.where);
        return *this;
    }

    friend bool operator==(const Property& property, const T& value) {
        return property.get() == value;
    }

private:
    Value toValue() const override { return ValueTraits<T>::toValue(get()); }
    void load(Value&& value) override { value_ = ValueTraits<T>::fromValue(std::move(value)); }

    T value_;
};

} // namespace store
