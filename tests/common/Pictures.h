#pragma once

#include <string>

namespace testsupport {

// The bytes of a PNG picture of that size in one colour.
std::string pngBytes(int width, int height);

} // namespace testsupport
