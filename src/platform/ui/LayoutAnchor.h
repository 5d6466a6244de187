#pragma once

#include <memory>

namespace ui {

class Constraint;
class View;
class XAxisAnchor;
class YAxisAnchor;
class DimensionAnchor;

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

    XAxisAnchor leftAnchor();
    XAxisAnchor rightAnchor();
    XAxisAnchor leadingAnchor();
    XAxisAnchor trailingAnchor();
    XAxisAnchor centerXAnchor();
    YAxisAnchor topAnchor();
    YAxisAnchor bottomAnchor();
    YAxisAnchor centerYAnchor();
    DimensionAnchor widthAnchor();
    DimensionAnchor heightAnchor();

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

// Every item has the same anchors, each naming the item and one of its attributes.
inline XAxisAnchor LayoutItem::leftAnchor() {
    return {*this, LayoutAttribute::left};
}
inline XAxisAnchor LayoutItem::rightAnchor() {
    return {*this, LayoutAttribute::right};
}
inline XAxisAnchor LayoutItem::leadingAnchor() {
    return {*this, LayoutAttribute::leading};
}
inline XAxisAnchor LayoutItem::trailingAnchor() {
    return {*this, LayoutAttribute::trailing};
}
inline XAxisAnchor LayoutItem::centerXAnchor() {
    return {*this, LayoutAttribute::centerX};
}
inline YAxisAnchor LayoutItem::topAnchor() {
    return {*this, LayoutAttribute::top};
}
inline YAxisAnchor LayoutItem::bottomAnchor() {
    return {*this, LayoutAttribute::bottom};
}
inline YAxisAnchor LayoutItem::centerYAnchor() {
    return {*this, LayoutAttribute::centerY};
}
inline DimensionAnchor LayoutItem::widthAnchor() {
    return {*this, LayoutAttribute::width};
}
inline DimensionAnchor LayoutItem::heightAnchor() {
    return {*this, LayoutAttribute::height};
}

// A rectangle of a view that constraints can refer to; it has no subviews and draws nothing.
// The safe-area guide is its view's bounds inset by the view's safe-area insets. A guide lives
// as long as its view.
class LayoutGuide final : public LayoutItem {
public:
    explicit LayoutGuide(View& view) : guidedView(view) {}
    View& owningView() override { return guidedView; }

private:
    View& guidedView;
};

} // namespace ui
