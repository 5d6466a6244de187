/*
 * Turns the constraints installed in the root's tree into frames, then runs layoutSubviews from
 * the root down. Each item a constraint names, together with every view above it, gets four
 * unknowns in a LinearSystem. Equations go in from most to least important: held items,
 * constraints, intrinsic sizes, then current geometry. The system keeps an equation only if it
 * agrees with earlier ones, so this order is the priority. The solved edges are rounded to the
 * pixel grid and written back as frames relative to each parent.
 */
#include "platform/ui/detail/LayoutPass.h"

#include "platform/core/Console.h"
#include "platform/ui/detail/LinearSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace ui::detail {

// The items of the constraints and every view above them, parents before children. Each item
// has four unknowns, its edges in the root's coordinates, numbered from its base.
class Unknowns {
public:
    // An item's base is four times the number of items added before it; the third distinct item
    // gets base 8 and unknowns 8 to 11. Adding an item again returns its first base and keeps its
    // place in the order.
    std::size_t add(LayoutItem* item) {
        auto [found, added] = bases.try_emplace(item, order.size() * 4);
        if (added)
            order.push_back(item);
        return found->second;
    }
    // Throws for an item that was never added. unknownsOf adds every ancestor and every guide's
    // view, which is what later lookups of parents and views depend on.
    std::size_t base(LayoutItem* item) const { return bases.at(item); }
    bool contains(LayoutItem* item) const { return bases.contains(item); }
    const std::vector<LayoutItem*>& items() const { return order; }

private:
    std::map<LayoutItem*, std::size_t> bases;
    std::vector<LayoutItem*> order;
};

namespace {

using Term = LinearSystem::Term;

// Offsets of an item's edges within its four unknowns.
enum Edge : std::size_t { minX = 0, maxX = 1, minY = 2, maxY = 3 };

// Adds `factor` times the attribute as a sum of edges. A centre is half of each edge, and a size
// is the far edge minus the near one. Leading and trailing map to left and right.
void appendAttribute(std::vector<Term>& terms, std::size_t base, LayoutAttribute attribute,
                     double factor) {
    switch (attribute) {
    case LayoutAttribute::left:
    case LayoutAttribute::leading:
        terms.push_back({base + minX, factor});
        break;
    case LayoutAttribute::right:
    case LayoutAttribute::trailing:
        terms.push_back({base + maxX, factor});
        break;
    case LayoutAttribute::top:
        terms.push_back({base + minY, factor});
        break;
    case LayoutAttribute::bottom:
        terms.push_back({base + maxY, factor});
        break;
    case LayoutAttribute::centerX:
        terms.push_back({base + minX, factor / 2});
        terms.push_back({base + maxX, factor / 2});
        break;
    case LayoutAttribute::centerY:
        terms.push_back({base + minY, factor / 2});
        terms.push_back({base + maxY, factor / 2});
        break;
    case LayoutAttribute::width:
        terms.push_back({base + maxX, factor});
        terms.push_back({base + minX, -factor});
        break;
    case LayoutAttribute::height:
        terms.push_back({base + maxY, factor});
        terms.push_back({base + minY, -factor});
        break;
    }
}

// Where an item is now, in the root's coordinates.
Rect currentRect(LayoutItem* item, const View& root) {
    // Converts the bounds into the root's coordinates and adds the root's own frame origin. This
    // makes the result match holdPlacedItems, which pins the root's edges to its frame. A guide is
    // then inset by its view's safe-area insets.
    View& view = item->owningView();
    Rect rect = view.convert(view.bounds(), &root);
    rect.origin.x += root.frame().minX();
    rect.origin.y += root.frame().minY();
    if (item != &view) {
        const EdgeInsets insets = view.safeAreaInsets();
        rect.origin.x += insets.left;
        rect.origin.y += insets.top;
        rect.size.width -= insets.left + insets.right;
        rect.size.height -= insets.top + insets.bottom;
    }
    return rect;
}

} // namespace

void LayoutPass::run() {
    // Constraints are solved first so that layoutSubviews sees the solved frames.
    solveConstraints();
    layoutSubviewsTopDown(root);
}

// Equations go in by importance: each is kept only where those before it leave room.
void LayoutPass::solveConstraints() {
    const std::vector<InstalledConstraint*> installed = installedConstraints();
    // Without constraints, frames are left as they are and only the layoutSubviews walk runs.
    if (installed.empty())
        return;
    const Unknowns unknowns = unknownsOf(installed);
    LinearSystem system(unknowns.items().size() * 4);
    holdPlacedItems(system, unknowns);
    addConstraints(system, unknowns, installed);
    addIntrinsicSizes(system, unknowns);
    keepOpenItemsWhereTheyAre(system, unknowns);
    placeConstrainedViews(system, unknowns);
}

