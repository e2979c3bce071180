#pragma once

#include <QByteArray>

namespace vorq::platform {

// True for a native event of the X server that releases the key carrying the keysym.
bool isX11KeyRelease(const QByteArray& eventType, void* message, unsigned long keysym);

} // namespace vorq::platform
