#include "SelectorField.h"

#include "vorq_ui_base/Accessibility.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/Menu.h"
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
    // The field's stop for the keyboard and the reader: pressed, it opens what a click opens.
    connect(m_arrow, &QPushButton::clicked, this, [this] { open(); });
    setFocusProxy(m_arrow);
    m_arrow->installEventFilter(this);
    Accessibility::opensChoices(m_arrow, false);
    layout->addWidget(m_valueLabel, 1);
    layout->addWidget(m_arrow);
}

void SelectorField::setFieldName(const QString& name, bool required)
{
    m_fieldName = name;
    Accessibility::opensChoices(m_arrow, required);
    nameArrow();
}

void SelectorField::setValueText(const QString& text)
{
    m_valueLabel->setText(text);
    nameArrow();
}

void SelectorField::nameArrow()
{
    const QString value = m_valueLabel->text();
    m_arrow->setAccessibleName(value.isEmpty() ? m_fieldName : m_fieldName + QStringLiteral(", ") + value);
    // The platform tells the focus of the field itself, before its arrow's, as a dialog
    // opens on it: a reader hears the same name first.
    setAccessibleName(m_arrow->accessibleName());
}

void SelectorField::mouseReleaseEvent(QMouseEvent* event)
{
    BaseWidget::mouseReleaseEvent(event);
    open();
}

bool SelectorField::eventFilter(QObject* watched, QEvent* event)
{
    // A drop-down's own keys on its arrow, beside Space: Alt+Down, Alt+Up and F4 (a plain
    // button would take Alt+Down as a step to the next control).
    if (watched == m_arrow && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() == Qt::AltModifier;
        if ((alt && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up))
            || (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)) {
            open();
            return true;
        }
    }
    return BaseWidget::eventFilter(watched, event);
}

void SelectorField::showPopupBelow(QWidget* popup, int gap)
{
    // Below the field, kept inside its dialog (over the field when the room below is short).
    popup->setFixedWidth(width());
    Menu::placePopupAt(popup, mapToGlobal(rect().bottomLeft()) + QPoint(0, DpiTool::scaleDefault(gap)),
                       Menu::dialogPanel(this));
    popup->show();
    popup->activateWindow();
    update();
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
