#include "WaiterSelector.h"

#include "WaiterSelectorPopup.h"
#include "vorq_ui_base/DpiTool.h"
#include "vorq_ui_base/Label.h"
#include "vorq_ui_base/PushButton.h"
#include "vorq_ui_base/UiUtils.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace vorq {

WaiterSelector::WaiterSelector(QWidget* parent)
    : BaseWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_valueLabel(new Label(this))
    , m_arrow(new PushButton(this))
{
    m_layout->setContentsMargins(DpiTool::scaleDefault(12), 0, DpiTool::scaleDefault(12), 0);
    m_layout->setSpacing(DpiTool::scaleDefault(4));
    m_valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_valueLabel->setFont(UiUtils::getDefaultFont(12, 50));
    m_arrow->setObjectName(QStringLiteral("Expand"));
    m_arrow->setFixedSize(DpiTool::scaleDefault(QSize(10, 10)));
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(m_valueLabel, 1);
    m_layout->addWidget(m_arrow);
}

WaiterSelector::~WaiterSelector() = default;

void WaiterSelector::setData(const QString& app, const QString& pin)
{
    m_app = app;
    m_pin = pin;
    m_valueLabel->setText(pin);
}

void WaiterSelector::slotSelectItem(const QString& app, const QString& pin)
{
    setData(app, pin);
    update();
    slotClosePopup();
}

void WaiterSelector::slotClosePopup()
{
    if (!m_popup)
        return;
    // Deletes itself once closed.
    m_popup->close();
    m_popup = nullptr;
}

void WaiterSelector::enterEvent(QEvent* event)
{
    BaseWidget::enterEvent(event);
    setCursor(Qt::PointingHandCursor);
}

void WaiterSelector::leaveEvent(QEvent* event)
{
    BaseWidget::leaveEvent(event);
    update();
}

void WaiterSelector::mouseReleaseEvent(QMouseEvent* event)
{
    BaseWidget::mouseReleaseEvent(event);
    if (!m_popup) {
        m_popup = new WaiterSelectorPopup(this);
        m_popup->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_popup, &WaiterSelectorPopup::sigClose, this, &WaiterSelector::slotClosePopup);
        connect(m_popup, &WaiterSelectorPopup::sigSelected, this, &WaiterSelector::slotSelectItem);
    }
    m_popup->move(mapToGlobal(rect().bottomLeft()) + QPoint(0, DpiTool::scaleDefault(4)));
    m_popup->setFixedWidth(width());
    m_popup->show();
    m_popup->activateWindow();
    update();
}

} // namespace vorq
