#pragma once

#include "catalogue/CatalogueNames.h"
#include "model/Patch.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvella {

// The built-in catalogue: ten patches in two packs of five, as parallel constant tables, and a
// handle on the library's database. Fresh instances are cheap where only the tables are needed.
class PatchesManager {
public:
    static constexpr std::size_t patchCount = catalogue::patchNames.size();
    template <class T> using Table = std::array<T, patchCount>;

    static PatchesManager& shared();

    // Opens the default database; a failure ends the program.
    PatchesManager();

    // Ten new, unstored patches in catalogue order, each with its three pictures as PNG data.
    std::vector<std::shared_ptr<Patch>> patches() const;

    // The bundled picture a catalogue patch's picture field ("marbleSelectedImage", …) was made
    // from; none for a name or field the catalogue does not have.
    static std::optional<store::Bytes> bundledPicture(const std::string& patchName,
                                                      std::string_view field);

    // The description paired with a patch name; empty when the name is not in the catalogue.
    std::string descriptionFor(const std::string& patchName) const;

    const std::shared_ptr<store::Database> realm;
    const Table<std::string> names;
    const Table<std::string> marbleUnselectedImageNames;
    const Table<std::string> marbleSelectedImageNames;
    const Table<std::string> topBarImageNames;
    const Table<std::string> accessLevels;
    const Table<std::pair<std::string, std::string>> descriptions;
};

} // namespace morvella
