#pragma once

#include "platform/ui/Highlightable.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

enum class ControlEvent {
    // A touch that began in the control ended inside it.
    touchUpInside,
    // The user changed the control's value (a slider's, a segmented control's selection).
    valueChanged,
    // The user changed a text field's text.
    editingChanged,
};

// The states a control keeps a look for.
enum class ControlState { normal, selected };

// A view that turns touches into actions sent to targets.
//
// A target and action are kept until the control goes; the target is not owned and must outlive
// the control or its tapping. Adding a target and action that the control already has for an
// event adds nothing: each event sends every distinct target and action once, in the order they
// were first added. While a touch that began in the control is inside it, the control is
// highlighted.
class Control : public View, public Highlightable {
public:
    template <class Target>
    void addTarget(Target* target, void (Target::*action)(Control* sender), ControlEvent event) {
        addAction(std::make_unique<MemberAction<Target>>(event, target, action));
    }

    void sendActions(ControlEvent event);

    bool isHighlighted() const override { return highlighted; }
    void setHighlighted(bool highlighted) override;

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

private:
    struct Action {
        explicit Action(ControlEvent forEvent) : event(forEvent) {}
        virtual ~Action() = default;
        virtual bool sameAs(const Action& other) const = 0;
        virtual void send(Control* sender) const = 0;
        ControlEvent event;
    };
    template <class Target> struct MemberAction final : Action {
        MemberAction(ControlEvent forEvent, Target* to, void (Target::*method)(Control*))
            : Action(forEvent), target(to), action(method) {}
        bool sameAs(const Action& other) const override {
            const auto* same = dynamic_cast<const MemberAction*>(&other);
            return same != nullptr && same->event == event && same->target == target &&
                   same->action == action;
        }
        void send(Control* sender) const override { (target->*action)(sender); }
        Target* target;
        void (Target::*action)(Control*);
    };

    void addAction(std::unique_ptr<Action> action);

    std::vector<std::unique_ptr<Action>> actions;
    bool highlighted = false;
    bool tracking = false;
};

} // namespace ui
