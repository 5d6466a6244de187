#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Control;
class Label;

enum class AlertActionStyle { standard, cancel, destructive };

// One button of an alert: tapping it dismisses the alert, then runs the handler, if any.
class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;
    AlertAction(std::string title, AlertActionStyle style, Handler handler = {})
        : actionTitle(std::move(title)), actionStyle(style), action(std::move(handler)) {}

    const std::string& title() const { return actionTitle; }
    AlertActionStyle style() const { return actionStyle; }
    const Handler& handler() const { return action; }

private:
    std::string actionTitle;
    AlertActionStyle actionStyle;
    Handler action;
};

enum class AlertControllerStyle { alert };

// A small box in the middle of the window with a title, a message and its actions' buttons, over
// a dimmed window; it is presented (over the full screen, dissolving in) and goes when one of its
// buttons is tapped. Main thread only; make it with std::make_shared.
class AlertController : public ViewController {
public:
    AlertController(std::string title, std::string message, AlertControllerStyle style);
    ~AlertController() override;

    const std::string& title() const { return alertTitle; }
    const std::string& message() const { return alertMessage; }
    AlertControllerStyle preferredStyle() const { return style; }
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actionList; }

    // The button of an action, in the order added; null before the view loads.
    std::shared_ptr<Button> actionButton(std::size_t index) const;
    // The box, for tests.
    const std::shared_ptr<View>& box() const { return panel; }

    void loadView() override;
    void viewDidLoad() override;

private:
    void actionTapped(Control* sender);

    std::string alertTitle;
    std::string alertMessage;
    AlertControllerStyle style;
    std::vector<std::shared_ptr<AlertAction>> actionList;
    std::vector<std::shared_ptr<Button>> buttons;
    const std::shared_ptr<View> panel;
    bool dismissing = false;
};

} // namespace ui
