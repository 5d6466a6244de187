/*
 * Builds an alert as a dimmed backdrop view holding a box 270 points wide. The constructor makes
 * the box, loadView wraps it in the backdrop, and viewDidLoad fills it with the two labels and,
 * for each action, one button and one hairline. The backdrop centers the box at its preferred
 * height, and the box lays out its text by wrapped line counts, placing buttons side by side only
 * when there are exactly two. A tap finds the button's index, marks the alert as dismissing and
 * runs that action's handler after the dismissal.
 */
#include "platform/ui/AlertController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Palette.h"
#include "platform/ui/Screen.h"
#include "platform/ui/detail/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double boxWidth = 270;
constexpr double textMargin = 16;
constexpr double textTop = 20;
constexpr double titleMessageGap = 4;
constexpr double buttonHeight = 44;

// The height a text takes wrapped at word boundaries into `width`.
double wrappedHeight(const Label& label, double width) {
    // An empty text takes no height, which also drops the gap after an empty title in textHeight
    // and layoutSubviews.
    if (label.text().empty())
        return 0;
    // The label fits as many lines as its height holds at its line spacing.
    const auto lines = std::max(1L, detail::wrappedLineCount(label.text(), label.font(), width));
    return std::ceil(static_cast<double>(lines) * detail::metricsOf(label.font()).lineSpacing);
}

// The box: title and message, then the buttons under a hairline, side by side when there are
// two and stacked otherwise.
class AlertBox final : public View {
public:
    // The text width is 270 − 2·16 = 238 points; the 4-point gap is added only when the title has
    // height, and 20 points pad both above and below.
    double textHeight() const {
        const double textWidth = boxWidth - 2 * textMargin;
        const double titleHeight = wrappedHeight(*title, textWidth);
        const double messageHeight = wrappedHeight(*message, textWidth);
        return textTop + titleHeight + (titleHeight > 0 ? titleMessageGap : 0) + messageHeight +
               textTop;
    }

    double preferredHeight() const {
        // Two buttons share one row, and any other count stacks one row each, so 3 actions add
        // 3·44 = 132 points and none adds 0.
        const double rows = buttons.size() == 2 ? 1 : static_cast<double>(buttons.size());
        return textHeight() + rows * buttonHeight;
    }

    void layoutSubviews() override {
        const double textWidth = boxWidth - 2 * textMargin;
        const double titleHeight = wrappedHeight(*title, textWidth);
        title->setFrame(makeRect(textMargin, textTop, textWidth, titleHeight));
        message->setFrame(makeRect(textMargin,
                                   textTop + titleHeight + (titleHeight > 0 ? titleMessageGap : 0),
                                   textWidth, wrappedHeight(*message, textWidth)));
        // Buttons start right under the text, at the same height that preferredHeight adds its
        // rows to, so the box ends exactly under the last row.
        const double y = textHeight();
        // One device pixel thick: at a screen scale of 2 the hairline is 0.5 points.
        const double hairline = 1 / Screen::main().scale();
        const bool sideBySide = buttons.size() == 2;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const double width = sideBySide ? boxWidth / 2 : boxWidth;
            const double x = sideBySide ? width * static_cast<double>(i) : 0;
            const double top = sideBySide ? y : y + buttonHeight * static_cast<double>(i);
            // lines and buttons are parallel, so index i of each belongs to the same action, and
            // each hairline lies along the top edge of its button.
            lines[i]->setFrame(makeRect(x, top, width, hairline));
            buttons[i]->setFrame(makeRect(x, top, width, buttonHeight));
        }
    }

    const std::shared_ptr<Label> title = std::make_shared<Label>();
    const std::shared_ptr<Label> message = std::make_shared<Label>();
    std::vector<std::shared_ptr<Button>> buttons;
    std::vector<std::shared_ptr<View>> lines;
};

// The dimmed view that keeps the box in its middle.
class AlertBackdrop final : public View {
public:
    // Covers the main screen's bounds from the start, so centering works before any other frame is
    // set.
    explicit AlertBackdrop(std::shared_ptr<AlertBox> alertBox)
        : View(Screen::main().bounds()), box(std::move(alertBox)) {}

