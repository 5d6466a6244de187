#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

namespace imagegen {

enum class MarblePattern { Swirl, Bands, Nebula, Speckle, Agate };

// What makes one patch's pictures its own: its colours and the pattern inside its marble.
struct PatchLook {
    QString name;
    QColor deep;   // the shadowed body colour
    QColor base;   // the main body colour
    QColor accent; // the light veins, glows and the selection ring's halo
    MarblePattern pattern;
    std::uint64_t seed;
};

const std::vector<PatchLook>& patchLooks();

// The app's shared dark-theme colours.
namespace theme {
inline const QColor background{0x0B, 0x0B, 0x10};
inline const QColor surface{0x1A, 0x1A, 0x21};
inline const QColor outline{0x3A, 0x3A, 0x46};
inline const QColor mutedText{0x8C, 0x8C, 0x9A};
inline const QColor accentCool{0x7C, 0x8C, 0xFF};
inline const QColor accentWarm{0xB4, 0x7C, 0xFF};
} // namespace theme

} // namespace imagegen
