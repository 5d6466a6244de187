#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class FieldBase;
class LinkField;
class ListField;
class ScalarField;
namespace detail {
class Engine;
}

// Base of every record type. A record class derives from Object, passes its type name (the name of
// its table) to this constructor and declares its fields as members (Property, Link, List); the
// fields register themselves here in declaration order, which is the column order.
//
// States:
// - unstored: made by its constructor; fields are plain in-memory values, read and written at
//   any time.
// - stored: added to a Database, appended to a stored record's list or linked from a stored
//   record inside a write transaction. That very object is now the stored record; the database
//   holds it (std::shared_ptr) for as long as it is open, and there is exactly one object per
//   stored record in the process. Reads return the committed value (kept in step with every
//   write); writes are allowed only inside Database::write and go to the file.
// - invalidated: removed from its database (Database::remove) or its database was closed. Reads
//   return the last values; writes and storing it again end the program.
//
// Records are not copyable or movable (their fields point back at them). Main thread only.
class Object {
public:
    explicit Object(std::string_view typeName);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& typeName() const { return typeName_; }
    bool isStored() const { return engine_ != nullptr; }
    bool isInvalidated() const { return invalidated_; }

    // The fields in declaration order (used to describe the type to the schema).
    const std::vector<FieldBase*>& fields() const { return fields_; }

private:
    friend class FieldBase;
    friend class LinkField;
    friend class ListField;
    friend class ScalarField;
    friend class detail::Engine;

    std::string typeName_;
    std::vector<FieldBase*> fields_;
    detail::Engine* engine_ = nullptr; // set while stored in an open database
    std::int64_t id_ = 0;              // row id while stored
    bool invalidated_ = false;
};

} // namespace store
