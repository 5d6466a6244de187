#include "platform/core/Text.h"

#include <QString>
#include <QUuid>
#include <charconv>

namespace core {

std::string uuidString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

std::string localizedString(std::string_view key) {
    // No translations ship yet; the key is the English text.
    return std::string(key);
}

std::string shortestDecimal(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace core
