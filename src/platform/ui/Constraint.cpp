/*
 * Activating a constraint puts its definition on the nearest common ancestor of its items. Equal
 * definitions on the same host share one InstalledConstraint record, and the record counts its
 * activations. The record leaves the host's list only when its last activation is withdrawn. Every
 * change of activation marks the host's window as needing layout.
 */
#include "platform/ui/Constraint.h"

#include "platform/core/Fatal.h"
#include "platform/ui/detail/LayoutPass.h"

#include <algorithm>

namespace ui {
namespace {

// With no second item the host is the first item's view. Otherwise the host is the first of first
// and its ancestors that second is a descendant of.
View* nearestCommonAncestor(View& first, View* second) {
    if (second == nullptr)
        return &first;
    for (View* candidate = &first; candidate != nullptr; candidate = candidate->superview()) {
        if (second->isDescendantOf(*candidate))
            return candidate;
    }
    return nullptr;
}

} // namespace

Constraint::Constraint(ConstraintDefinition definition) : rule(definition) {
}

Constraint::~Constraint() = default;

void Constraint::activate(const std::vector<std::shared_ptr<Constraint>>& constraints) {
    for (const auto& constraint : constraints)
        constraint->setActive(true);
}

void Constraint::deactivate(const std::vector<std::shared_ptr<Constraint>>& constraints) {
    for (const auto& constraint : constraints)
        constraint->setActive(false);
}

bool Constraint::isActive() const {
    // A constraint is active only while it holds a record that is still marked installed, so a
    // record uninstalled elsewhere makes it inactive even though it is still held.
    return installation && installation->installed;
}

void Constraint::setActive(bool active) {
    if (active == isActive())
        return;
    if (!active) {
        View* host = installation->host;
        // The shared record stays on the host while other equal constraints still count on it.
        if (--installation->activations == 0) {
            installation->installed = false;
            std::erase(host->constraints, installation);
        }
        // Only this constraint's share is released; the host is kept in a local so it can still be
        // marked afterwards.
        installation.reset();
        host->markWindowNeedsLayout();
        return;
    }
    View* host = nearestCommonAncestor(rule.firstItem->owningView(),
                                       rule.secondItem ? &rule.secondItem->owningView() : nullptr);
    if (host == nullptr) {
        core::fatalError("Unable to activate a constraint whose items have no common ancestor");
    }
    auto found = std::find_if(host->constraints.begin(), host->constraints.end(),
                              [this](const auto& entry) { return entry->definition == rule; });
    if (found != host->constraints.end()) {
        installation = *found;
    } else {
        installation = std::make_shared<detail::InstalledConstraint>();
        installation->definition = rule;
        installation->host = host;
        host->constraints.push_back(installation);
    }
    // The count goes up for both a new record and a shared one, matching the single decrement on
    // deactivation.
    ++installation->activations;
    host->markWindowNeedsLayout();
}

std::shared_ptr<Constraint> XAxisAnchor::constraintEqualTo(const XAxisAnchor& other,
                                                           double constant) const {
    return std::make_shared<Constraint>(ConstraintDefinition{
        anchoredItem, anchoredAttribute, other.anchoredItem, other.anchoredAttribute, 1, constant});
}

std::shared_ptr<Constraint> YAxisAnchor::constraintEqualTo(const YAxisAnchor& other,
                                                           double constant) const {
    return std::make_shared<Constraint>(ConstraintDefinition{
        anchoredItem, anchoredAttribute, other.anchoredItem, other.anchoredAttribute, 1, constant});
}

std::shared_ptr<Constraint> DimensionAnchor::constraintEqualTo(const DimensionAnchor& other,
                                                               double constant) const {
    // Without an explicit multiplier the two dimensions are related one to one.
    return constraintEqualTo(other, Multiplier{1}, constant);
}

std::shared_ptr<Constraint> DimensionAnchor::constraintEqualTo(const DimensionAnchor& other,
                                                               Multiplier multiplier,
                                                               double constant) const {
    return std::make_shared<Constraint>(
        ConstraintDefinition{anchoredItem, anchoredAttribute, other.anchoredItem,
                             other.anchoredAttribute, multiplier.value, constant});
}

std::shared_ptr<Constraint> DimensionAnchor::constraintEqualToConstant(double constant) const {
    // With no second item and a multiplier of 0, the width attribute is only a placeholder and the
    // equation reduces to the constant.
    return std::make_shared<Constraint>(ConstraintDefinition{
        anchoredItem, anchoredAttribute, nullptr, LayoutAttribute::width, 0, constant});
}

} // namespace ui
