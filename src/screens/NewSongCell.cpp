/*
 * Builds the add-song cell: a 50-by-50 plus picture centred in the content view, with the title
 * label centred horizontally right under it.
 */
#include "screens/NewSongCell.h"

#include "platform/ui/Constraint.h"
#include "screens/ScreenFonts.h"

namespace morvella {
namespace {

std::shared_ptr<ui::Label> makeTitle() {
    auto label = std::make_shared<ui::Label>("Add Song");
    label->setTextAlignment(ui::TextAlignment::center);
    label->setFont(bundleFont("ProximaNova-Regular", 20));
    label->setTextColor(ui::Color::grayColor());
    // Zero lines lets the title wrap onto as many lines as it needs.
    label->setNumberOfLines(0);
    return label;
}

} // namespace

NewSongCell::NewSongCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)),
      plus(std::make_shared<ui::ImageView>(ui::Image::named("some"))), title(makeTitle()) {
    ui::View& content = *contentView();
    // Both views are added and switched to constraints before any anchor is tied, since the
    // constraints join views inside the content view.
    for (const auto& view :
         {std::static_pointer_cast<ui::View>(plus), std::static_pointer_cast<ui::View>(title)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(view);
    }
    plus->centerXAnchor().constraintEqualTo(content.centerXAnchor())->setActive(true);
    plus->centerYAnchor().constraintEqualTo(content.centerYAnchor(), 0)->setActive(true);
    plus->widthAnchor().constraintEqualToConstant(50)->setActive(true);
    plus->heightAnchor().constraintEqualToConstant(50)->setActive(true);
    // The title's top meets the plus picture's bottom, so the title sits wholly below the centre.
    title->topAnchor().constraintEqualTo(plus->bottomAnchor())->setActive(true);
    title->centerXAnchor().constraintEqualTo(content.centerXAnchor(), 0)->setActive(true);
}

} // namespace morvella
