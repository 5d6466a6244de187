#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class Constraint;

enum class Axis { horizontal, vertical };

enum class StackDistribution {
    // Every arranged subview gets the same length along the axis.
    fillEqually,
    // Each arranged subview keeps the length its own constraints (or its intrinsic size) give
    // it; they follow one another along the axis and together fill the stack. With only required
    // equalities in the layout, nothing is shared out: the lengths must add up to the stack's.
    fillProportionally,
};

// Lines its arranged subviews up along its axis, first to last (left to right, or top to
// bottom), `spacing` points apart, each filling the stack across the axis. It does so with
// constraints of its own, remade when the arrangement changes. Arranged subviews become its
// subviews and are placed by constraints.
class StackView : public View {
public:
    explicit StackView(std::vector<std::shared_ptr<View>> arrangedSubviews = {});
    ~StackView() override;

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged; }
    void addArrangedSubview(std::shared_ptr<View> view);

    Axis axis() const { return stackAxis; }
    void setAxis(Axis axis);
    StackDistribution distribution() const { return stackDistribution; }
    void setDistribution(StackDistribution distribution);
    double spacing() const { return gap; }
    void setSpacing(double spacing);

private:
    void arrange();

    std::vector<std::shared_ptr<View>> arranged;
    Axis stackAxis = Axis::horizontal;
    StackDistribution stackDistribution = StackDistribution::fillEqually;
    double gap = 0;
    std::vector<std::shared_ptr<Constraint>> arrangement;
};

} // namespace ui
