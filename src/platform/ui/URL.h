#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ui {

// A web address: an absolute http or https URL, checked when it is made.
class URL {
public:
    // Empty when the text is not an absolute http or https address.
    static std::optional<URL> fromString(std::string_view text);

    const std::string& absoluteString() const { return text; }

    friend bool operator==(const URL&, const URL&) = default;

private:
    explicit URL(std::string normalised) : text(std::move(normalised)) {}
    std::string text;
};

} // namespace ui
