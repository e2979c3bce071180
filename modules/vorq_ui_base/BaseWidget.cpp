#include "BaseWidget.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyleOption>

namespace vorq {

BaseWidget::BaseWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

bool BaseWidget::cursorInside() const
{
    return geometry().contains(QCursor::pos());
}

void BaseWidget::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    {
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    QWidget::paintEvent(event);
}

void BorderUtils::setDefaultShandow(QWidget* widget, int alpha, int blurRadius, bool translucent)
{
    if (!widget)
        return;
    auto* effect = new QGraphicsDropShadowEffect(widget);
    effect->setColor(QColor(0, 0, 0, alpha));
    effect->setOffset(0.0, 0.0);
    effect->setBlurRadius(blurRadius);
    if (translucent)
        widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setGraphicsEffect(effect);
}

} // namespace vorq
