#include "common/Clips.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace testsupport {

bool makeClip(const QString& path, const QSize& size, int rate, int frames, const QString& codec)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        return false;
    QStringList arguments{"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                          QStringLiteral("testsrc=size=%1x%2:rate=%3").arg(size.width()).arg(size.height()).arg(rate),
                          "-frames:v", QString::number(frames)};
    if (!codec.isEmpty())
        arguments << "-c:v" << codec << "-pix_fmt" << "yuv420p";
    arguments << path;
    return QProcess::execute(ffmpeg, arguments) == 0;
}

} // namespace testsupport