std::vector<InstalledConstraint*> LayoutPass::installedConstraints() const {
    std::vector<InstalledConstraint*> installed;
    // A recursive lambda that passes itself as `self`. It goes depth first, so a view's
    // constraints come before its children's. This is the installation order that addConstraints
    // uses as priority.
    auto collect = [&installed](auto& self, View& view) -> void {
        for (const auto& constraint : view.constraints)
            installed.push_back(constraint.get());
        for (const auto& child : view.children)
            self(self, *child);
    };
    collect(collect, root);
    return installed;
}

Unknowns LayoutPass::unknownsOf(const std::vector<InstalledConstraint*>& installed) {
    Unknowns unknowns;
    // The chain holds the item, then its view if the item is a guide, then each parent up to the
    // top. It is added in reverse, so ancestors get their bases before their descendants.
    auto addWithAncestors = [&](LayoutItem* item) {
        std::vector<LayoutItem*> chain{item};
        for (View* view = &item->owningView(); view != nullptr; view = view->parent) {
            if (view != item)
                chain.push_back(view);
        }
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            unknowns.add(*it);
    };
    for (InstalledConstraint* constraint : installed) {
        addWithAncestors(constraint->definition.firstItem);
        if (constraint->definition.secondItem)
            addWithAncestors(constraint->definition.secondItem);
    }
    return unknowns;
}

// What holds views where they are: the root, frames set by hand, and guides on their views.
void LayoutPass::holdPlacedItems(LinearSystem& system, const Unknowns& unknowns) const {
    // A pin made relative to `absolute` has no second term and fixes the variable to the offset
    // alone.
    constexpr std::size_t absolute = static_cast<std::size_t>(-1);
    auto pin = [&](std::size_t variable, std::size_t relativeTo, double offset) {
        std::vector<Term> terms{{variable, 1}};
        if (relativeTo != absolute)
            terms.push_back({relativeTo, -1});
        system.add(terms, offset);
    };
    for (LayoutItem* item : unknowns.items()) {
        const std::size_t base = unknowns.base(item);
        View& view = item->owningView();
        // A guide's edges follow its view's edges, moved inwards by the safe-area insets.
        if (item != &view) {
            const std::size_t viewBase = unknowns.base(&view);
            const EdgeInsets insets = view.safeAreaInsets();
            pin(base + minX, viewBase + minX, insets.left);
            pin(base + maxX, viewBase + maxX, -insets.right);
            pin(base + minY, viewBase + minY, insets.top);
            pin(base + maxY, viewBase + maxY, -insets.bottom);
        } else if (view.parent == nullptr || &view == &root) {
            const Rect frame = view.frame();
            pin(base + minX, absolute, frame.minX());
            pin(base + maxX, absolute, frame.maxX());
            pin(base + minY, absolute, frame.minY());
            pin(base + maxY, absolute, frame.maxY());
        } else if (view.translatesAutoresizingMaskIntoConstraints()) {
            const std::size_t parentBase = unknowns.base(view.parent);
            const Rect frame = view.frame();
            pin(base + minX, parentBase + minX, frame.minX());
            pin(base + maxX, parentBase + minX, frame.maxX());
            pin(base + minY, parentBase + minY, frame.minY());
            pin(base + maxY, parentBase + minY, frame.maxY());
        }
    }
}

// In order of installation; one that contradicts those before it is ignored, said once.
void LayoutPass::addConstraints(LinearSystem& system, const Unknowns& unknowns,
                                const std::vector<InstalledConstraint*>& installed) {
    for (InstalledConstraint* constraint : installed) {
        const ConstraintDefinition& rule = constraint->definition;
        std::vector<Term> terms;
        // The equation is first − multiplier × second = constant. For a.width = 0.5 × b.width +
        // 10, the terms are a.maxX − a.minX − 0.5 b.maxX + 0.5 b.minX, and the constant is 10.
        appendAttribute(terms, unknowns.base(rule.firstItem), rule.firstAttribute, 1);
        if (rule.secondItem) {
            appendAttribute(terms, unknowns.base(rule.secondItem), rule.secondAttribute,
                            -rule.multiplier);
        }
        // conflictReported stays on the installed constraint across passes, so each one prints at
        // most once. A redundant constraint passes without a message.
        if (system.add(terms, rule.constant) == LinearSystem::Outcome::contradicted &&
            !constraint->conflictReported) {
            constraint->conflictReported = true;
            core::printLine("Unable to simultaneously satisfy constraints: one is ignored");
        }
    }
}

