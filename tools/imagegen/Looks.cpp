/*
 * Builds the per-patch looks once. A fixed table of colours, marble pattern and seed is matched by
 * index with the catalogue's patch names. The result is kept in a function-local static, and every
 * call returns it by reference. The static_assert ties the table length to the catalogue at
 * compile time, so a patch added without a look fails to build. The painters read colours, pattern
 * and seed from each entry, and the seed makes a patch draw the same picture every time.
 */
#include "Looks.h"

#include "catalogue/CatalogueNames.h"

#include <array>

namespace imagegen {
namespace {

// One table row without its name; the name is attached from the catalogue by the same index.
struct Colouring {
    QColor deep;
    QColor base;
    QColor accent;
    MarblePattern pattern;
    // The seeds differ per row, so two looks with the same pattern still draw different shapes.
    std::uint64_t seed;
};

} // namespace

const std::vector<PatchLook>& patchLooks() {
    // Two patterns each, told apart by colour; neighbours in the list contrast in hue.
    static const std::vector<PatchLook> looks = [] {
        const auto table = std::to_array<Colouring>({
            {QColor(0x7A, 0x3A, 0x10), QColor(0xE8, 0x9B, 0x3C), QColor(0xFF, 0xDE, 0x94),
             MarblePattern::Swirl, 11},
            {QColor(0x0E, 0x14, 0x40), QColor(0x2C, 0x4A, 0xA8), QColor(0x5F, 0xD6, 0xFF),
             MarblePattern::Bands, 23},
            {QColor(0x4A, 0x0F, 0x2A), QColor(0xC2, 0x45, 0x7A), QColor(0xFF, 0xB3, 0xD1),
             MarblePattern::Nebula, 37},
            {QColor(0x1C, 0x3A, 0x16), QColor(0x5E, 0x9C, 0x4A), QColor(0xD8, 0xF5, 0xA0),
             MarblePattern::Speckle, 41},
            {QColor(0x0A, 0x3B, 0x3A), QColor(0x2B, 0xA3, 0x9A), QColor(0xB6, 0xFF, 0xF4),
             MarblePattern::Agate, 53},
            {QColor(0x4D, 0x0E, 0x08), QColor(0xD2, 0x45, 0x2B), QColor(0xFF, 0xC4, 0x6B),
             MarblePattern::Nebula, 67},
            {QColor(0x2A, 0x1A, 0x55), QColor(0x8A, 0x6B, 0xD8), QColor(0xE6, 0xD8, 0xFF),
             MarblePattern::Swirl, 71},
            {QColor(0x1A, 0x20, 0x28), QColor(0x5B, 0x6C, 0x80), QColor(0xE8, 0xC6, 0x6A),
             MarblePattern::Agate, 83},
            {QColor(0x1E, 0x4A, 0x70), QColor(0x8F, 0xC8, 0xF0), QColor(0xFF, 0xFF, 0xFF),
             MarblePattern::Speckle, 97},
            {QColor(0x3B, 0x16, 0x48), QColor(0xF0, 0x7A, 0x5A), QColor(0xFF, 0xE0, 0x8A),
             MarblePattern::Bands, 101},
        });
        // In catalogue order; each look takes its patch's name from the catalogue.
        static_assert(table.size() == morvella::catalogue::patchNames.size(),
                      "one look for each catalogue patch");
        std::vector<PatchLook> named;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::string_view name = morvella::catalogue::patchNames[i];
            const Colouring& colouring = table[i];
            // The name is converted with an explicit length because a string_view need not end in
            // a null character.
            named.push_back({QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                             colouring.deep, colouring.base, colouring.accent, colouring.pattern,
                             colouring.seed});
        }
        return named;
    }();
    return looks;
}

} // namespace imagegen