    void layoutSubviews() override {
        const double height = box->preferredHeight();
        // Recomputed on every layout, so the box follows its text and button count.
        box->setFrame(makeRect((bounds().width() - boxWidth) / 2, (bounds().height() - height) / 2,
                               boxWidth, height));
    }

private:
    std::shared_ptr<AlertBox> box;
};

} // namespace

// The box exists from construction, so box() is never null, even before the view loads.
AlertController::AlertController(std::string title, std::string message,
                                 AlertControllerStyle preferredStyle)
    : alertTitle(std::move(title)), alertMessage(std::move(message)), style(preferredStyle),
      panel(std::make_shared<AlertBox>()) {
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
    setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
}

AlertController::~AlertController() = default;

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    actionList.push_back(std::move(action));
}

std::shared_ptr<Button> AlertController::actionButton(std::size_t index) const {
    // buttons is filled only in viewDidLoad, so this is null before the view loads or for an index
    // past the last button.
    return index < buttons.size() ? buttons[index] : nullptr;
}

void AlertController::loadView() {
    // panel is declared as a View; the cast recovers the AlertBox made in the constructor.
    setView(std::make_shared<AlertBackdrop>(std::static_pointer_cast<AlertBox>(panel)));
}

void AlertController::viewDidLoad() {
    ViewController::viewDidLoad();
    View& backdrop = *view();
    backdrop.setBackgroundColor({0, 0, 0, 0.2});

    // The panel is always the AlertBox from the constructor, which makes this cast valid.
    auto& box = static_cast<AlertBox&>(*panel);
    box.setBackgroundColor(palette::alertBackground);
    box.layer().setCornerRadius(14);
    box.setClipsToBounds(true);
    box.title->setText(alertTitle);
    box.title->setFont(Font::boldSystemFont(17));
    box.message->setText(alertMessage);
    box.message->setFont(Font::systemFont(13));
    for (const auto& label : {box.title, box.message}) {
        label->setTextColor(Color::blackColor());
        label->setTextAlignment(TextAlignment::center);
        label->setNumberOfLines(0);
        box.addSubview(label);
    }
    // Buttons are made only here, from the actions added by the time the view loads.
    for (const auto& action : actionList) {
        auto line = std::make_shared<View>();
        line->setBackgroundColor(palette::placeholderGray);
        auto button = std::make_shared<Button>();
        button->setTitle(action->title(), ControlState::normal);
        button->setTitleColor(action->style() == AlertActionStyle::destructive
                                  ? palette::systemRed
                                  : palette::systemBlue,
                              ControlState::normal);
        // The cancel action is the only one set in bold.
        button->titleLabel().setFont(action->style() == AlertActionStyle::cancel
                                         ? Font::boldSystemFont(17)
                                         : Font::systemFont(17));
        // Every button targets this controller; actionTapped tells them apart by pointer.
        button->addTarget(this, &AlertController::actionTapped, ControlEvent::touchUpInside);
        box.addSubview(button);
        box.addSubview(line);
        box.buttons.push_back(button);
        box.lines.push_back(line);
        // Kept in the same order as actionList, so actionTapped can map a button's index straight
        // to its action.
        buttons.push_back(std::move(button));
    }
    backdrop.addSubview(panel);
}

void AlertController::actionTapped(Control* sender) {
    // Ignores any further tap while the dismissal is under way, so a handler runs at most once.
    if (dismissing)
        return;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i].get() != sender)
            continue;
        dismissing = true;
        // Holds its own shared pointer to the action, so the completion keeps it alive even after
        // the controller goes.
        auto action = actionList[i];
        // The handler runs in the dismissal's completion, after the alert is gone; an action
        // without a handler only dismisses.
        dismiss(true, [action] {
            if (action->handler())
                action->handler()(*action);
        });
        return;
    }
}

} // namespace ui
