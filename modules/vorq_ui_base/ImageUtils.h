#pragma once

#include "vorq_ui_base_export.h"

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

class QColor;
class QFont;

namespace vorq {

// Image jobs of the widgets: content types, data URLs, text images, rounded pictures and
// JPEG size limits. The mask cache makes it GUI-thread only.
class VORQ_UI_BASE_EXPORT ImageUtils
{
public:
    // "image/png" or "image/jpeg" from the first 10 bytes; empty for anything else or
    // fewer bytes.
    static QString getImgContentType(const QByteArray& data);
    static QString getImgContentType(const QString& path);
    // Starts with "data:image/" (case-sensitive).
    static bool isBase64Path(const QString& text);
    // The text on a transparent image 8 pixels wider than the text; null for empty text.
    static QImage drawText(const QString& text, const QFont& font, const QColor& colour);
    // Scaled to exactly width by height with rounded corners; darkened by black of the
    // shade's alpha unless it is 255. Null for a null source.
    static QPixmap pixmapToRound(const QPixmap& source, int width, int height, int xRadius, int yRadius,
                                 int shade);
    // A JPEG encoding of the PNG or JPEG file (suffix in lower case) of at most byteLimit
    // bytes, made in memory: the file is only read. A JPEG already small enough comes back
    // as it is. Shrinks round by round until the limit is met, a round gains nothing or
    // the image no longer decodes; empty for other files or a file that does not read.
    static QByteArray scaleImage(const QString& path, double byteLimit);

    static unsigned long long m_maskKey;

private:
    static QPixmap getMask(int width, int height, int xRadius, int yRadius);
};

} // namespace vorq
