#pragma once

#include <memory>

// An empty object held by shared pointer inside a long-lived object. Work handed to
// other threads keeps a weak reference to it and does nothing once it has expired.
class WeakFlag
{
};
