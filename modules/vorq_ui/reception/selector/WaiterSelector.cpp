/*
 * Keeps the chosen agent as an app and pin pair and shows the pin as the field's text. Opening the
 * field builds a popup on demand; its sigSelected comes back to slotSelectItem, which stores the
 * pair and closes the popup, while its sigClose closes it and leaves the choice as it was.
 */
#include "WaiterSelector.h"

#include "WaiterSelectorPopup.h"

#include <QMouseEvent>

namespace vorq {

WaiterSelector::WaiterSelector(QWidget* parent)
    : SelectorField(parent)
{
}

WaiterSelector::~WaiterSelector() = default;

void WaiterSelector::setData(const QString& app, const QString& pin)
{
    m_app = app;
    m_pin = pin;
    setValueText(pin);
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

WaiterSelectorPopup* WaiterSelector::popup() const
{
    return m_popup;
}

void WaiterSelector::open()
{
    // A popup that still exists is just placed and shown again, so its signals are connected once
    // and one pick is handled once.
    if (!m_popup) {
        m_popup = new WaiterSelectorPopup(this);
        m_popup->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_popup, &WaiterSelectorPopup::sigClose, this, &WaiterSelector::slotClosePopup);
        connect(m_popup, &WaiterSelectorPopup::sigSelected, this, &WaiterSelector::slotSelectItem);
    }
    showPopupBelow(m_popup, 4);
}

} // namespace vorq
