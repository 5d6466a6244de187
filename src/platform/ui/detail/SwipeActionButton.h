#pragma once

// Internal to the UI layer: the button of one swipe action of a table row.

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeActions.h"

#include <memory>

namespace ui {

// Fills its bounds with the action's background colour and shows its image above its title,
// both centred.
class SwipeActionButton final : public Control {
public:
    explicit SwipeActionButton(std::shared_ptr<ContextualAction> action);

    const std::shared_ptr<ContextualAction>& action() const { return contextualAction; }
    // The width the action asks for when the row is swiped open.
    double naturalWidth() const;

    void layoutSubviews() override;

private:
    std::shared_ptr<ContextualAction> contextualAction;
    const std::shared_ptr<ImageView> imageView = std::make_shared<ImageView>();
    const std::shared_ptr<Label> titleLabel = std::make_shared<Label>();
};

} // namespace ui
