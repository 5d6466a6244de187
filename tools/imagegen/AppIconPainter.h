#pragma once

#include <QImage>
#include <vector>

namespace imagegen {

// The sizes of the hicolor icon theme that desktops look an application icon up in.
const std::vector<int>& appIconSizes();

// The application icon at `size` pixels square: the first patch's marble with its selection ring
// on the dark ground of the app, in a rounded square. Drawn at each size rather than scaled, so
// the small ones stay sharp.
QImage drawAppIcon(int size);

} // namespace imagegen
