#pragma once

#include <string>

class QString;

namespace testsupport {

// The bytes of a PNG picture of that size in one colour.
std::string pngBytes(int width, int height);
// That picture written as "<width>x<height>.png" in the folder; its path.
QString writePng(const QString& folder, int width, int height);
// A grey PNG of zeros, compressed row by row: a few hundred KB on disk for hundreds of
// megabytes of pixels, as a hostile upload would be. False when it cannot be written.
bool writeZeroPng(const QString& path, int width, int height);
// A PNG whose header claims that size over a few bytes of pixels: a reader that trusts the
// header allocates it all. False when it cannot be written.
bool writeClaimingPng(const QString& path, int width, int height);

} // namespace testsupport
