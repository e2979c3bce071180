#include "Badge.h"

#include <QColor>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QRect>
#include <QStringBuilder>

namespace vorq::inner {

namespace {

void paintBadge(QPainter& painter, const QRectF& rect, const QString& text, const QColor& colour, const QFont& font)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour);
    painter.setBrush(colour);
    const qreal radius = rect.height() / 2.0;
    painter.drawRoundedRect(rect, radius, radius);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, text);
}

} // namespace

QString badgeText(int count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void drawBadge(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour, const QFont& font)
{
    // Badges repaint with every cell and button: each look is drawn once and kept. The
    // pen's half pixel outside the rectangle needs a pixel of room on every side.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QString key = QLatin1String("vorq.badge|") % QString::number(rect.width()) % QLatin1Char('x')
                        % QString::number(rect.height()) % QLatin1Char('@') % QString::number(qRound(ratio * 100))
                        % QLatin1Char('|') % QString::number(colour.rgba(), 16) % QLatin1Char('|')
                        % QString::number(font.pixelSize()) % QLatin1Char('.') % QString::number(font.weight())
                        % QLatin1Char('.') % font.family() % QLatin1Char('|') % text;
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap((rect.size() + QSize(2, 2)) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter badge(&picture);
        paintBadge(badge, QRectF(1, 1, rect.width(), rect.height()), text, colour, font);
        badge.end();
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(rect.topLeft() - QPoint(1, 1), picture);
    // What the painter is left with, as when it drew the badge itself.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setFont(font);
    painter.setPen(Qt::white);
}

} // namespace vorq::inner
