#pragma once

#include "Looks.h"

#include <QPainter>
#include <QPointF>

namespace imagegen {

// A glossy sphere with the patch's pattern inside, lit from the upper left.
void paintMarble(QPainter& painter, QPointF centre, double radius, const PatchLook& look);

// The halo and bright ring that mark the selected marble, drawn around a marble of `radius`.
void paintSelectionRing(QPainter& painter, QPointF centre, double radius, const PatchLook& look);

} // namespace imagegen
