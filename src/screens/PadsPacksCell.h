#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

namespace morvella {

// One key of the live screen's grid: a picture filling the cell, its highlighted picture shown
// while the key is held down.
class PadsPacksCell : public ui::CollectionViewCell {
public:
    explicit PadsPacksCell(ui::Rect frame);

    const std::shared_ptr<ui::ImageView> backgroundImageView;
};

} // namespace morvella
