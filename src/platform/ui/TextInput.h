#pragma once

#include "platform/ui/Geometry.h"

#include <string>

namespace ui {

// A view that takes typed text while it is its window's first responder.
class TextInput {
public:
    // Text as the desktop gives it (typed, committed by an input method or pasted), UTF-8, in
    // whole characters and without control characters.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // The return key.
    virtual void insertReturn() = 0;
    // Makes it its window's first responder; false outside a window.
    virtual bool becomeFirstResponder() = 0;
    // Where the next character goes, in the view's own coordinates: an input method opens its
    // candidate window beside it.
    virtual Rect caretRect() const = 0;

protected:
    ~TextInput() = default;
};

} // namespace ui
