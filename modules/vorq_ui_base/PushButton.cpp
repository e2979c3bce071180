#include "PushButton.h"

#include "DpiTool.h"
#include "UiUtils.h"

#include "vorq_base/ImageUtils.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vorq {

PushButton::PushButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    tellKeyClicks();
}

PushButton::PushButton(QWidget* parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(UiUtils::getDefaultFont(12, 50));
    tellKeyClicks();
}

void PushButton::tellKeyClicks()
{
    // A click by Space or Return (or the program's) is the left button's release too.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_inRelease)
            emit buttonClicked(true);
    });
}

void PushButton::SetEnterKeyDisable(bool disable)
{
    m_enterKeyDisabled = disable;
}

void PushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit buttonClicked(true);
    else if (event->button() == Qt::RightButton)
        emit buttonClicked(false);
    m_inRelease = true;
    QPushButton::mouseReleaseEvent(event);
    m_inRelease = false;
}

void PushButton::keyPressEvent(QKeyEvent* event)
{
    if (m_enterKeyDisabled && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        return;
    QPushButton::keyPressEvent(event);
}

void PushButton::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_hovered) {
        m_hovered = true;
        emit hovered();
    }
}

void PushButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    QPushButton::leaveEvent(event);
}

void PushButton::moveEvent(QMoveEvent* event)
{
    QPushButton::moveEvent(event);
    emit sigMove();
}

void PushButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    emit sigMove();
}

TextButton::TextButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

TextButton::TextButton(QWidget* parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFont(UiUtils::getDefaultFont(12, 50));
}

void TextButton::enterEvent(QEvent* event)
{
    emit hovered();
    QWidget::enterEvent(event);
}

ReadDotButton::ReadDotButton(const QString& text, QWidget* parent)
    : PushButton(text, parent)
{
}

ReadDotButton::ReadDotButton(QWidget* parent)
    : PushButton(parent)
{
}

void ReadDotButton::changeShowDot(bool show)
{
    m_showDot = show;
    update();
}

void ReadDotButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!m_showDot)
        return;
    const int d = DpiTool::scaleDefault(8);
    if (m_dot.isNull())
        ::ImageUtils::readImage(":/svg/base/red_dot.svg", d, m_dot);
    QPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.drawPixmap(QRect(width() - d, 0, d, d), m_dot);
}

RadioButton::RadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent)
{
}

RadioButton::RadioButton(QWidget* parent)
    : QRadioButton(parent)
{
}

void RadioButton::changeStyleSize(int width, int height)
{
    setStyleSheet(QString("QRadioButton::indicator{width: %1px; height: %2px;}").arg(width).arg(height));
}

} // namespace vorq
