#pragma once

// Internal to the UI layer: images resampled to the device pixels they are drawn at.

#include "platform/ui/Image.h"

#include <QImage>
#include <QSize>

namespace ui::detail {

// Resampling a large picture down is the costly part of drawing it, and views draw the same
// pictures at the same sizes frame after frame; this keeps the most recent results.
// The result carries `pixelsPerPoint` as its device pixel ratio.
const QImage& scaledImage(const Image& image, QSize devicePixels, double pixelsPerPoint);

} // namespace ui::detail
