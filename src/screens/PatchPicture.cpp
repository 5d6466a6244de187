/*
 * Decodes a patch's stored picture bytes, labelled with the patch name and field name for the
 * decoder.
 */
#include "screens/PatchPicture.h"

namespace morvella {

std::optional<ui::Image> patchPicture(const Patch& patch,
                                      const store::Property<store::Bytes>& picture) {
    return ui::Image::fromData(picture.get(),
                               "Patch \"" + patch.name.get() + "\" field " + picture.name());
}

} // namespace morvella
