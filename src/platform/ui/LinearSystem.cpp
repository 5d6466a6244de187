/*
 * Solves layout equations one at a time by Gauss-Jordan elimination. Each stored row expresses one
 * pivot variable, with coefficient 1, in terms of variables that are not pivots. add first
 * substitutes the existing pivots out of the new equation. It then picks the largest remaining
 * coefficient as the new pivot, normalises the row and eliminates that pivot from every other row.
 * An equation that reduces to 0 = constant is never stored, so earlier equations take precedence.
 * scratch is a dense accumulator that add leaves zeroed, with touched listing the entries it used.
 */
#include "platform/ui/detail/LinearSystem.h"

#include <algorithm>
#include <cmath>

namespace ui::detail {
namespace {

// Layout works in points on screens of a few thousand points; anything this small is rounding.
constexpr double epsilon = 1e-9;

} // namespace

LinearSystem::LinearSystem(std::size_t variableCount)
    : pivotRowOf(variableCount, none), scratch(variableCount, 0.0) {
}

LinearSystem::Outcome LinearSystem::add(const std::vector<Term>& terms, double constant) {
    // Substitute the variables that rows already express in free variables; afterwards the
    // equation holds free variables only.
    touched.clear();
    auto accumulate = [this](std::size_t variable, double amount) {
        if (scratch[variable] == 0.0)
            touched.push_back(variable);
        scratch[variable] += amount;
        if (scratch[variable] == 0.0)
            scratch[variable] = 1e-300; // keep it in `touched` once
    };
    for (const Term& term : terms) {
        const std::size_t rowIndex = pivotRowOf[term.variable];
        if (rowIndex == none) {
            accumulate(term.variable, term.coefficient);
            continue;
        }
        const Row& row = rows[rowIndex];
        // A stored row reads pivot + Σ others = constant, so a term c × pivot becomes c × constant
        // − Σ c × others.
        constant -= term.coefficient * row.constant;
        for (const Term& rowTerm : row.terms) {
            if (rowTerm.variable == row.pivot)
                continue;
            accumulate(rowTerm.variable, -term.coefficient * rowTerm.coefficient);
        }
    }
    Row added{none, {}, constant};
    double largest = 0;
    for (std::size_t variable : touched) {
        const double coefficient = scratch[variable];
        scratch[variable] = 0.0;
        // Coefficients that cancelled to rounding noise are dropped.
        if (std::abs(coefficient) <= epsilon)
            continue;
        added.terms.push_back({variable, coefficient});
        // The largest magnitude becomes the pivot, which keeps the division by it well away from
        // zero.
        if (std::abs(coefficient) > largest) {
            largest = std::abs(coefficient);
            added.pivot = variable;
        }
    }
    if (added.terms.empty()) {
        // With every term cancelled, the equation reads 0 = constant. For example, after x = 5,
        // adding x = 7 substitutes to 0 = 2 and is contradicted. Neither outcome stores a row.
        return std::abs(constant) <= 1e-6 ? Outcome::redundant : Outcome::contradicted;
    }

    double pivotCoefficient = 0;
    for (const Term& term : added.terms) {
        if (term.variable == added.pivot)
            pivotCoefficient = term.coefficient;
    }
    // After division, the pivot's own term stays in the row with coefficient 1. This is why
    // substitution skips row.pivot and why isDetermined counts it.
    for (Term& term : added.terms)
        term.coefficient /= pivotCoefficient;
    added.constant /= pivotCoefficient;

    // Eliminate the new pivot from every other row, so each row keeps one pivot variable.
    for (Row& row : rows) {
        // Other rows' pivots were substituted out of `added`, so removing its pivot from them
        // leaves each pivot in exactly one row.
        auto found = std::find_if(row.terms.begin(), row.terms.end(),
                                  [&](const Term& term) { return term.variable == added.pivot; });
        if (found == row.terms.end())
            continue;
        const double factor = found->coefficient;
        row.terms.erase(found);
        row.constant -= factor * added.constant;
        for (const Term& term : added.terms) {
            if (term.variable == added.pivot)
                continue;
            auto existing =
                std::find_if(row.terms.begin(), row.terms.end(), [&](const Term& rowTerm) {
                    return rowTerm.variable == term.variable;
                });
            if (existing == row.terms.end()) {
                row.terms.push_back({term.variable, -factor * term.coefficient});
            } else {
                existing->coefficient -= factor * term.coefficient;
                // Terms that cancel are erased, so isDetermined can rely on a term count of 1.
                if (std::abs(existing->coefficient) <= epsilon)
                    row.terms.erase(existing);
            }
        }
    }
    pivotRowOf[added.pivot] = rows.size();
    rows.push_back(std::move(added));
    return Outcome::added;
}

bool LinearSystem::isDetermined(std::size_t variable) const {
    // A row holding only its pivot has a fixed value, independent of any free variable.
    const std::size_t rowIndex = pivotRowOf[variable];
    return rowIndex != none && rows[rowIndex].terms.size() == 1;
}

double LinearSystem::value(std::size_t variable) const {
    // A free variable reads as 0. A pivot reads as its row's constant, which is its value with the
    // free variables at 0.
    const std::size_t rowIndex = pivotRowOf[variable];
    return rowIndex == none ? 0.0 : rows[rowIndex].constant;
}

} // namespace ui::detail
