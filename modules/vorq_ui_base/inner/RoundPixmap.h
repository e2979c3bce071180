#pragma once

#include <QPixmap>

namespace vorq::inner {

// The source scaled to width by height, showing only where the mask is transparent, then
// darkened by black of the shade's alpha unless it is 255. Null for a null source.
QPixmap roundWithMask(const QPixmap& source, const QPixmap& mask, int width, int height, int shade);

} // namespace vorq::inner
