#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace morvella {

// A row of the sound-pack screens: a square picture at the leading edge, a name beside it and,
// in a pack's patch list, a description under the name, on a black panel. The lists fill the
// picture and the texts; everything is placed relative to the row's height.
class PurchasedPadsCell : public ui::TableViewCell {
public:
    // Both sound-pack lists register the cell under this identifier and show it alike.
    static constexpr const char* identifier = "PadsCustomCell";
    static constexpr double rowHeight = 100;

    // A list of these rows added to `root`, 20 points in from its sides and as high as its safe
    // area.
    static std::shared_ptr<ui::TableView> addList(ui::View& root, ui::TableViewDataSource& source,
                                                  ui::TableViewDelegate& delegate);

    PurchasedPadsCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<ui::Label> courseName;
    const std::shared_ptr<ui::ImageView> patchImage;
    // Never given a picture: the lists mark no patch as assigned.
    const std::shared_ptr<ui::ImageView> isAssignedIcon;
    const std::shared_ptr<ui::Label> descriptionText;

private:
    enum class Edge { leading, trailing };
    void setUpPatchImage();
    void setUpCourseName();
    void setUpAssignedIcon();
    void setUpDescriptionText();
    void setUpImageView(ui::ImageView& imageView, Edge edge, double offset, double heightRatio);
};

} // namespace morvella
