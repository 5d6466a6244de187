#pragma once

#include "model/Patch.h"
#include "platform/ui/Image.h"

#include <optional>

namespace morvella {

// One of a patch's stored pictures, for a view: nothing when its data is no picture the app
// draws. A picture too large to draw is named on the console once, by patch and field.
std::optional<ui::Image> patchPicture(const Patch& patch,
                                      const store::Property<store::Bytes>& picture);

} // namespace morvella
