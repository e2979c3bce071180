#pragma once

#include <QByteArray>

namespace vorq::platform {

// True for a native event of the window system that releases the "/" key. The event's
// form belongs to the window system; callers never look inside it.
bool isSlashKeyRelease(const QByteArray& eventType, void* message);

} // namespace vorq::platform
