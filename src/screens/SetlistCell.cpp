#include "screens/SetlistCell.h"

#include "platform/ui/Constraint.h"
#include "screens/ScreenFonts.h"

namespace morvella {

SetlistCell::SetlistCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), titleLbl(std::make_shared<ui::Label>()),
      marbleImageView(std::make_shared<ui::ImageView>()), keyLbl(std::make_shared<ui::Label>()) {
    // Each view is pinned to the one set up before it.
    setUpMarbleImageView();
    setUpKeyLbl();
    setUpTitleLbl();
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
}

void SetlistCell::setUpMarbleImageView() {
    ui::View& content = *contentView();
    marbleImageView->setImage(ui::Image::named("Veradune"));
    marbleImageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.addSubview(marbleImageView);
    ui::Constraint::activate({
        marbleImageView->widthAnchor().constraintEqualToConstant(80),
        marbleImageView->heightAnchor().constraintEqualToConstant(80),
        marbleImageView->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
        marbleImageView->trailingAnchor().constraintEqualTo(content.trailingAnchor(), -10),
    });
}

void SetlistCell::setUpKeyLbl() {
    ui::View& content = *contentView();
    keyLbl->setTextAlignment(ui::TextAlignment::center);
    keyLbl->setFont(bundleFont("ProximaNovaA-Thin", 80));
    keyLbl->setText("A");
    // A key name never needs a second line; on one line its width comes from its text before the
    // title, which wraps in the room left to it, is placed.
    keyLbl->setNumberOfLines(1);
    keyLbl->setTextColor(ui::Color::whiteColor());
    keyLbl->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.addSubview(keyLbl);
    ui::Constraint::activate({
        keyLbl->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
        keyLbl->trailingAnchor().constraintEqualTo(marbleImageView->leadingAnchor(), -10),
    });
}

void SetlistCell::setUpTitleLbl() {
    ui::View& content = *contentView();
    titleLbl->setTextAlignment(ui::TextAlignment::left);
    titleLbl->setFont(bundleFont("ProximaNova-Regular", 30));
    titleLbl->setText("Song Title");
    titleLbl->setTextColor(ui::Color::whiteColor());
    // Broken at word boundaries onto at most three lines.
    titleLbl->setNumberOfLines(3);
    titleLbl->setTranslatesAutoresizingMaskIntoConstraints(false);
    content.addSubview(titleLbl);
    ui::Constraint::activate({
        titleLbl->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
        titleLbl->leftAnchor().constraintEqualTo(content.leftAnchor(), 14),
        titleLbl->rightAnchor().constraintEqualTo(keyLbl->leftAnchor()),
        titleLbl->topAnchor().constraintEqualTo(content.topAnchor(), 4),
        titleLbl->bottomAnchor().constraintEqualTo(content.bottomAnchor(), -4),
    });
}

void SetlistCell::layoutSubviews() {
    // The base layout puts the content view back over the whole cell first, so the inset below
    // never accumulates.
    ui::TableViewCell::layoutSubviews();
    ui::View& content = *contentView();
    content.layer().setCornerRadius(13);
    content.layer().setBorderWidth(3);
    content.setBackgroundColor({0.13, 0.13, 0.13, 1});
    setBackgroundColor(ui::Color::clearColor());
    const ui::Rect frame = content.frame();
    content.setFrame(ui::makeRect(frame.minX() + panelInset, frame.minY() + panelInset,
                                  frame.width() - 2 * panelInset, frame.height() - 2 * panelInset));
}

} // namespace morvella
