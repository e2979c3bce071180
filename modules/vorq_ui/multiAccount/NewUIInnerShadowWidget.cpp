/*
 * Paints a vertical fade over the whole widget: fully clear for the top third, then darkening to
 * black at alpha 5 of 255 towards the bottom edge.
 */
#include "NewUIInnerShadowWidget.h"

#include <QLinearGradient>
#include <QPainter>

namespace vorq {

void NewUIInnerShadowWidget::paintEvent(QPaintEvent*)
{
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, Qt::transparent);
    gradient.setColorAt(0.333, Qt::transparent);
    gradient.setColorAt(0.667, QColor(0, 0, 0, 3));
    gradient.setColorAt(0.867, QColor(0, 0, 0, 5));
    gradient.setColorAt(1, QColor(0, 0, 0, 5));
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}

} // namespace vorq