// Intrinsic sizes, largest first: where constraints tie two views' sizes together (two labels
// sharing both edges), the larger content keeps its size and the smaller view grows to it, as
// the default priorities do on the phone (a view resists shrinking below its content more than
// growing beyond it). The widths of texts that may wrap onto several lines come last, shortest
// first: a short text keeps its line and a long one wraps in the room left to it.
void LayoutPass::addIntrinsicSizes(LinearSystem& system, const Unknowns& unknowns) {
    struct IntrinsicSize {
        std::size_t low;
        std::size_t high;
        double length;
        bool wraps;
    };
    std::vector<IntrinsicSize> intrinsicSizes;
    for (LayoutItem* item : unknowns.items()) {
        View& view = item->owningView();
        // Guides and autoresizing views get no intrinsic sizes. A negative length means there is
        // no intrinsic size on that axis.
        if (item != &view || view.translatesAutoresizingMaskIntoConstraints())
            continue;
        const std::size_t base = unknowns.base(item);
        const Size intrinsic = view.intrinsicContentSize();
        if (intrinsic.width >= 0)
            intrinsicSizes.push_back({base + minX, base + maxX, intrinsic.width, view.wrapsText()});
        if (intrinsic.height >= 0)
            intrinsicSizes.push_back({base + minY, base + maxY, intrinsic.height, false});
    }
    // Non-wrapping sizes come first, longest first, and wrapping widths come last, shortest first.
    // With non-wrapping lengths 30 and 80, the 80 is added first. The stable sort keeps the item
    // order for equal lengths.
    std::stable_sort(intrinsicSizes.begin(), intrinsicSizes.end(),
                     [](const IntrinsicSize& a, const IntrinsicSize& b) {
                         if (a.wraps != b.wraps)
                             return b.wraps;
                         return a.wraps ? a.length < b.length : a.length > b.length;
                     });
    // Each equation is high − low = length. One that disagrees with constraints or with a larger
    // size is dropped silently.
    for (const IntrinsicSize& size : intrinsicSizes)
        system.add({{size.high, 1}, {size.low, -1}}, size.length);
}

// Whatever is still open keeps its size, then its place.
void LayoutPass::keepOpenItemsWhereTheyAre(LinearSystem& system, const Unknowns& unknowns) const {
    for (LayoutItem* item : unknowns.items()) {
        const std::size_t base = unknowns.base(item);
        const Rect now = currentRect(item, root);
        // The size goes in before the position, so where only one still fits, the item keeps its
        // size and moves. Edges that are already fixed make these equations redundant or
        // contradicted, and then they are dropped.
        system.add({{base + maxX, 1}, {base + minX, -1}}, now.width());
        system.add({{base + minX, 1}}, now.minX());
        system.add({{base + maxY, 1}, {base + minY, -1}}, now.height());
        system.add({{base + minY, 1}}, now.minY());
    }
}

// Constraint-placed views take their solved frames, on the pixel grid.
void LayoutPass::placeConstrainedViews(const LinearSystem& system, const Unknowns& unknowns) {
    // With pixelsPerPoint 2, a value of 10.3 becomes round(20.6) / 2 = 10.5.
    auto onPixelGrid = [this](double value) {
        return std::round(value * pixelsPerPoint) / pixelsPerPoint;
    };
    for (LayoutItem* item : unknowns.items()) {
        View& view = item->owningView();
        // Skips everything holdPlacedItems pinned: guides, autoresizing views and the root.
        // Unsolved edges read as 0 from value.
        if (item != &view || view.translatesAutoresizingMaskIntoConstraints() ||
            view.parent == nullptr || &view == &root) {
            continue;
        }
        const std::size_t base = unknowns.base(item);
        const std::size_t parentBase = unknowns.base(view.parent);
        const double left = onPixelGrid(system.value(base + minX));
        const double top = onPixelGrid(system.value(base + minY));
        const double parentLeft = onPixelGrid(system.value(parentBase + minX));
        const double parentTop = onPixelGrid(system.value(parentBase + minY));
        // Both the item's and the parent's edges are rounded before subtracting, and the size is
        // the rounded far edge minus the rounded near edge. This keeps both edges on the grid.
        const Rect frame{{left - parentLeft, top - parentTop},
                         {onPixelGrid(system.value(base + maxX)) - left,
                          onPixelGrid(system.value(base + maxY)) - top}};
        // An unchanged frame causes neither layout nor redraw.
        if (frame == view.frameRect)
            continue;
        const Size grown{frame.width() - view.frameRect.width(),
                         frame.height() - view.frameRect.height()};
        // Only a change of size flags the view for layout. A move alone still redraws, and it
        // passes a zero `grown` to resizeFollowingSubviews.
        if (frame.size != view.frameRect.size)
            view.needsLayoutFlag = true;
        view.frameRect = frame;
        view.resizeFollowingSubviews(grown);
        view.setNeedsDisplay();
    }
}

void LayoutPass::layoutSubviewsTopDown(View& view) {
    // The flag is cleared before layoutSubviews runs, so a setNeedsLayout called inside it stays
    // set for the next pass.
    if (view.needsLayoutFlag) {
        view.needsLayoutFlag = false;
        view.layoutSubviews();
    }
    // A snapshot: layoutSubviews of a subview may add or remove views.
    const auto children = view.children;
    for (const auto& child : children)
        layoutSubviewsTopDown(*child);
}

} // namespace ui::detail
