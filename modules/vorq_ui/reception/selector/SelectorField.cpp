#include "SelectorField.h"

#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace vorq {

SelectorField::SelectorField(QWidget* parent)
    : BaseWidget(parent)
    , m_valueLabel(new Label(this))
    , m_arrow(new PushButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(DpiTool::scaleDefault(12), 0, DpiTool::scaleDefault(12), 0);
    layout->setSpacing(DpiTool::scaleDefault(4));
    m_valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_valueLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_arrow->setObjectName(QStringLiteral("Expand"));
    m_arrow->setFixedSize(DpiTool::scaleDefault(QSize(10, 10)));
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The field is the keyboard stop, not its arrow.
    m_arrow->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_valueLabel, 1);
    layout->addWidget(m_arrow);
}

void SelectorField::setValueText(const QString& text)
{
    m_valueLabel->setText(text);
}

void SelectorField::showPopupBelow(QWidget* popup, int gap)
{
    popup->move(mapToGlobal(rect().bottomLeft()) + QPoint(0, DpiTool::scaleDefault(gap)));
    popup->setFixedWidth(width());
    popup->show();
    popup->activateWindow();
    update();
}

void SelectorField::mouseReleaseEvent(QMouseEvent* event)
{
    BaseWidget::mouseReleaseEvent(event);
    openChoices();
}

void SelectorField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool opens = (modifiers == Qt::NoModifier
                        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_F4))
                       || (modifiers == Qt::AltModifier && key == Qt::Key_Down);
    if (!opens) {
        BaseWidget::keyPressEvent(event);
        return;
    }
    if (!event->isAutoRepeat())
        openChoices();
}

void SelectorField::enterEvent(QEvent* event)
{
    BaseWidget::enterEvent(event);
    setCursor(Qt::PointingHandCursor);
}

void SelectorField::leaveEvent(QEvent* event)
{
    BaseWidget::leaveEvent(event);
    update();
}

} // namespace vorq
