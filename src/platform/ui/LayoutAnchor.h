#pragma once

#include <memory>

namespace ui {

class Constraint;
class View;

enum class LayoutAttribute {
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY
};

// Something constraints can place: a view or one of its layout guides.
class LayoutItem {
public:
    LayoutItem(const LayoutItem&) = delete;
    LayoutItem& operator=(const LayoutItem&) = delete;
    virtual ~LayoutItem() = default;

    // The view itself, or the view a guide belongs to.
    virtual View& owningView() = 0;

protected:
    LayoutItem() = default;
};

// A factor on the second item's attribute, spelled out at the call site:
// `a.widthAnchor().constraintEqualTo(b.widthAnchor(), ui::Multiplier{0.5})`.
struct Multiplier {
    double value = 1;
};

// One edge, centre or dimension of an item, from which constraints are made. Anchors of one
// axis relate only to anchors of that axis; a dimension relates to a dimension of either axis.
// The constraints made are inactive until activated.
class XAxisAnchor {
public:
    XAxisAnchor(LayoutItem& item, LayoutAttribute attribute)
        : anchoredItem(&item), anchoredAttribute(attribute) {}
    std::shared_ptr<Constraint> constraintEqualTo(const XAxisAnchor& other,
                                                  double constant = 0) const;

private:
    LayoutItem* anchoredItem;
    LayoutAttribute anchoredAttribute;
};

class YAxisAnchor {
public:
    YAxisAnchor(LayoutItem& item, LayoutAttribute attribute)
        : anchoredItem(&item), anchoredAttribute(attribute) {}
    std::shared_ptr<Constraint> constraintEqualTo(const YAxisAnchor& other,
                                                  double constant = 0) const;

private:
    LayoutItem* anchoredItem;
    LayoutAttribute anchoredAttribute;
};

class DimensionAnchor {
public:
    DimensionAnchor(LayoutItem& item, LayoutAttribute attribute)
        : anchoredItem(&item), anchoredAttribute(attribute) {}
    std::shared_ptr<Constraint> constraintEqualTo(const DimensionAnchor& other,
                                                  double constant = 0) const;
    std::shared_ptr<Constraint> constraintEqualTo(const DimensionAnchor& other,
                                                  Multiplier multiplier, double constant = 0) const;
    std::shared_ptr<Constraint> constraintEqualToConstant(double constant) const;

private:
    LayoutItem* anchoredItem;
    LayoutAttribute anchoredAttribute;
};

// A rectangle of a view that constraints can refer to; it has no subviews and draws nothing.
// The safe-area guide is its view's bounds inset by the view's safe-area insets. A guide lives
// as long as its view.
class LayoutGuide final : public LayoutItem {
public:
    explicit LayoutGuide(View& view) : guidedView(view) {}
    View& owningView() override { return guidedView; }

    XAxisAnchor leftAnchor() { return {*this, LayoutAttribute::left}; }
    XAxisAnchor rightAnchor() { return {*this, LayoutAttribute::right}; }
    XAxisAnchor leadingAnchor() { return {*this, LayoutAttribute::leading}; }
    XAxisAnchor trailingAnchor() { return {*this, LayoutAttribute::trailing}; }
    XAxisAnchor centerXAnchor() { return {*this, LayoutAttribute::centerX}; }
    YAxisAnchor topAnchor() { return {*this, LayoutAttribute::top}; }
    YAxisAnchor bottomAnchor() { return {*this, LayoutAttribute::bottom}; }
    YAxisAnchor centerYAnchor() { return {*this, LayoutAttribute::centerY}; }
    DimensionAnchor widthAnchor() { return {*this, LayoutAttribute::width}; }
    DimensionAnchor heightAnchor() { return {*this, LayoutAttribute::height}; }

private:
    View& guidedView;
};

} // namespace ui
