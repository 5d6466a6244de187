#pragma once

#include <QColor>
#include <QImage>

namespace imagegen {

// Line icons on a transparent ground.
QImage drawCross();
QImage drawCheck();
QImage drawPlus(const QColor& colour);
QImage drawTrash();

enum class TabIcon { Live, Setlist, Patches, Settings };
QImage drawTabIcon(TabIcon icon);

// The empty marble that stands for "add a song": a dark disc with a plus.
QImage drawAddMarble();

} // namespace imagegen
