#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace store {

using Bytes = std::vector<std::uint8_t>;

// The storage class of a column. Every scalar field type maps to exactly one.
enum class ColumnType { Integer, Real, Text, Blob };

// One column value on its way to or from the file; std::monostate is SQL NULL.
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Bytes>;

// How a field type is kept in a column. Only these field types exist; a Property of any other
// type does not compile.
template <class T> struct ValueTraits;

template <> struct ValueTraits<std::string> {
    static constexpr ColumnType column = ColumnType::Text;
    static constexpr bool nullable = false;
    static Value toValue(const std::string& value) { return value; }
    static std::string fromValue(Value&& value) { return std::get<std::string>(std::move(value)); }
};

template <> struct ValueTraits<Bytes> {
    static constexpr ColumnType column = ColumnType::Blob;
    static constexpr bool nullable = false;
    static Value toValue(const Bytes& value) { return value; }
    static Bytes fromValue(Value&& value) { return std::get<Bytes>(std::move(value)); }
};

template <> struct ValueTraits<float> {
    static constexpr ColumnType column = ColumnType::Real;
    static constexpr bool nullable = false;
    static Value toValue(float value) { return static_cast<double>(value); }
    static float fromValue(Value&& value) { return static_cast<float>(std::get<double>(value)); }
};

template <> struct ValueTraits<bool> {
    static constexpr ColumnType column = ColumnType::Integer;
    static constexpr bool nullable = false;
    static Value toValue(bool value) { return std::int64_t{value ? 1 : 0}; }
    static bool fromValue(Value&& value) { return std::get<std::int64_t>(value) != 0; }
};

template <> struct ValueTraits<std::int64_t> {
    static constexpr ColumnType column = ColumnType::Integer;
    static constexpr bool nullable = false;
    static Value toValue(std::int64_t value) { return value; }
    static std::int64_t fromValue(Value&& value) { return std::get<std::int64_t>(value); }
};

template <> struct ValueTraits<std::optional<std::int64_t>> {
    static constexpr ColumnType column = ColumnType::Integer;
    static constexpr bool nullable = true;
    static Value toValue(const std::optional<std::int64_t>& value) {
        return value ? Value{*value} : Value{};
    }
    static std::optional<std::int64_t> fromValue(Value&& value) {
        if (std::holds_alternative<std::monostate>(value))
            return std::nullopt;
        return std::get<std::int64_t>(value);
    }
};

} // namespace store
