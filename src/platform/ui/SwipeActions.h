#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class View;

enum class ContextualActionStyle { normal, destructive };

// A button revealed by swiping a table row sideways. Its handler gets the action, the button's
// view and a completion to call with whether the action was performed; the row closes when it is
// called. Main thread only.
class ContextualAction {
public:
    using CompletionHandler = std::function<void(bool actionPerformed)>;
    using Handler =
        std::function<void(ContextualAction& action, View& sourceView, CompletionHandler)>;

    ContextualAction(ContextualActionStyle style, std::string title, Handler handler)
        : actionStyle(style), actionTitle(std::move(title)), action(std::move(handler)),
          background(style == ContextualActionStyle::destructive ? palette::systemRed
                                                                 : palette::systemGray) {}

    ContextualActionStyle style() const { return actionStyle; }
    const std::string& title() const { return actionTitle; }
    const std::optional<Image>& image() const { return picture; }
    void setImage(std::optional<Image> image) { picture = std::move(image); }
    // Red for a destructive action and grey for a normal one unless set.
    Color backgroundColor() const { return background; }
    void setBackgroundColor(Color color) { background = color; }

    void perform(View& sourceView, CompletionHandler completion) {
        if (action)
            action(*this, sourceView, std::move(completion));
    }

private:
    ContextualActionStyle actionStyle;
    std::string actionTitle;
    Handler action;
    Color background;
    std::optional<Image> picture;
};

// The actions a row offers on one side, first action nearest the row's edge. With
// performsFirstActionWithFullSwipe (the default), swiping the row most of the way across performs
// the first action at once.
class SwipeActionsConfiguration {
public:
    explicit SwipeActionsConfiguration(std::vector<std::shared_ptr<ContextualAction>> actions)
        : list(std::move(actions)) {}

    const std::vector<std::shared_ptr<ContextualAction>>& actions() const { return list; }
    bool performsFirstActionWithFullSwipe() const { return fullSwipe; }
    void setPerformsFirstActionWithFullSwipe(bool performs) { fullSwipe = performs; }

private:
    std::vector<std::shared_ptr<ContextualAction>> list;
    bool fullSwipe = true;
};

} // namespace ui
