#pragma once

#include <QImage>

namespace imagegen {

// Cover of the warm pack: dunes under a low sun.
QImage drawVeraduneCover();

// Cover of the cool pack: ice shards over ripples.
QImage drawQuensilCover();

// The banner of the settings screen: the app's name, its line, and a few marbles.
QImage drawPromoBanner();

} // namespace imagegen
