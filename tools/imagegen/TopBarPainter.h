#pragma once

#include "Looks.h"

#include <QImage>
#include <QSize>

namespace imagegen {

inline constexpr QSize topBarSize{1170, 489};

// The top bar while the patch sounds: glows and flowing lines in the patch's colours.
QImage drawTopBar(const PatchLook& look);

// The top bar with nothing playing: the same ground, one faint resting line.
QImage drawIdleTopBar();

} // namespace imagegen
