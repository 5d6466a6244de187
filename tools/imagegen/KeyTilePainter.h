#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace imagegen {

inline constexpr QSize keyTileSize{348, 348};

enum class KeyState { Off, On };

// A square tile of the key grid with the key's name: dark and outlined when off, lit when on.
QImage drawKeyTile(const QString& keyName, KeyState state);

} // namespace imagegen
