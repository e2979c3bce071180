#pragma once

#include <QColor>

namespace vorq {

// The red of unread badges, the same on every widget that counts something.
inline const QColor kBadgeRed("#FA4350");

} // namespace vorq
