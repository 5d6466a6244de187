#pragma once

#include "Recipe.h"

#include <string_view>
#include <vector>

namespace padsynth {

// The ten patches of the app's catalogue, in catalogue order.
const std::vector<PatchRecipe>& patchCatalogue();

const PatchRecipe* findPatch(std::string_view name);

} // namespace padsynth
