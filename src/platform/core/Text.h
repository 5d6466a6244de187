#pragma once

#include <string>
#include <string_view>

namespace core {

// A fresh random (version 4) UUID in its 36-character upper-case form.
std::string uuidString();

// The translation of `key` for the user's language; the key itself when there is none.
std::string localizedString(std::string_view key);

// The shortest decimal text that reads back as the same 32-bit float ("0.07", "0.15", "1").
std::string shortestDecimal(float value);

} // namespace core
