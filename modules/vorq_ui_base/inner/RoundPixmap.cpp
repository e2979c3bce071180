#include "RoundPixmap.h"

#include <QColor>
#include <QPainter>

namespace vorq::inner {

QPixmap roundWithMask(const QPixmap& source, const QPixmap& mask, int width, int height, int shade)
{
    if (source.isNull() || width <= 0 || height <= 0)
        return QPixmap();
    QPixmap result(width, height);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(result.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(0, 0, mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOut);
    painter.drawPixmap(0, 0, source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (shade != 255) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(result.rect(), QColor(0, 0, 0, shade));
    }
    painter.end();
    return result;
}

} // namespace vorq::inner
