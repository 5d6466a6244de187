#pragma once

#include <string>

namespace ui {

// A view that takes typed text while it is its window's first responder.
class TextInput {
public:
    // Printable text, UTF-8.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void insertReturn() = 0;

protected:
    ~TextInput() = default;
};

} // namespace ui
