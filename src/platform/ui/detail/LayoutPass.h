#pragma once

// Internal to the UI layer: constraint installation and the layout pass.

#include "platform/ui/Constraint.h"
#include "platform/ui/View.h"

#include <vector>

namespace ui::detail {

class LinearSystem;
class Unknowns;

// One distinct active constraint, installed on the nearest common ancestor (`host`) of its
// items. Equal constraints activated again share it; it is uninstalled when the last of them is
// deactivated or when one of its items leaves the host's hierarchy.
struct InstalledConstraint {
    ConstraintDefinition definition;
    View* host = nullptr;
    int activations = 0;
    bool installed = true;
    bool conflictReported = false;
};

// One layout pass over a hierarchy: solves every installed constraint under `root` (root
// first held where it is, views that translate their autoresizing mask held where their frames
// put them, then constraints in order of installation, then intrinsic content sizes, then the
// previous frames for whatever is still open), places the views that constraints place on the
// pixel grid, and runs layoutSubviews() top down where needed.
class LayoutPass {
public:
    LayoutPass(View& hierarchy, double scale) : root(hierarchy), pixelsPerPoint(scale) {}
    void run();

private:
    void solveConstraints();
    // The phases of solveConstraints, in order.
    std::vector<InstalledConstraint*> installedConstraints() const;
    static Unknowns unknownsOf(const std::vector<InstalledConstraint*>& installed);
    void holdPlacedItems(LinearSystem& system, const Unknowns& unknowns) const;
    static void addConstraints(LinearSystem& system, const Unknowns& unknowns,
                               const std::vector<InstalledConstraint*>& installed);
    static void addIntrinsicSizes(LinearSystem& system, const Unknowns& unknowns);
    void keepOpenItemsWhereTheyAre(LinearSystem& system, const Unknowns& unknowns) const;
    void placeConstrainedViews(const LinearSystem& system, const Unknowns& unknowns);

    void layoutSubviewsTopDown(View& view);

    View& root;
    double pixelsPerPoint;
};

} // namespace ui::detail
