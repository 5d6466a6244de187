#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace morvella {

// An add-song row: a round plus picture with "Add Song" under it, both centred. No list uses it
// (the setlist's add-song control is its table footer).
class NewSongCell : public ui::TableViewCell {
public:
    NewSongCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::string reuseId = "NewSongCell";
    const std::shared_ptr<ui::ImageView> plus;
    const std::shared_ptr<ui::Label> title;
};

} // namespace morvella
