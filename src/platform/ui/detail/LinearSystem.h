#pragma once

// Internal to the UI layer: the equation solver under the layout pass.

#include <cstddef>
#include <utility>
#include <vector>

namespace ui::detail {

// Linear equations over numbered variables, added one at a time in order of importance. An
// equation that contradicts the ones before it is refused; one that they already imply is
// skipped. The system is kept in reduced row echelon form, so a variable's value is known as
// soon as the equations so far fix it.
class LinearSystem {
public:
    struct Term {
        std::size_t variable;
        double coefficient;
    };
    enum class Outcome { added, redundant, contradicted };

    explicit LinearSystem(std::size_t variableCount);

    // sum(coefficient * variable) = constant.
    Outcome add(const std::vector<Term>& terms, double constant);
    bool isDetermined(std::size_t variable) const;
    // The value of a determined variable.
    double value(std::size_t variable) const;
    std::size_t variableCount() const { return pivotRowOf.size(); }

private:
    struct Row {
        std::size_t pivot;
        std::vector<Term> terms; // the pivot (coefficient 1) and free variables only
        double constant;
    };
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    std::vector<Row> rows;
    std::vector<std::size_t> pivotRowOf;
    std::vector<double> scratch;
    std::vector<std::size_t> touched;
};

} // namespace ui::detail
