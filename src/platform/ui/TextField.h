#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAttributes.h"
#include "platform/ui/TextInput.h"

#include <string>

namespace ui {

class TextField;

enum class TextBorderStyle { none, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };
enum class ReturnKeyType { standard, done };
enum class KeyboardType { standard };
enum class TextAutocorrectionType { standard, no, yes };
enum class ContentVerticalAlignment { center, top, bottom };

// What a text field tells and asks as it is edited.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void textFieldDidBeginEditing(TextField& /*textField*/) {}
    virtual void textFieldDidEndEditing(TextField& /*textField*/) {}
    // The return key was pressed; the field does nothing more by itself.
    virtual bool textFieldShouldReturn(TextField& /*textField*/) { return true; }
};

// One line of editable text. A tap makes it its window's first responder: it is then editing,
// shows a caret after its text and takes the window's text (typed, committed by an input method or
// pasted; it is added at the end, backspace removes the last character), each change sending
// editingChanged; the return key asks the delegate. Resigning ends the editing. The placeholder
// shows while the text is empty; the clear button, at the trailing end, empties the text as its
// mode allows. The keyboard type, return key and autocorrection are kept for the on-screen keyboard
// a desktop does not show.
//
// The delegate is not owned and must outlive its use. Main thread only.
class TextField : public Control, public TextInput {
public:
    TextField();
    ~TextField() override;

    const std::string& text() const { return content; }
    // Does not send editingChanged.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholderText; }
    void setPlaceholder(std::string placeholder);
    // The placeholder's look; its colour, where unset, is a light grey.
    void setPlaceholderAttributes(TextAttributes attributes);
    const Font& font() const { return textFont; }
    void setFont(Font font);
    Color textColor() const { return colour; }
    void setTextColor(Color color);
    TextBorderStyle borderStyle() const { return border; }
    void setBorderStyle(TextBorderStyle style);
    TextFieldViewMode clearButtonMode() const { return clearMode; }
    void setClearButtonMode(TextFieldViewMode viewMode);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);
    KeyboardType keyboardType() const { return keyboard; }
    void setKeyboardType(KeyboardType type) { keyboard = type; }
    ReturnKeyType returnKeyType() const { return returnKey; }
    void setReturnKeyType(ReturnKeyType type) { returnKey = type; }
    TextAutocorrectionType autocorrectionType() const { return autocorrection; }
    void setAutocorrectionType(TextAutocorrectionType type) { autocorrection = type; }

    void setDelegate(TextFieldDelegate* delegate) { fieldDelegate = delegate; }
    TextFieldDelegate* delegate() const { return fieldDelegate; }

    bool isEditing() const { return editing; }
    bool isFirstResponder() const;
    // Starts editing; false outside a window. Another field being edited in the window resigns.
    bool becomeFirstResponder() override;
    void resignFirstResponder();

    // Whether the clear button shows now, and where, in the field's bounds.
    bool showsClearButton() const;
    Rect clearButtonFrame() const;

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void insertReturn() override;
    Rect caretRect() const override;

    void touchesEnded(const Touch& touch) override;

protected:
    void drawContent(GraphicsContext& context) const override;

private:
    // Where the text, or the placeholder, and the caret go in the field's bounds now.
    struct Line;
    Line layOutLine() const;
    void edited(std::string text);

    std::string content;
    std::string placeholderText;
    TextAttributes placeholderLook;
    Font textFont = Font::systemFont(17);
    Color colour = Color::blackColor();
    TextBorderStyle border = TextBorderStyle::none;
    TextFieldViewMode clearMode = TextFieldViewMode::never;
    ContentVerticalAlignment verticalAlignment = ContentVerticalAlignment::center;
    KeyboardType keyboard = KeyboardType::standard;
    ReturnKeyType returnKey = ReturnKeyType::standard;
    TextAutocorrectionType autocorrection = TextAutocorrectionType::standard;
    TextFieldDelegate* fieldDelegate = nullptr;
    bool editing = false;
};

} // namespace ui
