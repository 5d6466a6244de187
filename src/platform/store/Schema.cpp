/*
 * Builds the description of each record type and checks a set of them for consistency, ending the
 * program on any error. ObjectType makes one prototype from its factory and reads its fields from
 * it. Schema then rejects duplicate types and resolves the target C++ type of each link or list to
 * that type's name.
 */
#include "platform/store/Schema.h"

#include "platform/core/Fatal.h"

#include <algorithm>

namespace store {

ObjectType::ObjectType(std::string name, std::type_index type,
                       std::function<std::shared_ptr<Object>()> factory)
    : name_(std::move(name)), type_(type), factory_(std::move(factory)) {
    // The prototype exists only to read its fields and its own type name, which must equal the
    // registered name.
    std::shared_ptr<Object> prototype = factory_();
    if (prototype->typeName() != name_) {
        core::fatalError("the record type registered as " + name_ + " names itself " +
                         prototype->typeName());
    }
    for (const FieldBase* field : prototype->fields()) {
        FieldDescription description{field->name(), field->kind(), {}, {}, {}, {}};
        // id is kept for the row id column that every table has. A repeated name is caught by
        // checking against the fields already collected.
        if (field->name() == "id" ||
            std::any_of(fields_.begin(), fields_.end(), [&](const FieldDescription& other) {
                return other.name == field->name();
            })) {
            core::fatalError(name_ + " has a field named " + field->name() +
                             " twice or a field named id, which the table uses itself");
        }
        // Only scalars carry a column type and nullability. Links and lists carry their target's
        // C++ type, which Schema resolves to a name.
        if (const auto* scalar = dynamic_cast<const ScalarField*>(field)) {
            description.column = scalar->column();
            description.nullable = scalar->nullable();
        } else if (const auto* link = dynamic_cast<const LinkField*>(field)) {
            description.targetType = link->targetType();
        } else if (const auto* list = dynamic_cast<const ListField*>(field)) {
            description.targetType = list->targetType();
        }
        fields_.push_back(std::move(description));
    }
}

Schema::Schema(std::initializer_list<ObjectType> types) : types_(types) {
    for (const ObjectType& type : types_) {
        // The count includes the type itself, so more than one means a repeated name or a repeated
        // C++ type.
        if (std::count_if(types_.begin(), types_.end(), [&](const ObjectType& other) {
                return other.name() == type.name() || other.type() == type.type();
            }) > 1) {
            core::fatalError("the record type " + type.name() + " is in the schema twice");
        }
    }
    // Runs after the duplicate check, so find by C++ type can match only one entry.
    for (ObjectType& type : types_) {
        for (FieldDescription& field : type.fields_) {
            if (!field.targetType)
                continue;
            const ObjectType* target = find(*field.targetType);
            if (target == nullptr) {
                core::fatalError(type.name() + "." + field.name +
                                 " refers to a record type that is not in the schema");
            }
            field.targetTypeName = target->name();
        }
    }
}

// Returns a pointer into types_, or null when the type is absent.
const ObjectType* Schema::find(std::type_index type) const {
    auto found = std::find_if(types_.begin(), types_.end(), [&](const ObjectType& candidate) {
        return candidate.type() == type;
    });
    return found == types_.end() ? nullptr : &*found;
}

const ObjectType* Schema::find(std::string_view name) const {
    auto found = std::find_if(types_.begin(), types_.end(), [&](const ObjectType& candidate) {
        return candidate.name() == name;
    });
    return found == types_.end() ? nullptr : &*found;
}

// Types are compared in order, so the same types listed in another order are unequal.
bool Schema::operator==(const Schema& other) const {
    return std::equal(types_.begin(), types_.end(), other.types_.begin(), other.types_.end(),
                      [](const ObjectType& left, const ObjectType& right) {
                          return left.name() == right.name() && left.type() == right.type() &&
                                 left.fields() == right.fields();
                      });
}

} // namespace store
