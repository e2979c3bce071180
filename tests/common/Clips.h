#pragma once

#include <QSize>
#include <QString>

namespace testsupport {

// A test-pattern clip made with ffmpeg (scripts/install-deps): frames at rate frames a
// second; codec empty for the container's own (a GIF's); H.264 and MPEG-4 in 4:2:0.
// False when ffmpeg is missing or failed.
bool makeClip(const QString& path, const QSize& size, int rate, int frames, const QString& codec = QString());

} // namespace testsupport
