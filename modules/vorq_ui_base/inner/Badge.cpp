#include "Badge.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>

namespace vorq::inner {

QString badgeText(int count)
{
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}

void drawBadge(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour, const QFont& font)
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

} // namespace vorq::inner
