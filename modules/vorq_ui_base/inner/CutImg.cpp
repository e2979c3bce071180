#include "CutImg.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cstdlib>

namespace vorq {

namespace {

// Neither scaled: pointer distances and the smallest frame in device pixels.
const int kGrab = 5;
const int kMinWidth = 15;
// What + and - add to or take from each side of the frame.
const int kSizeStep = 5;

int signOf(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

} // namespace

CutImg::CutImg(QWidget* parent)
    : QFrame(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::StrongFocus);
    Accessibility::nameTranslated(this, staticMetaObject.className(), QT_TR_NOOP("Crop frame"));
    const int side = DpiTool::scaleDefault(90);
    setGeometry(0, 0, side, side);
    auto* label = new QLabel(this);
    label->setMouseTracking(true);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
}

void CutImg::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->pos();
    m_leftDown = event->button() == Qt::LeftButton;
}

void CutImg::mouseReleaseEvent(QMouseEvent*)
{
    m_leftDown = false;
    emit sigMouseRelease();
}

void CutImg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_leftDown)
        drag(event->pos());
    else
        hover(event->pos());
}

void CutImg::hover(const QPoint& position)
{
    const QRect own(0, 0, width(), height());
    m_left = std::abs(position.x() - own.left()) < kGrab;
    m_right = std::abs(position.x() - own.right()) < kGrab;
    m_bottom = std::abs(position.y() - own.bottom()) < kGrab;
    m_top = std::abs(position.y() - own.top()) < kGrab;
    const bool side = m_left || m_right;
    const bool end = m_top || m_bottom;
    if ((m_left && m_top) || (m_right && m_bottom))
        setCursor(Qt::SizeFDiagCursor);
    else if (side && end)
        setCursor(Qt::SizeBDiagCursor);
    else if (side)
        setCursor(Qt::SizeHorCursor);
    else if (end)
        setCursor(Qt::SizeVerCursor);
    else
        setCursor(Qt::SizeAllCursor);
}

QRect CutImg::resized(const QPoint& delta) const
{
    const QRect current = geometry();
    QRect next = current;
    const int dx = delta.x();
    const int dy = delta.y();
    const bool side = m_left || m_right;
    const bool end = m_top || m_bottom;
    if (side && end) {
        // Only along the grabbed corner's diagonal, by the same step on both axes.
        const bool mainDiagonal = (m_left && m_top) || (m_right && m_bottom);
        const long product = long(dx) * long(dy);
        if (product == 0 || (mainDiagonal ? product < 0 : product > 0))
            return current;
        const int step = std::min(std::abs(dx), std::abs(dy));
        const int stepX = signOf(dx) * step;
        const int stepY = signOf(dy) * step;
        if (m_left)
            next.setLeft(next.left() + stepX);
        else
            next.setRight(next.right() + stepX);
        if (m_top)
            next.setTop(next.top() + stepY);
        else
            next.setBottom(next.bottom() + stepY);
    } else if (side) {
        if (m_left)
            next.setLeft(next.left() + dx);
        else
            next.setRight(next.right() + dx);
        const int grown = next.width() - current.width();
        const int half = int(grown * 0.5);
        next.setTop(next.top() - half);
        next.setBottom(next.bottom() + grown - half);
    } else if (end) {
        if (m_top)
            next.setTop(next.top() + dy);
        else
            next.setBottom(next.bottom() + dy);
        const int grown = next.height() - current.height();
        const int half = int(grown * 0.5);
        next.setLeft(next.left() - half);
        next.setRight(next.right() + grown - half);
    }
    return next.width() >= kMinWidth ? next : current;
}

void CutImg::drag(const QPoint& position)
{
    const QPoint delta = position - m_pressPoint;
    const bool edge = m_left || m_right || m_top || m_bottom;
    if (edge) {
        const QRect next = resized(delta);
        if (parentWidget() && parentWidget()->rect().contains(next))
            setGeometry(next);
        // The left and top edges move under the pointer; the others move away from it.
        if (m_right)
            m_pressPoint.setX(position.x());
        if (m_bottom)
            m_pressPoint.setY(position.y());
        return;
    }
    moveWithin(delta);
}

void CutImg::moveWithin(const QPoint& delta)
{
    if (!parentWidget())
        return;
    const QSize bounds = parentWidget()->size();
    auto clamp = [](int wanted, int frame, int parent) {
        int placed = wanted < 0 ? 0 : wanted;
        if (parent < frame + wanted)
            placed = parent - frame;
        return placed;
    };
    const QPoint wanted = pos() + delta;
    move(clamp(wanted.x(), width(), bounds.width()), clamp(wanted.y(), height(), bounds.height()));
}

void CutImg::keyPressEvent(QKeyEvent* event)
{
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    const QRect current = geometry();
    switch (event->key()) {
    case Qt::Key_Left: moveWithin(QPoint(-step, 0)); break;
    case Qt::Key_Right: moveWithin(QPoint(step, 0)); break;
    case Qt::Key_Up: moveWithin(QPoint(0, -step)); break;
    case Qt::Key_Down: moveWithin(QPoint(0, step)); break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus: {
        // '+' needs Shift on many keyboards: the size's step is one with or without it.
        const int side = event->key() == Qt::Key_Minus ? -kSizeStep : kSizeStep;
        const QRect next = current.adjusted(-side, -side, side, side);
        if (next.width() >= kMinWidth && parentWidget() && parentWidget()->rect().contains(next))
            setGeometry(next);
        break;
    }
    default: QFrame::keyPressEvent(event); return;
    }
    if (geometry() != current)
        emit sigMouseRelease();
}

void CutImg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.setPen(QPen(QColor(54, 158, 254, 120), 2, Qt::SolidLine));
    painter.drawRect(1, 0, w - 2, w - 2);
    QPen dashed(Qt::white);
    dashed.setDashPattern({5, 3, 5, 3});
    painter.setPen(dashed);
    const int third = w / 3;
    const int thirdHeight = h / 3;
    painter.drawLine(third, 0, third, h);
    painter.drawLine(2 * third, 0, 2 * third, h);
    painter.drawLine(0, thirdHeight, w, thirdHeight);
    painter.drawLine(0, 2 * thirdHeight, w, 2 * thirdHeight);
    painter.drawEllipse(0, 0, w, w);
}

} // namespace vorq
