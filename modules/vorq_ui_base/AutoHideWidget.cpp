#include "AutoHideWidget.h"

#include "DpiTool.h"
#include "PushButton.h"
#include "UiUtils.h"
#include "inner/ActivationArming.h"
#include "inner/KeyboardHandOver.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vorq {

AutoHideWidget::AutoHideWidget(QWidget* parent, Qt::WindowFlags flags)
    : BaseWidget(parent, flags)
    , m_arming(new inner::ActivationArming(this))
    , m_keyboard(std::make_unique<inner::KeyboardHandOver>(this))
{
}

AutoHideWidget::~AutoHideWidget() = default;

bool AutoHideWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        m_keyboard->shown();
        m_arming->start();
        break;
    // A window hidden by code is not closed by the deactivation its hiding brings.
    case QEvent::Hide:
        m_keyboard->hidden();
        m_arming->disarm();
        break;
    case QEvent::Close:
        m_arming->disarm();
        break;
    case QEvent::WindowActivate:
        m_keyboard->activated();
        // A child window that closed gave the activation back: the panel is armed again
        // now, not a delay later.
        if (m_childClosed) {
            m_childClosed = false;
            m_arming->activate();
        }
        break;
    case QEvent::WindowDeactivate:
        slotDeactivate();
        break;
    // Escape that no control of the panel took closes it, as a click elsewhere would.
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && isWindow()) {
            m_arming->disarm();
            closeSelf();
            return true;
        }
        break;
    default:
        break;
    }
    return BaseWidget::event(event);
}

void AutoHideWidget::closeSelf() {}

bool AutoHideWidget::deactivateHide() const
{
    return m_arming->armed();
}

void AutoHideWidget::setDeactivateHide(bool armed)
{
    m_arming->setArmed(armed);
}

void AutoHideWidget::showChildWindow(bool shown)
{
    if (shown) {
        ++m_childWindows;
        m_childClosed = false;
        m_arming->disarm(); // a delay still running would activate this window over the child
        return;
    }
    m_childWindows = qMax(0, m_childWindows - 1);
    if (m_childWindows > 0)
        return;
    m_childClosed = true;
    m_arming->start();
}

void AutoHideWidget::slotActivate()
{
    m_arming->activate();
}

void AutoHideWidget::slotDeactivate()
{
    if (m_arming->takeDeactivation())
        closeSelf();
}

ArrowWidget::ArrowWidget(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_textLabel(new QLabel(this))
{
    // Opaque where translucency would not show: the bubble's corners on the window's own
    // background then, never on black.
    if (BorderUtils::takeTranslucency(this))
        BorderUtils::setDefaultShandow(this, 40, 10, false);
    const QFont font = UiUtils::getDefaultFont(12, 50);
    m_textLabel->setObjectName("ArrowText");
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setFont(font);
    m_textLabel->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(20, 30, 20, 20);
    row->addWidget(m_textLabel);
    auto* button = new TextButton(tr("I See"), this);
    button->setObjectName("ArrowSeeBtn");
    button->setFont(font);
    button->setFixedSize(DpiTool::scaleDefault(QSize(50, 20)));
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, &ArrowWidget::sigClose);
}

void ArrowWidget::setText(const QString& text)
{
    m_textLabel->setText(text);
}

QString ArrowWidget::text() const
{
    return m_textLabel->text();
}

void ArrowWidget::setDerection(Derection direction)
{
    m_direction = direction;
}

void ArrowWidget::setStartPos(int x)
{
    m_startPos = x;
}

void ArrowWidget::setTriangleInfo(int width, int height)
{
    m_triangleWidth = width;
    m_triangleHeight = height;
}

void ArrowWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ArrowWidget::paintEvent(QPaintEvent*)
{
    const int s = m_startPos;
    const int w = m_triangleWidth;
    const int h = m_triangleHeight;
    // The fixed corners of the side and bottom pointers suit a bubble about 125 wide and
    // 75 high; the panel always leaves room for a top pointer.
    QPolygon triangle;
    switch (m_direction) {
    case ArrowLeft:
        triangle << QPoint(h + 3, 43) << QPoint(8, w / 2 + 48) << QPoint(h + 3, w + 39);
        break;
    case ArrowRight:
        triangle << QPoint(115, 40) << QPoint(h + 116, w / 2 + 48) << QPoint(115, w + 39);
        break;
    case ArrowTop:
        triangle << QPoint(s, h + 10) << QPoint(s + w / 2, 10) << QPoint(s + w, h + 10);
        break;
    case ArrowBottom:
        triangle << QPoint(s, 65) << QPoint(s + w / 2, h + 65) << QPoint(s + w, 65);
        break;
    default:
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(10, h + 10, width() - 20, height() - h - 20), 10, 10);
    QPainterPath pointer;
    pointer.addPolygon(triangle);
    pointer.closeSubpath();
    path = path.united(pointer);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 250));
    painter.drawPath(path);
}

} // namespace vorq
