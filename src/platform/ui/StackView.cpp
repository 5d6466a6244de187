/*
 * Pins the arranged subviews edge to edge along the axis, using constraints the stack keeps in
 * `arrangement`. The constructor and each setter store their value and then call arrange. arrange
 * deactivates and drops the previous constraints and builds a complete new set, so no setter
 * leaves old constraints active.
 */
#include "platform/ui/StackView.h"

#include "platform/ui/Constraint.h"

namespace ui {

StackView::StackView(std::vector<std::shared_ptr<View>> arrangedSubviews)
    : arranged(std::move(arrangedSubviews)) {
    // Autoresizing translation is turned off before the view joins the stack, so only the stack's
    // constraints place it.
    for (const auto& view : arranged) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    arrange();
}

StackView::~StackView() = default;

void StackView::addArrangedSubview(std::shared_ptr<View> view) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(view);
    arranged.push_back(std::move(view));
    arrange();
}

void StackView::setAxis(Axis axis) {
    stackAxis = axis;
    arrange();
}

void StackView::setDistribution(StackDistribution distribution) {
    stackDistribution = distribution;
    arrange();
}

void StackView::setSpacing(double spacing) {
    gap = spacing;
    arrange();
}

void StackView::arrange() {
    // The old constraints go first; with no arranged views the stack is left with none.
    Constraint::deactivate(arrangement);
    arrangement.clear();
    if (arranged.empty())
        return;
    const bool horizontal = stackAxis == Axis::horizontal;
    auto add = [this](std::shared_ptr<Constraint> constraint) {
        arrangement.push_back(std::move(constraint));
    };
    View& first = *arranged.front();
    View& last = *arranged.back();
    if (horizontal) {
        add(first.leadingAnchor().constraintEqualTo(leadingAnchor()));
        add(last.trailingAnchor().constraintEqualTo(trailingAnchor()));
    } else {
        add(first.topAnchor().constraintEqualTo(topAnchor()));
        add(last.bottomAnchor().constraintEqualTo(bottomAnchor()));
    }
    // For n views this adds 2 end constraints, 2n across the axis and n−1 gaps, plus n−1 equal
    // lengths when filling equally. Three views filling equally get 2 + 6 + 2 + 2 = 12.
    for (std::size_t index = 0; index < arranged.size(); ++index) {
        View& view = *arranged[index];
        if (horizontal) {
            add(view.topAnchor().constraintEqualTo(topAnchor()));
            add(view.bottomAnchor().constraintEqualTo(bottomAnchor()));
        } else {
            add(view.leadingAnchor().constraintEqualTo(leadingAnchor()));
            add(view.trailingAnchor().constraintEqualTo(trailingAnchor()));
        }
        if (index == 0)
            continue;
        View& previous = *arranged[index - 1];
        // fillProportionally adds no length constraint, so each view's length comes from its own
        // constraints or its intrinsic size.
        const bool equally = stackDistribution == StackDistribution::fillEqually;
        if (horizontal) {
            add(view.leadingAnchor().constraintEqualTo(previous.trailingAnchor(), gap));
            if (equally)
                add(view.widthAnchor().constraintEqualTo(first.widthAnchor()));
        } else {
            add(view.topAnchor().constraintEqualTo(previous.bottomAnchor(), gap));
            if (equally)
                add(view.heightAnchor().constraintEqualTo(first.heightAnchor()));
        }
    }
    Constraint::activate(arrangement);
}

} // namespace ui
