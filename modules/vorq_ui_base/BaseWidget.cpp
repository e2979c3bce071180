#include "BaseWidget.h"

#include "DpiTool.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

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

BaseWidget* BorderUtils::addShadowedPanel(QWidget* window, const QString& objectName)
{
    auto* layout = new QVBoxLayout(window);
    layout->setSpacing(0);
    const int margin = DpiTool::scaleDefault(4);
    layout->setContentsMargins(margin, margin, margin, margin);
    auto* panel = new BaseWidget(window);
    panel->setObjectName(objectName);
    setDefaultShandow(panel, 40, 10, false);
    layout->addWidget(panel);
    return panel;
}

} // namespace vorq
