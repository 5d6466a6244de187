#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A plain button: a control with no title and no image of its own; what it shows are its
// subviews.
class Button : public Control {};

} // namespace ui
