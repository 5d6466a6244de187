/*
 * Builds the built-in patch catalogue as parallel tables indexed like catalogue::patchNames:
 * names, image names made from each name with a prefix or suffix, pack names and descriptions. The
 * constructor fills the tables and opens the library. patches() turns the tables into unstored
 * Patch records, loading each picture and stopping the program if one is missing. bundledPicture
 * maps a name and a picture field back to its bundled image without needing an instance, and
 * descriptionFor looks a name up among the description pairs.
 */
#include "model/PatchesManager.h"

#include "model/Library.h"
#include "platform/core/Fatal.h"
#include "platform/core/Image.h"

#include <algorithm>

namespace morvella {
namespace {

using Names = PatchesManager::Table<std::string>;

constexpr const auto& catalogueNames = catalogue::patchNames;

// In catalogue order, one for each name.
constexpr auto catalogueDescriptions = std::to_array<const char*>(
    {"Lush \u2022 Vibrant \u2022 Lively", "Airy \u2022 Bright \u2022 Nebulous",
     "Cool \u2022 Brisk \u2022 Icy", "Warm \u2022 Amicable \u2022 Dynamic",
     "Spacey \u2022 Quirky \u2022 Resonant", "Distant \u2022 Cold \u2022 Angelic",
     "Warm \u2022 Present \u2022 Textural", "Harmonic \u2022 Moving \u2022 Granular",
     "Deep \u2022 Dark \u2022 Resonant", "Airy \u2022 Atmospheric \u2022 Bright"});
// Adding a catalogue name without a description, or the reverse, stops the build here.
static_assert(catalogueDescriptions.size() == catalogueNames.size());

constexpr const char* firstPack = "Veradune";
constexpr const char* secondPack = "Quensil";

// The table size equals the catalogue's count, so index i pairs with name i. Prefix "Viz_" and
// suffix "" turn name N into "Viz_N".
Names namesWith(const char* prefix, const char* suffix) {
    Names result;
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = std::string(prefix).append(catalogueNames[i]).append(suffix);
    }
    return result;
}

Names packNames() {
    Names result;
    for (std::size_t i = 0; i < result.size(); ++i)
        result[i] = i < 5 ? firstPack : secondPack;
    return result;
}

PatchesManager::Table<std::pair<std::string, std::string>> descriptionPairs() {
    PatchesManager::Table<std::pair<std::string, std::string>> result;
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = {std::string(catalogueNames[i]), catalogueDescriptions[i]};
    }
    return result;
}

store::Bytes pngOfNamedImage(const std::string& name) {
    auto png = core::Image::namedPngData(name);
    // Every catalogue picture ships with the app; storing an empty picture would stay in the
    // library for good, so a broken installation stops here instead.
    if (!png)
        core::fatalError("The image \"" + name + "\" is missing from the app's resources");
    return std::move(*png);
}

} // namespace

PatchesManager& PatchesManager::shared() {
    // Allocated on the first call and never deleted, so no destructor runs at exit.
    static PatchesManager* instance = new PatchesManager();
    return *instance;
}

PatchesManager::PatchesManager()
    : realm(openDefaultLibrary()), names(namesWith("", "")),
      marbleUnselectedImageNames(namesWith("", "_NoRing")),
      marbleSelectedImageNames(namesWith("", "_Ring")), topBarImageNames(namesWith("Viz_", "")),
      accessLevels(packNames()), descriptions(descriptionPairs()) {
}

std::vector<std::shared_ptr<Patch>> PatchesManager::patches() const {
    std::vector<std::shared_ptr<Patch>> result;
    result.reserve(patchCount);
    for (std::size_t i = 0; i < patchCount; ++i) {
        auto patch = std::make_shared<Patch>();
        patch->name = names[i];
        patch->marbleUnselectedImage = pngOfNamedImage(marbleUnselectedImageNames[i]);
        patch->marbleSelectedImage = pngOfNamedImage(marbleSelectedImageNames[i]);
        patch->topBarImage = pngOfNamedImage(topBarImageNames[i]);
        patch->slot = std::nullopt;
        patch->accessLevelRequired = accessLevels[i];
        result.push_back(std::move(patch));
    }
    return result;
}

std::optional<store::Bytes> PatchesManager::bundledPicture(const std::string& patchName,
                                                           std::string_view field) {
    // A name not in the catalogue returns none before any image is looked up.
    const auto found = std::find(catalogueNames.begin(), catalogueNames.end(), patchName);
    if (found == catalogueNames.end())
        return std::nullopt;
    std::string image;
    if (field == "marbleUnselectedImage")
        image = patchName + "_NoRing";
    else if (field == "marbleSelectedImage")
        image = patchName + "_Ring";
    else if (field == "topBarImage")
        image = "Viz_" + patchName;
    else
        return std::nullopt;
    // Unlike pngOfNamedImage, a missing bundled image comes back as none rather than ending the
    // program.
    return core::Image::namedPngData(image);
}

std::string PatchesManager::descriptionFor(const std::string& patchName) const {
    // A linear search of the pairs; the first pair with a matching name wins.
    for (const auto& [name, description] : descriptions) {
        if (name == patchName)
            return description;
    }
    return {};
}

} // namespace morvella
