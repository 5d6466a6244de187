#pragma once

#include "platform/ui/LayoutAnchor.h"

#include <memory>
#include <vector>

namespace ui {

namespace detail {
struct InstalledConstraint;
}

// firstItem.firstAttribute = multiplier * secondItem.secondAttribute + constant; without a second
// item, firstItem.firstAttribute = constant.
struct ConstraintDefinition {
    LayoutItem* firstItem = nullptr;
    LayoutAttribute firstAttribute = LayoutAttribute::left;
    LayoutItem* secondItem = nullptr;
    LayoutAttribute secondAttribute = LayoutAttribute::left;
    double multiplier = 1;
    double constant = 0;
    friend bool operator==(const ConstraintDefinition&, const ConstraintDefinition&) = default;
};

// A required equality between two anchors (or an anchor and a constant), made by an anchor.
//
// Activating installs it on the nearest common ancestor of its items (ending the program when
// they have none); it then takes part in every layout pass of that view's window. It stays
// active until deactivated or until one of its items leaves the view it is installed under.
// Activating a constraint equal to one already installed (same items, attributes, multiplier
// and constant) shares that one: a screen that sets up the same layout again adds nothing to
// solve and nothing to memory.
//
// The items must outlive the constraint's activation. Main thread only.
class Constraint {
public:
    explicit Constraint(ConstraintDefinition definition);
    ~Constraint();
    Constraint(const Constraint&) = delete;
    Constraint& operator=(const Constraint&) = delete;

    static void activate(const std::vector<std::shared_ptr<Constraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<Constraint>>& constraints);

    bool isActive() const;
    void setActive(bool active);

    const ConstraintDefinition& definition() const { return rule; }
    double constant() const { return rule.constant; }
    double multiplier() const { return rule.multiplier; }

private:
    ConstraintDefinition rule;
    std::shared_ptr<detail::InstalledConstraint> installation;
};

} // namespace ui
