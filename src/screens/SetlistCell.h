#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace morvella {

// One setlist row: the song's title on the left, its key in large thin type and its patch's
// marble at the right edge, on a dark rounded panel inset 4 points from the row's edges. The
// setlist fills the texts and the marble and colours the panel's border.
class SetlistCell : public ui::TableViewCell {
public:
    SetlistCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void layoutSubviews() override;

    const std::shared_ptr<ui::Label> titleLbl;
    const std::shared_ptr<ui::ImageView> marbleImageView;
    const std::shared_ptr<ui::Label> keyLbl;

    static constexpr double panelInset = 4;

private:
    void setUpMarbleImageView();
    void setUpKeyLbl();
    void setUpTitleLbl();
};

} // namespace morvella
