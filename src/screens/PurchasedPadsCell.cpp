/*
 * Builds the sound-pack rows and the table that shows them. The constructor places four subviews
 * in a fixed order: the picture at the leading edge, the name beside it, the assigned icon at the
 * trailing edge, then the description under the name. Each step's constraints refer only to views
 * placed before it, so reordering the calls would anchor a view to one not yet in the content
 * view. addList creates the table, wires it to the given source and delegate, and registers this
 * cell under identifier, so the lists only need to dequeue.
 */
#include "screens/PurchasedPadsCell.h"

#include "platform/ui/Constraint.h"
#include "screens/ScreenFonts.h"

namespace morvella {

PurchasedPadsCell::PurchasedPadsCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      courseName(std::make_shared<ui::Label>()), patchImage(std::make_shared<ui::ImageView>()),
      isAssignedIcon(std::make_shared<ui::ImageView>()),
      descriptionText(std::make_shared<ui::Label>()) {
    // Black so the rows match the black screens behind them.
    contentView()->setBackgroundColor(ui::Color::blackColor());
    // The name hangs from the picture and the description from the name.
    setUpPatchImage();
    setUpCourseName();
    setUpAssignedIcon();
    setUpDescriptionText();
}

std::shared_ptr<ui::TableView> PurchasedPadsCell::addList(ui::View& root,
                                                          ui::TableViewDataSource& source,
                                                          ui::TableViewDelegate& delegate) {
    // Used as +20 on the leading edge and -20 on the trailing edge, because a trailing offset that
    // moves inward is negative.
    constexpr double sideInset = 20;
    auto list = std::make_shared<ui::TableView>(ui::Rect{}, ui::TableViewStyle::plain);
    // Passed by address, so both objects must stay alive for as long as the table uses them.
    list->setDataSource(&source);
    list->setDelegate(&delegate);
    list->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Registration has to happen before any cell is dequeued with this identifier.
    list->registerClass<PurchasedPadsCell>(identifier);
    root.addSubview(list);
    ui::Constraint::activate({
        list->leadingAnchor().constraintEqualTo(root.leadingAnchor(), sideInset),
        list->trailingAnchor().constraintEqualTo(root.trailingAnchor(), -sideInset),
        list->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor()),
        list->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().bottomAnchor()),
    });
    return list;
}

void PurchasedPadsCell::setUpImageView(ui::ImageView& imageView, Edge edge, double offset,
                                       double heightRatio) {
    ui::View& content = *contentView();
    imageView.setContentMode(ui::ContentMode::scaleAspectFit);
    imageView.setTintColor(ui::Color::grayColor());
    imageView.setTranslatesAutoresizingMaskIntoConstraints(false);
    // shared_from_this needs the image view to be owned by a shared_ptr already, and the
    // constructor's members guarantee that.
    content.addSubview(imageView.shared_from_this());
    // The height is a fraction of the row height and the width equals the height, so the view
    // stays square: in a 100-point row a 0.8 ratio gives an 80 by 80 picture.
    ui::Constraint::activate({
        edge == Edge::leading
            ? imageView.leadingAnchor().constraintEqualTo(content.leadingAnchor(), offset)
            : imageView.trailingAnchor().constraintEqualTo(content.trailingAnchor(), offset),
        imageView.centerYAnchor().constraintEqualTo(content.centerYAnchor()),
        imageView.heightAnchor().constraintEqualTo(content.heightAnchor(),
                                                   ui::Multiplier{heightRatio}),
        imageView.widthAnchor().constraintEqualTo(imageView.heightAnchor()),
    });
}

void PurchasedPadsCell::setUpPatchImage() {
    // 10 points in from the leading edge and 0.8 of the row high.
    setUpImageView(*patchImage, Edge::leading, 10, 0.8);
}

void PurchasedPadsCell::setUpCourseName() {
    ui::View& content = *contentView();
    courseName->setFont(bundleFont("ProximaNova-Regular", 22));
    courseName->setTextColor(ui::Color::whiteColor());
    courseName->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.addSubview(courseName);
    // There is no trailing constraint, so the label's width comes from its text.
    ui::Constraint::activate({
        courseName->leadingAnchor().constraintEqualTo(patchImage->trailingAnchor(), 10),
        courseName->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
        courseName->heightAnchor().constraintEqualToConstant(50),
    });
}

void PurchasedPadsCell::setUpAssignedIcon() {
    // The negative offset puts the icon 10 points inside the trailing edge; in a 100-point row a
    // 0.3 ratio makes it 30 points square.
    setUpImageView(*isAssignedIcon, Edge::trailing, -10, 0.3);
}

void PurchasedPadsCell::setUpDescriptionText() {
    ui::View& content = *contentView();
    descriptionText->setFont(bundleFont("ProximaNova-Regular", 16));
    descriptionText->setTextColor({0.67, 0.67, 0.67, 1});
    descriptionText->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Must come after setUpCourseName, because every constraint below refers to courseName's
    // anchors.
    content.addSubview(descriptionText);
    // Both labels share their edges: the wider text sets the width of the two.
    ui::Constraint::activate({
        descriptionText->leadingAnchor().constraintEqualTo(courseName->leadingAnchor()),
        descriptionText->trailingAnchor().constraintEqualTo(courseName->trailingAnchor()),
        descriptionText->topAnchor().constraintEqualTo(courseName->bottomAnchor(), -8),
    });
}

} // namespace morvella
