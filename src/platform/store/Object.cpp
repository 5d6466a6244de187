/*
 * Keeps the record's type name; destruction needs nothing beyond the members'.
 */
#include "platform/store/Object.h"

namespace store {

Object::Object(std::string_view typeName) : typeName_(typeName) {
}

Object::~Object() = default;

} // namespace store
