#pragma once

namespace ui {

// A view with a highlighted look, shown while a touch is held on the cell or control it is in.
class Highlightable {
public:
    virtual bool isHighlighted() const = 0;
    virtual void setHighlighted(bool highlighted) = 0;

protected:
    ~Highlightable() = default;
};

} // namespace ui
