#pragma once

#include "platform/store/Value.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace store {

class Object;

enum class FieldKind { Scalar, Link, List };

// A value on its way into a field, with the source location of the assignment that supplied it,
// so that `record->field = value;` can name its caller when the write is not allowed.
template <class T> struct Assigned {
    template <class U>
    requires std::convertible_to<U&&, T>
    Assigned(U&& supplied, std::source_location at = std::source_location::current())
        : value(static_cast<T>(std::forward<U>(supplied))), where(at) {}
    T value;
    std::source_location where;
};

// A list index with the source location of the expression that used it.
struct Index {
    template <std::integral I>
    Index(I supplied, std::source_location at = std::source_location::current())
        : value(supplied < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(supplied)),
          where(at) {}
    std::size_t value;
    std::source_location where;
};

namespace detail {
class Engine;
using TypeOf = std::type_index (*)();
// Taken by address so that a Link or List member may name a type that is still incomplete there.
template <class T> std::type_index typeOf() {
    return typeid(T);
}
} // namespace detail

// Base of the field members of a record. Fields register with their record on construction.
class FieldBase {
public:
    virtual ~FieldBase();
    FieldBase(const FieldBase&) = delete;
    FieldBase& operator=(const FieldBase&) = delete;

    const std::string& name() const { return name_; }
    FieldKind kind() const { return kind_; }

protected:
    FieldBase(Object& owner, std::string_view name, FieldKind kind);

    // Ends the program unless the owner may be written now: unstored, or stored and its database
    // is inside a write transaction.
    void checkWritable(std::source_location where) const;

    Object& owner_;

private:
    friend class detail::Engine;
    std::string name_;
    FieldKind kind_;
    std::size_t index_; // position among the owner's fields
};

// A column holding one value.
class ScalarField : public FieldBase {
public:
    ColumnType column() const { return column_; }
    bool nullable() const { return nullable_; }

protected:
    ScalarField(Object& owner, std::string_view name, ColumnType column, bool nullable);
    // Before the value changes: a stored owner's write keeps the value to put back if it fails.
    void willChange();
    // After the value changed: a stored owner writes it to its row.
    void didChange(std::source_location where);
    // Before the value is read: a BLOB of a record loaded from the file is read from it on first
    // use, since pictures are most of a library's bytes and few of them are shown at once.
    void readIfDeferred() const {
        if (deferred_)
            readDeferred();
    }

private:
    friend class detail::Engine;
    void readDeferred() const;
    virtual Value toValue() const = 0;
    virtual void load(Value&& value) = 0;
    ColumnType column_;
    bool nullable_;
    mutable bool deferred_ = false; // stored in the file, not read yet
};

// A column holding a reference to one record of the target type, or nothing.
class LinkField : public FieldBase {
public:
    std::type_index targetType() const { return targetType_(); }

protected:
    LinkField(Object& owner, std::string_view name, detail::TypeOf targetOf);
    const std::shared_ptr<Object>& target() const { return target_; }
    void setTarget(std::shared_ptr<Object> target, std::source_location where);

private:
    friend class detail::Engine;
    detail::TypeOf targetType_;
    std::shared_ptr<Object> target_;
};

// An ordered list of references to records of the target type, kept in a table of its own.
class ListField : public FieldBase {
public:
    std::type_index targetType() const { return targetType_(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

protected:
    ListField(Object& owner, std::string_view name, detail::TypeOf targetOf);
    const std::shared_ptr<Object>& entry(Index index) const;
    void appendEntry(std::shared_ptr<Object> record, std::source_location where);
    void moveEntry(Index from, Index to);

private:
    friend class detail::Engine;
    detail::TypeOf targetType_;
    std::vector<std::shared_ptr<Object>> entries_;
};

} // namespace store
