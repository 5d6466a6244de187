#pragma once

#include "platform/store/Field.h"
#include "platform/store/Object.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace store {

// One field of a record type as the file holds it.
struct FieldDescription {
    std::string name;
    FieldKind kind = FieldKind::Scalar;
    ColumnType column = ColumnType::Integer; // scalars
    bool nullable = false;                   // scalars
    std::string targetTypeName;              // links and lists; filled in by Schema
    std::optional<std::type_index> targetType;

    bool operator==(const FieldDescription& other) const {
        return name == other.name && kind == other.kind && column == other.column &&
               nullable == other.nullable && targetTypeName == other.targetTypeName;
    }
};

// A record type: its table name, its C++ type, a factory for loading rows, and its fields (read
// from one default-constructed instance).
class ObjectType {
public:
    template <class T> static ObjectType of(std::string name) {
        static_assert(std::is_base_of_v<Object, T>, "a record type derives from store::Object");
        return ObjectType(std::move(name), typeid(T), [] { return std::make_shared<T>(); });
    }

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    std::shared_ptr<Object> make() const { return factory_(); }
    const std::vector<FieldDescription>& fields() const { return fields_; }

private:
    friend class Schema;
    ObjectType(std::string name, std::type_index type,
               std::function<std::shared_ptr<Object>()> factory);

    std::string name_;
    std::type_index type_;
    std::function<std::shared_ptr<Object>()> factory_;
    std::vector<FieldDescription> fields_;
};

// The whole set of record types of one database file. Every link and list must target a type of
// the same schema, and type names must be unique; a schema that breaks this ends the program.
class Schema {
public:
    Schema(std::initializer_list<ObjectType> types);

    const std::vector<ObjectType>& types() const { return types_; }
    const ObjectType* find(std::type_index type) const;
    const ObjectType* find(std::string_view name) const;
    bool operator==(const Schema& other) const;

private:
    std::vector<ObjectType> types_;
};

} // namespace store
